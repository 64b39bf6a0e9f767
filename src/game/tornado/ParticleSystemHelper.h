#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Particle.h"
#include "platform/engine/ParticleSystem.h"

namespace vc::game {

// Emits voxel particles into the particle system next to it and takes them out again one
// at a time. The tornado has two: one holding taken voxels still, one swirling them.
class ParticleSystemHelper final : public engine::Component {
public:
    // Particles of a static system are held still after every frame's updates.
    bool isStaticPS = false;
    // The particle system on the same object, found in Awake when not set.
    engine::Ref<engine::ParticleSystem> ps;
    // Cleared in Awake and reused for every emission, so emitting allocates nothing.
    engine::ParticleEmitParams currEmitParams;
    // A read and write buffer sized to the system's capacity in Awake.
    std::vector<engine::Particle> particles;
    // What GetParticle returns when no particle is live: all zero with start size -1.
    engine::Particle defaultParticle = MakeDefaultParticle();
    // The palette for GetClosestColor, as floats 0..1.
    std::vector<glm::vec4> availableColors;
    // Brightening of emitted colours; set per level.
    float colorMultiplier = 2.0f;

    void Awake() override;
    void LateUpdate() override;

    // Emits `amount` particles in `color` brightened by DivideColor, at rest.
    void EmitVoxel(glm::vec3 startPos, glm::vec3 startRot, float size, float lifetime, glm::u8vec4 color, int amount);
    // Takes one live particle (a random one, or the first) out of the system and returns it;
    // defaultParticle when none is live.
    engine::Particle GetParticle(bool useRandom);
    // Red, green and blue above 0 times colorMultiplier; alpha unchanged.
    glm::vec4 DivideColor(glm::vec4 color) const;
    // The palette entry nearest to target over r, g, b and a; the earlier one on ties.
    glm::vec4 GetClosestColor(glm::vec4 target) const;
    void UpdateCurrentLevelColorMultiplier(float value);
    int GetCurrentActiveParticles() const;

private:
    static engine::Particle MakeDefaultParticle();
};

}  // namespace vc::game
