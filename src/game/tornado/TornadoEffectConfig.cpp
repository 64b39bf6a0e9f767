/*
 * Copies the stored shader values of each funnel layer onto the material of that layer's renderer.
 * The shaderConfig entries are the source: a full write happens at Start and again after each
 * speed change, which edits the entries first. The tap tint takes a shorter path, going straight
 * to the materials without being stored, so a full write leaves it alone.
 */
#include "game/tornado/TornadoEffectConfig.h"

#include "platform/engine/Log.h"
#include "platform/engine/Material.h"

namespace vc::game {
namespace {

// The material takes four-component vectors, so z and w are filled with 0.
glm::vec4 Padded(const glm::vec2& v) { return glm::vec4(v.x, v.y, 0.0f, 0.0f); }

}  // namespace

void TornadoEffectConfig::Start() { UpdateTornadoLayersShaderConfig(); }

void TornadoEffectConfig::UpdateTornadoLayersShaderConfig() {
    for (const TornadoShaderConfig& entry : shaderConfig) {
        engine::MeshRenderer* renderer = entry.meshRenderer.Get();
        // A funnel mesh removed from the scene leaves its entry behind; the other layers still get their values.
        if (renderer == nullptr) {
            engine::Log::Warning("TornadoEffectConfig: layer \"" + entry.layerName +
                                 "\" has no mesh renderer; its shader values are skipped");
            continue;
        }
        engine::Material& material = renderer->material();
        // With canChangeColor off, the material keeps the colour it already has and entry.col is
        // ignored.
        if (canChangeColor) material.SetColor("_Color", entry.col);
        material.SetFloat("_Dissolve", entry.dissolve);
        material.SetFloat("_NoiseScale", entry.noiseScale);
        material.SetFloat("_NoisePower", entry.noisePower);
        material.SetFloat("_NoiseSpeedMultiplier", entry.noiseSpeedMultiplier);
        material.SetVector("_NoiseSpeed", Padded(entry.noiseSpeed));
        material.SetFloat("_TwirlAmount", entry.twirlAmount);
        material.SetVector("_TwirlSpeed", Padded(entry.twirlSpeed));
        material.SetVector("_TwirlCenter", Padded(entry.twirlCenter));
    }
}

void TornadoEffectConfig::UpdateColor(float t) {
    // Called every frame with the tap intensity, so a missing renderer is skipped quietly here.
    for (const TornadoShaderConfig& entry : shaderConfig) {
        if (engine::MeshRenderer* renderer = entry.meshRenderer.Get()) renderer->material().SetFloat("_ColorLerp", t);
    }
}

// The step is added to the entry's present multiplier: from 1, index 3 with a speedMultiplier of 2
// gives 1 + 6 = 7. More than one entry may belong to the layer, and each is raised.
void TornadoEffectConfig::UpdateSpeedByLayer(float speedMultiplier, int speedIndex, TornadoLayer layer) {
    const float step = static_cast<float>(speedIndex) * speedMultiplier;
    for (TornadoShaderConfig& entry : shaderConfig) {
        if (entry.layer == layer) entry.noiseSpeedMultiplier += step;
    }
    UpdateTornadoLayersShaderConfig();
}

}  // namespace vc::game
