#pragma once
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace vc::game {

// Turns its object steadily about its own axes (coins, icons, props).
class SpinObj final : public engine::Component {
public:
    // Euler degrees per second at a speed of 1, about the object's own axes.
    glm::vec3 direction{0.0f};
    float spinSpeed = 0.0f;

    void Update() override;
};

}  // namespace vc::game
