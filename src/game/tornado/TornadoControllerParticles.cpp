// The particle route, as the game sees it: a converted chunk leaves the city as still particles,
// and each particle released into the swirl pays and counts once its swirl time is over.
#include <algorithm>

#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/TornadoController.h"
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

void TornadoController::SpawnParticleFXVoxel() { StartCoroutine(TornadoFXVoxelAttraction()); }

void TornadoController::SpawnParticleFXVoxel(int /*ignored*/) { SpawnParticleFXVoxel(); }

bool TornadoController::SwapParticleFromStaticToDynamic() { return particleStream_.SwapParticleFromStaticToDynamic(); }

engine::Routine TornadoController::TornadoFXVoxelAttraction() {
    if (!particleStream_.SwapParticleFromStaticToDynamic()) co_return;
    numberOfCubesAttracted += 1;
    particleStream_.BeginPayment();
    co_await engine::WaitForSeconds{particleStream_.SwirlLifetime()};
    particleStream_.EndPayment();
    if (tornadoFXTr == nullptr) co_return;
    PayWithCoin();
    numberOfCubesAttracted -= 1;
    dynamicObjCount -= 1;
    CountVoxelsTaken(1);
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
