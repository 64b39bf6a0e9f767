#include "game/tornado/TornadoController.h"

#include "game/core/SavedKeys.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "platform/anticheat/SecurePrefs.h"

namespace vc::game {

// Counted so the start-up flow can be checked until the tornado's own reset exists.
void TornadoController::ResetAllTornadoStuff() { ++resetCount; }

}  // namespace vc::game

namespace vc::game {

void TornadoController::AddChunk(ChunkController* chunk) {
    if (chunk == nullptr) return;
    // A chunk set up again (after a resume, or read again) keeps its one place in the list.
    // Instance ids are never reused, so a dead chunk's id cannot shadow a new one.
    if (!registeredChunkIds_.insert(chunk->GetInstanceID()).second) return;
    chunks.emplace_back(chunk);
}

}  // namespace vc::game

namespace vc::game {

void TornadoController::SetTornadoColliderRadius(bool oldLoad) {
    colliderRadius = oldLoad ? anticheat::SecurePrefs::GetFloat(keys::ColliderSize, colliderRadius) : 10.0f;
}

// Counted until the per-level tornado records exist.
void TornadoController::UpdateTornadoLevelBasedConfig(int /*level*/, int /*worldIndex*/) { ++levelConfigUpdates; }

void TornadoController::ToggleInTransitionState(bool state) { inTransition = state; }

void TornadoController::AttractingStatus(bool state) { attracting = state; }

void TornadoController::ReturnAllChunksToNonDynamic() {
    anticheat::SecurePrefs::SetFloat(keys::LevelMoney, money);
    anticheat::SecurePrefs::SetFloat(keys::ColliderSize, colliderRadius);
    anticheat::SecurePrefs::SetInt(keys::VoxelsTaken, LevelManager::instance()->voxelsTaken);
    // No voxel is in flight yet: the particle stream comes with the tornado.
    anticheat::SecurePrefs::SetInt(keys::LastActiveParticles, 0);
}

void TornadoController::RevertOldDynamicChunksToDynamic() {}

}  // namespace vc::game
