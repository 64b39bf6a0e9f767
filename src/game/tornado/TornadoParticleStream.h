#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Object.h"
#include "platform/voxel/Color32.h"
#include "platform/voxel/VoxelIndex.h"

namespace vc::engine {
class GameObject;
class ParticleSystem;
}  // namespace vc::engine

namespace vc::voxel {
class VoxelChunk;
}

namespace vc::game {

class ParticleSystemHelper;

// The particle route of taken voxels: a converted chunk stands as still particles, and release
// ticks move them one by one into the swirl, where each waits out its swirl time before it pays.
class TornadoParticleStream {
public:
    // Seconds a converted voxel stands as a still particle before it fades unpaid.
    static constexpr float kStaticParticleLifetime = 120.0f;
    // Fever speeds the swirl up by this factor, once per switch.
    static constexpr float kFeverParticleSpeedFactor = 1.25f;
    // The last three radius steps release three times the particles.
    static constexpr int kFinalStepsParticleFactor = 3;

    engine::Ref<engine::ParticleSystem> tornadoVoxelFX;
    // One per radius step: objects whose particle system is the swirl's template for that step.
    std::vector<engine::Ref<engine::GameObject>> tornadoVoxelFXPresets;
    engine::Ref<ParticleSystemHelper> tornadoVoxelFXParticleSpawner;
    engine::Ref<engine::ParticleSystem> staticTornadoVoxelFX;
    engine::Ref<ParticleSystemHelper> staticTornadoVoxelFXParticleSpawner;
    int minParticlesToAttract = 15;
    int maxParticlesToAttract = 50;
    int currentMinParticlesToAttract = 0;
    int currentMaxParticlesToAttract = 0;
    float particleFXSpawnTimer = 0.0f;
    float particleFXSpawnTimeRate = 0.025f;

    // The chunk's listed voxels that are still there become still particles where they stand
    // (the world pivot's x and z added); returns how many.
    int EmitStill(const voxel::VoxelChunk& chunk, const std::vector<voxel::VoxelIndex>& voxels, glm::dvec3 pivot);
    // Counts the frame time; true when a release tick is due. One a frame at most, however long.
    bool TickDue(float dt);
    // How many particles one release tick sends: a draw from the range in force, doubled in fever.
    int ReleaseCount(bool fever) const;
    // Moves one still particle into the swirl; false when there is none (or no swirl).
    bool SwapParticleFromStaticToDynamic();
    // How long a particle swirls before it pays.
    float SwirlLifetime() const;
    // A swirling particle's payment is due (Begin) or done (End).
    void BeginPayment() { ++pendingSwirlPayments_; }
    void EndPayment();
    // Still particles waiting and swirling ones whose payment is still due.
    int GetAllVoxelParticles() const;

    // The range released per tick at radius step `levelIndex` of a ladder whose last step is
    // `lastStep` (-1: not known).
    void SetRangeForStep(int levelIndex, int lastStep, float particlesToAttractMultiplier);
    void ResetRange();
    // The swirl takes the shape of the preset of radius step `levelIndex` (the last for beyond).
    void UpdateTornadoVoxelFX(int levelIndex);
    void SetColorMultiplier(float multiplier);
    void SetSimulationSpeed(float speed);
    // Fever speeds the swirl up once as it starts and slows it down once as it ends.
    void SpeedForFever(bool fever);

    static voxel::Color32 ChangeColorBrightness(voxel::Color32 color, float correctionFactor);

private:
    int pendingSwirlPayments_ = 0;
};

}  // namespace vc::game
