#pragma once
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace vc::engine {

// A line of text standing in the 3D world at its object's transform (floating coin texts).
// It holds only what the renderer needs to draw it; game code changes the fields freely.
class TextMesh final : public Component {
public:
    std::string text;
    // RGBA, 0..1; the alpha fades the whole text.
    glm::vec4 color{1.0f};
    // World units per line at scale 1.
    float fontSize = 4.0f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The enabled texts, in the order they were enabled: what a renderer has to draw, found
    // without walking the scene.
    static const std::vector<TextMesh*>& AllEnabled();
};

}  // namespace vc::engine
