// The particle route, as the game sees it: a converted chunk leaves the city as still particles,
// and each particle released into the swirl pays and counts once its swirl time is over.
#include <algorithm>
#include <memory>

#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {
namespace {
// One payment in this many shows a coin.
constexpr int kCoinChance = 5;
}  // namespace

void TornadoController::SpawnStaticFXParticles(ChunkController* vc) {
    if (vc == nullptr || vc->hasBeenTaken) return;
    voxel::VoxelChunk* chunk = vc->chunk.Get();
    LevelManager* levels = LevelManager::instance();
    voxel::VoxelEnvironment* environment = levels != nullptr ? levels->voxelEnvironment.Get() : nullptr;
    if (chunk != nullptr) {
        const glm::dvec3 pivot = environment != nullptr ? environment->WorldPivotOffset() : glm::dvec3(0.0);
        dynamicObjCount += particleStream_.EmitStill(*chunk, vc->VoxelList(), pivot);
    }
    vc->hasBeenTaken = true;
    if (chunk != nullptr && environment != nullptr) environment->ClearChunk(chunk);
    vc->gameObject().SetActive(false);
}

void TornadoController::SpawnParticleFXVoxel() { ReleaseParticleFXVoxels(1); }

void TornadoController::SpawnParticleFXVoxel(int /*ignored*/) { SpawnParticleFXVoxel(); }

bool TornadoController::SwapParticleFromStaticToDynamic() { return particleStream_.SwapParticleFromStaticToDynamic(); }

void TornadoController::ReleaseParticleFXVoxels(int count) {
    if (count <= 0) return;
    // One routine for the whole release rather than one per voxel: a busy level has thousands
    // swirling, and the scheduler would allocate, check and free each of them.
    auto self = std::make_shared<engine::RoutineHandle>();
    *self = StartCoroutine(TornadoFXVoxelAttraction(count, self));
}

engine::Routine TornadoController::TornadoFXVoxelAttraction(int count,
                                                            std::shared_ptr<const engine::RoutineHandle> self) {
    int released = 0;
    for (int i = 0; i < count; ++i) {
        if (!particleStream_.SwapParticleFromStaticToDynamic()) continue;
        numberOfCubesAttracted += 1;
        particleStream_.BeginPayment();
        ++released;
    }
    if (released == 0) co_return;
    // They all swirl for the same time and pay in the order they were released.
    co_await engine::WaitForSeconds{particleStream_.SwirlLifetime()};
    const engine::Scheduler& routines = engine::Engine::Current().Routines();
    for (int i = 0; i < released; ++i) {
        // A payment may end the level and with it the tornado's routines: the voxels after it
        // are then not paid.
        if (i > 0 && !routines.IsRunning(*self)) co_return;
        particleStream_.EndPayment();
        if (tornadoFXTr == nullptr) continue;
        PayWithCoin();
        numberOfCubesAttracted -= 1;
        dynamicObjCount -= 1;
        CountVoxelsTaken(1);
    }
}

void TornadoController::PayWithCoin() {
    if (engine::Random::Range(0, kCoinChance) == 1) {
        OnCoinShown.Raise(tornadoFXTr->transform().Position(), std::clamp(transform().localScale.x, 1.0f, 10.0f));
    }
    AddMoney(TornadoIncome::kOneVoxel, MoneySource::Take);
}

void TornadoController::UpdateTornadoVoxelFX(int levelIndex) { particleStream_.UpdateTornadoVoxelFX(levelIndex); }

int TornadoController::GetAllVoxelParticles() const { return particleStream_.GetAllVoxelParticles(); }

voxel::Color32 TornadoController::ChangeColorBrightness(voxel::Color32 color, float correctionFactor) {
    return TornadoParticleStream::ChangeColorBrightness(color, correctionFactor);
}

}  // namespace vc::game
