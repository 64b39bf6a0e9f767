// The particle route: a converted chunk stands as still particles, and release ticks move them
// one by one into the swirl, where each pays and counts once its swirl time is over.
#include <algorithm>

#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/ParticleSystemHelper.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/EffectsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {
namespace {
// Seconds a converted voxel stands as a still particle before it fades unpaid.
constexpr float kStaticParticleLifetime = 120.0f;
// One payment in this many shows a coin.
constexpr int kCoinChance = 5;
}  // namespace

// Converts a chunk once: hasBeenTaken turns a second call into a no-op, so its voxels are not
// emitted or counted twice. Without a chunk or a spawner no particles appear, yet the controller
// is still marked as taken and its object switched off.
void TornadoController::SpawnStaticFXParticles(ChunkController* vc) {
    if (vc == nullptr || vc->hasBeenTaken) return;
    voxel::VoxelChunk* chunk = vc->chunk.Get();
    ParticleSystemHelper* spawner = staticTornadoVoxelFXParticleSpawner.Get();
    LevelManager* levels = LevelManager::instance();
    voxel::VoxelEnvironment* environment = levels != nullptr ? levels->voxelEnvironment.Get() : nullptr;
    if (chunk != nullptr && spawner != nullptr) {
        // Voxel positions come without the world pivot, so its x and z are added below; height is
        // used as it is. With no environment the offset is zero.
        const glm::dvec3 pivot = environment != nullptr ? environment->WorldPivotOffset() : glm::dvec3(0.0);
        for (const voxel::VoxelIndex& record : vc->voxelList) {
            if (voxel::VoxelEnvironment::IsEmpty(chunk, record.voxelIndex)) continue;
            const glm::dvec3 at = voxel::VoxelEnvironment::GetVoxelPosition(*chunk, record.voxelIndex);
            const glm::vec3 position(static_cast<float>(at.x + pivot.x), static_cast<float>(at.y),
                                     static_cast<float>(at.z + pivot.z));
            const voxel::Color32 color = chunk->At(record.voxelIndex).color;
            spawner->EmitVoxel(position, glm::vec3(0.0f), 1.0f, kStaticParticleLifetime,
                               glm::u8vec4(color.r, color.g, color.b, color.a), 1);
            // Goes up once per emitted particle; TornadoFXVoxelAttraction takes one off again when
            // a particle has paid.
            dynamicObjCount += 1;
        }
    }
    vc->hasBeenTaken = true;
    // Must come after the loop, which still reads each voxel's position and colour from the chunk.
    if (chunk != nullptr && environment != nullptr) environment->ClearChunk(chunk);
    vc->gameObject().SetActive(false);
}

// One call moves at most one particle. Each gets its own routine, so many can wait out their swirl
// time side by side.
void TornadoController::SpawnParticleFXVoxel() { StartCoroutine(TornadoFXVoxelAttraction()); }

void TornadoController::SpawnParticleFXVoxel(int /*ignored*/) { SpawnParticleFXVoxel(); }

bool TornadoController::SwapParticleFromStaticToDynamic() {
    ParticleSystemHelper* still = staticTornadoVoxelFXParticleSpawner.Get();
    ParticleSystemHelper* swirl = tornadoVoxelFXParticleSpawner.Get();
    const engine::ParticleSystem* swirlSystem = tornadoVoxelFX.Get();
    if (still == nullptr || swirl == nullptr || swirlSystem == nullptr) return false;
    const engine::Particle particle = still->GetParticle(true);
    // A negative start size means there was no still particle to take; the caller then ends
    // without counting or paying.
    if (particle.startSize < 0.0f) return false;
    // Shown for as long as its payment takes, so a voxel is not seen swirling after it counted.
    swirl->EmitVoxel(particle.position, glm::vec3(0.0f), swirlSystem->main.startSize,
                     swirlSystem->main.startLifetime, particle.startColor, 1);
    return true;
}

