// Before the world is saved at a pause every converted voxel goes back into the world (or counts
// as taken), so the file holds only still voxels; after the resume the work is taken up again.
#include "game/core/SavedKeys.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/TornadoController.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/GameObject.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {

using anticheat::SecurePrefs;

void TornadoController::ReturnAllChunksToNonDynamic() {
    LevelManager* levels = LevelManager::instance();
    // Once a level is finished its progress keys are deleted and already stand for the next
    // level, which starts afresh: the finished level's money, radius and counts stay out of them.
    const bool writeProgress = !levels->loadingNextLevel;
    if (writeProgress) {
        SecurePrefs::SetFloat(keys::LevelMoney, money);
        SecurePrefs::SetFloat(keys::ColliderSize, GetColliderSize());
        SecurePrefs::SetInt(keys::VoxelsTaken, levels->voxelsTaken);
    }

    for (const engine::Ref<ChunkController>& taken : nonDynamicTakenChunks) {
        if (ChunkController* controller = taken.Get(); controller != nullptr && !controller->hasBeenTaken) {
            controller->gameObject().SetLayer(kChunkLayer);
        }
    }
    voxel::VoxelEnvironment* environment = levels->voxelEnvironment.Get();
    if (environment != nullptr) {
        for (const auto& [id, voxelIndex] : currentDynamicVoxelIndices) {
            if (voxel::VoxelChunk* chunk = voxelIndex.chunk.Get()) {
                environment->Modified_VoxelCancelDynamic(chunk, voxelIndex.voxelIndex, true);
            }
        }
        // The engine's count only grows; each voxel that could not be put back is added once,
        // not again at every later pause.
        const int notPutBack = environment->triedToReplaceCount - triedToReplaceCounted_;
        if (notPutBack > 0) {
            triedToReplaceCounted_ = environment->triedToReplaceCount;
            if (writeProgress) {
                levels->voxelsTaken += notPutBack;
                SecurePrefs::SetInt(keys::VoxelsTaken, levels->voxelsTaken);
            }
        }
    }
    // The level adds these to its count when it is loaded from the saved world again, as they
    // are no longer in the chunks.
    if (writeProgress) SecurePrefs::SetInt(keys::LastActiveParticles, GetAllVoxelParticles());

    dynamicObjCount = 0;
    numberOfCubesAttracted = 0;
    currentDynamicVoxelIndices.clear();
    flights_.Clear();
    ClearCoroutines();
}

void TornadoController::RevertOldDynamicChunksToDynamic() {
    if (dynamicChunks.empty()) return;
    dynamicObjCount = 0;
    LevelManager* levels = LevelManager::instance();
    voxel::VoxelEnvironment* environment = levels->voxelEnvironment.Get();
    for (const engine::Ref<ChunkController>& converted : dynamicChunks) {
        ChunkController* controller = converted.Get();
        if (controller == nullptr || controller->hasBeenTaken) continue;
        controller->ReCalculateChunk();
        if (environment != nullptr) {
            environment->Modified_VoxelGetDynamic(controller->VoxelList(), true, dynamicObjCount,
                                                  currentDynamicVoxelIndices);
        }
    }
    for (const engine::Ref<ChunkController>& taken : nonDynamicTakenChunks) {
        ChunkController* controller = taken.Get();
        if (controller == nullptr || !controller->gameObject().ActiveSelf() || controller->hasBeenTaken) continue;
        engine::GameObject& object = controller->gameObject();
        const int id = object.GetInstanceID();
        flights_.RegisterChunk(id, object);
        if (!currentAttractionCoroutineHandlers.contains(id)) {
            currentAttractionCoroutineHandlers.emplace(
                id, StartCoroutine(Flight(engine::Ref<engine::GameObject>(&object), 0, true)));
        }
    }
    RescaleColliderToCurrentSize();
}

}  // namespace vc::game
