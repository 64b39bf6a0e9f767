/*
 * Turns a chunk's voxels into still particles, then hands these over to the swirl one at a time.
 * TickDue paces the releases, ReleaseCount sizes each one and SwapParticleFromStaticToDynamic
 * makes a single move. The payments themselves happen outside: this class only counts how many are
 * due, raised by BeginPayment and lowered by EndPayment, so the caller has to pair the two. The
 * swirl system's start lifetime is both how long a particle is shown and what SwirlLifetime
 * reports as the wait.
 */
#include "game/tornado/TornadoParticleStream.h"

#include <algorithm>

#include "game/tornado/ParticleSystemHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {

int TornadoParticleStream::EmitStill(const voxel::VoxelChunk& chunk, const std::vector<voxel::VoxelIndex>& voxels,
                                     glm::dvec3 pivot) {
    ParticleSystemHelper* spawner = staticTornadoVoxelFXParticleSpawner.Get();
    if (spawner == nullptr) return 0;
    int emitted = 0;
    for (const voxel::VoxelIndex& record : voxels) {
        // The list may name voxels that are already gone; these give no particle and are left out
        // of the returned count.
        if (voxel::VoxelEnvironment::IsEmpty(&chunk, record.voxelIndex)) continue;
        const glm::dvec3 at = voxel::VoxelEnvironment::GetVoxelPosition(chunk, record.voxelIndex);
        const glm::vec3 position(static_cast<float>(at.x + pivot.x), static_cast<float>(at.y),
                                 static_cast<float>(at.z + pivot.z));
        const voxel::Color32 color = chunk.At(record.voxelIndex).color;
        spawner->EmitVoxel(position, glm::vec3(0.0f), 1.0f, kStaticParticleLifetime,
                           glm::u8vec4(color.r, color.g, color.b, color.a), 1);
        ++emitted;
    }
    return emitted;
}

bool TornadoParticleStream::TickDue(float dt) {
    particleFXSpawnTimer += dt;
    if (particleFXSpawnTimer < particleFXSpawnTimeRate) return false;
    // The timer restarts from zero and the excess is dropped. At a rate of 0.025 and frames of
    // 0.016 s, the second frame reaches 0.032 and is due, and the 0.007 left over is not carried
    // on.
    particleFXSpawnTimer = 0.0f;
    return true;
}

int TornadoParticleStream::ReleaseCount(bool fever) const {
    // A draw is made only when the maximum lies above the minimum; an equal or reversed range
    // gives the minimum as a fixed count.
    int count = currentMaxParticlesToAttract > currentMinParticlesToAttract
                    ? engine::Random::Range(currentMinParticlesToAttract, currentMaxParticlesToAttract)
                    : currentMinParticlesToAttract;
    if (fever) count *= 2;
    return count;
}

bool TornadoParticleStream::SwapParticleFromStaticToDynamic() {
    ParticleSystemHelper* still = staticTornadoVoxelFXParticleSpawner.Get();
    ParticleSystemHelper* swirl = tornadoVoxelFXParticleSpawner.Get();
    const engine::ParticleSystem* swirlSystem = tornadoVoxelFX.Get();
    if (still == nullptr || swirl == nullptr || swirlSystem == nullptr) return false;
    const engine::Particle particle = still->GetParticle(true);
    // A negative start size is the sign that no still particle was available, so nothing is
    // emitted.
    if (particle.startSize < 0.0f) return false;
    // Shown for as long as its payment takes, so a voxel is not seen swirling after it counted.
    swirl->EmitVoxel(particle.position, glm::vec3(0.0f), swirlSystem->main.startSize, swirlSystem->main.startLifetime,
                     particle.startColor, 1);
    return true;
}

float TornadoParticleStream::SwirlLifetime() const {
    const engine::ParticleSystem* swirl = tornadoVoxelFX.Get();
    return swirl != nullptr ? swirl->main.startLifetime : 0.0f;
}

// Held at zero, so an End without its Begin cannot push the count negative and lower
// GetAllVoxelParticles.
void TornadoParticleStream::EndPayment() { pendingSwirlPayments_ = std::max(0, pendingSwirlPayments_ - 1); }

int TornadoParticleStream::GetAllVoxelParticles() const {
    const engine::ParticleSystem* still = staticTornadoVoxelFX.Get();
    return (still != nullptr ? still->particleCount() : 0) + pendingSwirlPayments_;
}

