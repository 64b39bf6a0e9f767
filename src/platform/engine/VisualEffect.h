#pragma once
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"

namespace vc::engine {

// A screen or world effect the renderer draws while it plays (the fever burst), driven by
// named values of the same kinds as a material's. Its clock counts game time since Play.
class VisualEffect : public Component {
public:
    VisualEffect();

    // Starts from the beginning, also when already playing.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    // Game seconds since the last Play; kept after Stop so the renderer can fade out.
    float aliveTime() const { return aliveTime_; }
    // How many times Play was called; a renderer restarts its animation when this changes.
    std::uint64_t playCount() const { return playCount_; }

    bool SetFloat(std::string_view name, float value) { return properties_.SetFloat(name, value); }
    float GetFloat(std::string_view name, float defaultValue = 0.0f) const {
        return properties_.GetFloat(name, defaultValue);
    }
    bool SetVector(std::string_view name, const glm::vec4& value) { return properties_.SetVector(name, value); }
    glm::vec4 GetVector(std::string_view name, const glm::vec4& defaultValue = glm::vec4(0.0f)) const {
        return properties_.GetVector(name, defaultValue);
    }
    bool SetVector2(std::string_view name, const glm::vec2& value) { return properties_.SetTextureOffset(name, value); }
    glm::vec2 GetVector2(std::string_view name, const glm::vec2& defaultValue = glm::vec2(0.0f)) const {
        return properties_.GetTextureOffset(name, defaultValue);
    }
    bool HasProperty(std::string_view name) const { return properties_.Has(name); }
    const ShaderProperties& Properties() const { return properties_; }

    void Awake() override;
    void Update() override;

private:
    ShaderProperties properties_;
    float aliveTime_ = 0.0f;
    std::uint64_t playCount_ = 0;
    bool playing_ = false;
};

}  // namespace vc::engine
