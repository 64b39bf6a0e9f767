#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"

namespace vc::game {

// The funnel layer a shader configuration belongs to.
enum class TornadoLayer { mid = 0, inside = 1, outside = 2 };

// The shader values of one funnel mesh, written on its renderer's own material.
struct TornadoShaderConfig {
    std::string layerName;
    TornadoLayer layer = TornadoLayer::mid;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    glm::vec4 col{1.0f};
    float dissolve = 0.0f;
    float noiseScale = 1.0f;
    float noisePower = 1.0f;
    float noiseSpeedMultiplier = 1.0f;
    glm::vec2 noiseSpeed{0.0f};
    float twirlAmount = 0.0f;
    glm::vec2 twirlSpeed{0.0f};
    glm::vec2 twirlCenter{0.5f};
};

// Drives the materials of the tornado's layered funnel meshes.
class TornadoEffectConfig final : public engine::Component {
public:
    std::vector<TornadoShaderConfig> shaderConfig;
    bool canChangeColor = false;

    void Start() override;

    // Writes every shader value of every layer that has a renderer.
    void UpdateTornadoLayersShaderConfig();
    // The tap tint: "_ColorLerp" = t on every layer.
    void UpdateColor(float t);
    // Raises the noise speed of one layer by speedIndex x speedMultiplier, then rewrites all values.
    void UpdateSpeedByLayer(float speedMultiplier, int speedIndex, TornadoLayer layer);
};

}  // namespace vc::game