void TornadoParticleStream::SetRangeForStep(int levelIndex, int lastStep, float particlesToAttractMultiplier) {
    // The fraction is cut off before the final steps' factor applies: 15 at a multiplier of 1.5
    // gives 22, and tripled 66, not 67.
    currentMinParticlesToAttract =
        static_cast<int>(static_cast<float>(minParticlesToAttract) * particlesToAttractMultiplier);
    currentMaxParticlesToAttract =
        static_cast<int>(static_cast<float>(maxParticlesToAttract) * particlesToAttractMultiplier);
    // With a last step of 10 this holds from step 8 on. A negative last step turns the factor off.
    if (lastStep >= 0 && levelIndex + 2 >= lastStep) {
        currentMinParticlesToAttract *= kFinalStepsParticleFactor;
        currentMaxParticlesToAttract *= kFinalStepsParticleFactor;
    }
}

// The range in force starts at 0 to 0, so until this or SetRangeForStep has run, ReleaseCount
// returns 0.
void TornadoParticleStream::ResetRange() {
    currentMinParticlesToAttract = minParticlesToAttract;
    currentMaxParticlesToAttract = maxParticlesToAttract;
}

void TornadoParticleStream::UpdateTornadoVoxelFX(int levelIndex) {
    engine::ParticleSystem* swirl = tornadoVoxelFX.Get();
    if (swirl == nullptr || tornadoVoxelFXPresets.empty()) return;
    const int last = static_cast<int>(tornadoVoxelFXPresets.size()) - 1;
    // An index below zero takes the first preset, one past the end the last. A preset without a
    // particle system leaves the swirl as it was.
    const engine::GameObject* preset =
        tornadoVoxelFXPresets[static_cast<std::size_t>(std::clamp(levelIndex, 0, last))].Get();
    const engine::ParticleSystem* settings =
        preset != nullptr ? preset->GetComponent<engine::ParticleSystem>() : nullptr;
    if (settings == nullptr) return;
    // This also changes what SwirlLifetime returns, so the delay before payment follows the
    // preset.
    swirl->main.startLifetime = settings->main.startLifetime;
    swirl->main.startSize = settings->main.startSize;
    swirl->shape.radius = settings->shape.radius;
    swirl->swirl.upwardSpeed = settings->swirl.upwardSpeed;
    swirl->swirl.orbitalSpeed = settings->swirl.orbitalSpeed;
    swirl->swirl.radialSpeed = settings->swirl.radialSpeed;
    swirl->swirl.minRadius = settings->swirl.minRadius;
    swirl->swirl.floorWidening = settings->swirl.floorWidening;
}

void TornadoParticleStream::SetColorMultiplier(float multiplier) {
    if (ParticleSystemHelper* spawner = staticTornadoVoxelFXParticleSpawner.Get()) {
        spawner->colorMultiplier = multiplier;
    }
    if (ParticleSystemHelper* spawner = tornadoVoxelFXParticleSpawner.Get()) spawner->colorMultiplier = multiplier;
}

void TornadoParticleStream::SetSimulationSpeed(float speed) {
    if (engine::ParticleSystem* swirl = tornadoVoxelFX.Get()) swirl->SetSimulationSpeed(speed);
}

void TornadoParticleStream::SpeedForFever(bool fever) {
    engine::ParticleSystem* swirl = tornadoVoxelFX.Get();
    if (swirl == nullptr) return;
    const float speed = swirl->simulationSpeed();
    // Works on the speed in force, so the calls must alternate: 1 becomes 1.25 and then 1 again,
    // while two starts in a row would give 1.5625.
    swirl->SetSimulationSpeed(fever ? speed * kFeverParticleSpeedFactor : speed / kFeverParticleSpeedFactor);
}

voxel::Color32 TornadoParticleStream::ChangeColorBrightness(voxel::Color32 color, float correctionFactor) {
    const auto channel = [correctionFactor](std::uint8_t value) {
        const float v = static_cast<float>(value);
        // Negative factors scale towards black, positive ones move towards white: 100 becomes 50
        // at -0.5 and 177 at 0.5. Alpha passes through unchanged.
        const float changed =
            correctionFactor < 0.0f ? v * (1.0f + correctionFactor) : v + (255.0f - v) * correctionFactor;
        return static_cast<std::uint8_t>(std::clamp(changed, 0.0f, 255.0f));
    };
    return voxel::Color32{channel(color.r), channel(color.g), channel(color.b), color.a};
}

}  // namespace vc::game
