#include "game/tornado/ParticleSystemHelper.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace vc::game {
namespace {

// One channel back to 8 bits: clamped to [0, 1], halves to the even whole number. A NaN
// (from a NaN multiplier) reads as 0 rather than reaching the integer conversion.
std::uint8_t ToByte(float channel) {
    float clamped = 0.0f;
    if (channel > 1.0f) {
        clamped = 1.0f;
    } else if (channel > 0.0f) {
        clamped = channel;
    }
    // nearbyint follows the current rounding mode, which is to-nearest-even by default.
    return static_cast<std::uint8_t>(std::nearbyint(clamped * 255.0f));
}

}  // namespace

engine::Particle ParticleSystemHelper::MakeDefaultParticle() {
    engine::Particle particle;
    particle.startColor = glm::u8vec4(0);
    particle.startSize = -1.0f;
    return particle;
}

void ParticleSystemHelper::Awake() {
    if (!ps) ps = GetComponent<engine::ParticleSystem>();
    currEmitParams = engine::ParticleEmitParams{};
    if (!ps) {
        engine::Log::Error("ParticleSystemHelper on \"" + gameObject().name +
                           "\" has no particle system; it emits nothing and gives no particles");
        particles.clear();
        return;
    }
    particles.resize(static_cast<std::size_t>(ps->maxParticles()));
}

void ParticleSystemHelper::LateUpdate() {
    if (!isStaticPS) return;
    engine::ParticleSystem* system = ps.Get();
    if (system == nullptr) return;
    // In place, and free while nothing gave them a velocity: still particles are most of a
    // busy level's, and copying them out and back only to zero one field cost every frame.
    system->HoldStill();
}

void ParticleSystemHelper::EmitVoxel(glm::vec3 startPos, glm::vec3 startRot, float size, float lifetime,
                                     glm::u8vec4 color, int amount) {
    engine::ParticleSystem* system = ps.Get();
    if (system == nullptr) {
        engine::Log::Error("ParticleSystemHelper::EmitVoxel: no particle system; " + std::to_string(amount) +
                           " particles not emitted");
        return;
    }
    currEmitParams.position = startPos;
    currEmitParams.rotation3D = startRot;
    currEmitParams.startSize = size;
    currEmitParams.startLifetime = lifetime;
    const glm::vec4 bright = DivideColor(glm::vec4(color) / 255.0f);
    currEmitParams.startColor = glm::u8vec4(ToByte(bright.r), ToByte(bright.g), ToByte(bright.b), ToByte(bright.a));
    system->Emit(currEmitParams, amount);
}

engine::Particle ParticleSystemHelper::GetParticle(bool useRandom) {
    engine::ParticleSystem* system = ps.Get();
    const int count = system == nullptr ? 0 : system->particleCount();
    if (count == 0) return defaultParticle;
    const int index = useRandom ? engine::Random::Range(0, count) : 0;
    const engine::Particle taken = system->GetParticle(index);
    // The particle leaves the system at once instead of being left to die on the next
    // update: several draws happen in one frame, and a dying particle still in the system
    // could be drawn again, paying and counting one voxel twice. Swap-removal is constant
    // time, so a draw never copies the whole system.
    system->RemoveParticle(index);
    return taken;
}

glm::vec4 ParticleSystemHelper::DivideColor(glm::vec4 color) const {
    for (int channel = 0; channel < 3; ++channel) {
        if (color[channel] > 0.0f) color[channel] *= colorMultiplier;
    }
    return color;
}

glm::vec4 ParticleSystemHelper::GetClosestColor(glm::vec4 target) const {
    if (availableColors.empty()) {
        engine::Log::Error("ParticleSystemHelper::GetClosestColor: the palette is empty; the colour stays as it is");
        return target;
    }
    std::size_t best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < availableColors.size(); ++i) {
        const glm::vec4 d = availableColors[i] - target;
        // Squared distances order the same as distances; strictly less keeps the earlier entry on ties.
        const float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return availableColors[best];
}

void ParticleSystemHelper::UpdateCurrentLevelColorMultiplier(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        engine::Log::Error("ParticleSystemHelper: colour multiplier " + std::to_string(value) + " refused; it stays " +
                           std::to_string(colorMultiplier));
        return;
    }
    colorMultiplier = value;
}

int ParticleSystemHelper::GetCurrentActiveParticles() const {
    const engine::ParticleSystem* system = ps.Get();
    return system == nullptr ? 0 : system->particleCount();
}

}  // namespace vc::game
