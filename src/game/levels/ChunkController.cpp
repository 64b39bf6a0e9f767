#include "game/levels/ChunkController.h"

#include <cmath>

#include "game/levels/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/voxel/ChunkColliderPhysics.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {

void ChunkController::Awake() {
    if (meshCollider == nullptr) meshCollider = GetComponent<voxel::ChunkCollider>();
}

void ChunkController::OnStartConfig(voxel::VoxelChunk* newChunk) {
    gameObject().SetLayer(kChunkLayer);
    takeAll = false;
    chunk = newChunk;
    if (newChunk == nullptr) return;

    const double height = newChunk->position.y;
    if (height < kMinTakeableHeight) {
        cantChangeToVoxels = true;
        gameObject().SetLayer(kIgnoredLayer);
        return;
    }
    // An unmodified chunk is still as the city was built: the tornado takes it by its collider.
    if (!newChunk->modified) return;

    if (meshCollider == nullptr) meshCollider = newChunk->Collider();
    if (voxel::ChunkCollider* collider = meshCollider.Get()) {
        collider->convex = true;
        collider->isTrigger = true;
    }

    int firstLayer = 0;
    if (height <= kGroundChunkMaxHeight) {
        firstLayer = GroundLayersLeftOut(LevelManager::instance()->worldIndex);
    } else {
        canTakeAll = true;
    }

    for (int y = firstLayer; y < voxel::kChunkSize; ++y) {
        for (int z = 0; z < voxel::kChunkSize; ++z) {
            for (int x = 0; x < voxel::kChunkSize; ++x) {
                const int index = voxel::VoxelIndexOf(x, y, z);
                if (voxel::VoxelEnvironment::IsEmpty(newChunk, index) || IsStrandedDynamic(*newChunk, index)) continue;
                voxelList.push_back(voxel::VoxelIndex{voxel::VoxelEnvironment::GetVoxelPosition(*newChunk, index),
                                                      engine::Ref<voxel::VoxelChunk>(newChunk), index});
                ++totalModifiedVoxelsPerChunk;
            }
        }
    }

    OnChunkSetUp.Raise(this);
}

bool ChunkController::IsStrandedDynamic(const voxel::VoxelChunk& chunk, int voxelIndex) {
    const LevelManager* levels = LevelManager::Existing();
    const voxel::VoxelEnvironment* environment = levels != nullptr ? levels->voxelEnvironment.Get() : nullptr;
    if (environment == nullptr) return false;
    const voxel::VoxelDefinition* definition = environment->voxelDefinitions.At(chunk.At(voxelIndex).typeIndex);
    return definition != nullptr && definition->isDynamic;
}

int ChunkController::CountCollectableVoxels(const voxel::VoxelChunk& chunk, int worldIndex) {
    const double height = chunk.position.y;
    if (height < kMinTakeableHeight) return 0;
    const int firstLayer = height <= kGroundChunkMaxHeight ? GroundLayersLeftOut(worldIndex) : 0;
    int count = 0;
    for (int index = voxel::VoxelIndexOf(0, firstLayer, 0); index < voxel::kChunkVoxelCount; ++index) {
        if (!chunk.IsEmptyAt(index) && !IsStrandedDynamic(chunk, index)) ++count;
    }
    return count;
}

void ChunkController::ReCalculateChunk() {
    voxelList.clear();
    totalModifiedVoxelsPerChunk = 0;
    gameObject().SetLayer(kChunkLayer);
    OnStartConfig(chunk.Get());
}

void ChunkController::ReCalculateChunkDistace(glm::vec3 tornadoPos) {
    const voxel::VoxelChunk* current = chunk.Get();
    if (current == nullptr) return;
    const glm::vec3 corner(current->position);
    distFromTornado_X = std::fabs(corner.x - tornadoPos.x);
    distFromTornado_Y = std::fabs(corner.y - tornadoPos.y);
    distFromTornado_Z = std::fabs(corner.z - tornadoPos.z);
}

void InstallChunkSetUp(voxel::VoxelEnvironment& environment) {
    environment.onChunkLoaded = [](voxel::VoxelChunk& loaded) {
        engine::GameObject* object = loaded.gameObject.Get();
        if (object == nullptr) {
            engine::Log::Error("A chunk read from the world file has no scene object; the tornado won't see it");
            return;
        }
        ChunkController* controller = object->GetComponent<ChunkController>();
        if (controller == nullptr) {
            controller = object->AddComponent<ChunkController>();
            if (controller == nullptr) return;
        } else {
            // The same chunk read again (a load over a standing world) is collected afresh,
            // not on top of its old list.
            controller->voxelList.clear();
            controller->totalModifiedVoxelsPerChunk = 0;
        }
        // The tornado's trigger meets the chunk through its physics side.
        voxel::AttachChunkPhysics(*object);
        controller->OnStartConfig(&loaded);
    };
}

}  // namespace vc::game