// Follows one voxel from still particle to payment. The counters rise only after a successful
// swap, and the payment waits for the same lifetime that the swap gave the particle.
engine::Routine TornadoController::TornadoFXVoxelAttraction() {
    if (!SwapParticleFromStaticToDynamic()) co_return;
    numberOfCubesAttracted += 1;
    pendingSwirlPayments_ += 1;
    const engine::ParticleSystem* swirl = tornadoVoxelFX.Get();
    // Read once before the wait, so a preset change in the meantime does not move the payment of a
    // particle already swirling.
    const float lifetime = swirl != nullptr ? swirl->main.startLifetime : 0.0f;
    co_await engine::WaitForSeconds{lifetime};
    // Done ahead of the early return below, so this payment stops counting in GetAllVoxelParticles
    // whether or not it is made.
    pendingSwirlPayments_ = std::max(0, pendingSwirlPayments_ - 1);
    // PayWithCoin reads the position of tornadoFXTr without a check of its own, so this test has
    // to come first.
    if (tornadoFXTr == nullptr) co_return;
    PayWithCoin();
    numberOfCubesAttracted -= 1;
    dynamicObjCount -= 1;
    CountVoxelsTaken(1);
}

// The coin is only decoration: the money is added whether or not the draw hits or an effects
// manager exists.
void TornadoController::PayWithCoin() {
    if (engine::Random::Range(0, kCoinChance) == 1) {
        if (EffectsManager* effects = EffectsManager::Existing()) {
            // The coin grows with the tornado within limits: a local x scale of 0.4 gives 1, 6
            // gives 6 and 25 gives 10.
            const float scale = std::clamp(transform().localScale.x, 1.0f, 10.0f);
            effects->RequestEffect(EffectType::Coin, tornadoFXTr->transform().Position(), glm::vec3(0.0f), scale);
        }
    }
    // The amount equals TornadoIncome::kOneVoxel, which TornadoIncome::AddMoney replaces with the
    // income of one voxel.
    AddMoney(-1.0f, MoneySource::Take);
}

void TornadoController::UpdateTornadoVoxelFX(int levelIndex) {
    engine::ParticleSystem* swirl = tornadoVoxelFX.Get();
    if (swirl == nullptr || tornadoVoxelFXPresets.empty()) return;
    const int last = static_cast<int>(tornadoVoxelFXPresets.size()) - 1;
    // With four presets, index 6 uses preset 3 and index -1 uses preset 0. The empty list was
    // ruled out above, so the upper limit is at least 0.
    const engine::GameObject* preset =
        tornadoVoxelFXPresets[static_cast<std::size_t>(std::clamp(levelIndex, 0, last))].Get();
    const engine::ParticleSystem* settings = preset != nullptr ? preset->GetComponent<engine::ParticleSystem>() : nullptr;
    if (settings == nullptr) return;
    // Later swaps take both their particle's lifetime and their payment delay from this value.
    swirl->main.startLifetime = settings->main.startLifetime;
    swirl->main.startSize = settings->main.startSize;
    swirl->shape.radius = settings->shape.radius;
    swirl->swirl.upwardSpeed = settings->swirl.upwardSpeed;
    swirl->swirl.orbitalSpeed = settings->swirl.orbitalSpeed;
    swirl->swirl.radialSpeed = settings->swirl.radialSpeed;
    swirl->swirl.minRadius = settings->swirl.minRadius;
    swirl->swirl.floorWidening = settings->swirl.floorWidening;
}

int TornadoController::GetAllVoxelParticles() const {
    const engine::ParticleSystem* still = staticTornadoVoxelFX.Get();
    // With 40 still particles and 12 payments due the result is 52; a missing still system counts
    // as 0.
    return (still != nullptr ? still->particleCount() : 0) + pendingSwirlPayments_;
}

voxel::Color32 TornadoController::ChangeColorBrightness(voxel::Color32 color, float correctionFactor) {
    const auto channel = [correctionFactor](std::uint8_t value) {
        const float v = static_cast<float>(value);
        // The range runs from -1, which gives black, to 1, which gives white: 200 becomes 150 at
        // -0.25 and 227 at 0.5. The clamp keeps factors beyond that range from overflowing the
        // byte.
        const float changed = correctionFactor < 0.0f ? v * (1.0f + correctionFactor) : v + (255.0f - v) * correctionFactor;
        return static_cast<std::uint8_t>(std::clamp(changed, 0.0f, 255.0f));
    };
    return voxel::Color32{channel(color.r), channel(color.g), channel(color.b), color.a};
}

}  // namespace vc::game
