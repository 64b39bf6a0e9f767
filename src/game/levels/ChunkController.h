#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Notification.h"

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/voxel/ChunkCollider.h"
#include "platform/voxel/VoxelChunk.h"
#include "platform/voxel/VoxelIndex.h"

namespace vc::voxel {
class VoxelEnvironment;
}

namespace vc::game {

// Sits on a chunk's scene object and decides what the tornado may do with the chunk: whether
// it is ever taken, whether it may go whole, and which of its voxels are there to take.
class ChunkController final : public engine::Component {
public:
    // Raised when a takeable chunk is set up: the tornado measures it from where it stands and,
    // when it holds voxels to take, lists it.
    static inline engine::Notification<ChunkController*> OnChunkSetUp;
    // The layer the tornado's trigger detects chunks on, and the one it ignores.
    static constexpr int kChunkLayer = 12;
    static constexpr int kIgnoredLayer = 0;
    // Chunks whose corner lies below this height are deep ground and never yield voxels.
    static constexpr double kMinTakeableHeight = 50.0;
    // Chunks up to this height carry the road surface in their lowest layers.
    static constexpr double kGroundChunkMaxHeight = 56.0;

    engine::Ref<voxel::VoxelChunk> chunk;
    float distFromTornado_X = 0.0f;
    float distFromTornado_Y = 0.0f;
    float distFromTornado_Z = 0.0f;
    engine::Ref<voxel::ChunkCollider> meshCollider;
    bool canTakeAll = false;
    bool takeAll = false;
    bool cantChangeToVoxels = false;
    bool hasBeenTaken = false;
    int totalModifiedVoxelsPerChunk = 0;

    void Awake() override;

    // The voxels collected at the last set-up, in voxel order. Most chunks are never taken, so
    // set-up only marks which cells it collected; the records are made here, the first time
    // they are asked for, as they stood at set-up.
    const std::vector<voxel::VoxelIndex>& VoxelList() const;
    // Forgets the collected voxels, as before a fresh set-up.
    void ClearVoxelList();

    // Sets the chunk up for the tornado; the world-file reader calls it for every chunk read.
    void OnStartConfig(voxel::VoxelChunk* newChunk);
    // Collects the chunk's voxels afresh, as after the tornado gave converted voxels back.
    void ReCalculateChunk();
    void ReCalculateChunkDistace(glm::vec3 tornadoPos);

    // How many voxel layers at the bottom of a ground chunk are left out: the road surface,
    // which is one layer thick in the first world and two in the others.
    static int GroundLayersLeftOut(int worldIndex) { return worldIndex == 0 ? 1 : 2; }
    // A voxel still in its dynamic form: one whose flight could not be put back at a pause. It
    // was counted as taken then and is left out of the world file, so it is never collected.
    static bool IsStrandedDynamic(const voxel::VoxelChunk& chunk, int voxelIndex);
    // The voxels of the chunk the tornado can take, by the rules OnStartConfig collects them with.
    static int CountCollectableVoxels(const voxel::VoxelChunk& chunk, int worldIndex);

    // One bit per voxel index, 64 to a word.
    using CellWords = std::array<std::uint64_t, voxel::kChunkVoxelCount / 64>;

private:
    // Turns the cells marked at set-up into records; nothing to do when none wait.
    void MakePendingRecords() const;

    // Made on demand by the const VoxelList, hence mutable.
    mutable std::vector<voxel::VoxelIndex> voxelList_;
    // Cells collected at set-up that have no record yet, their chunk (a chunk dropped since
    // reads null in the records, as it would in records made at set-up) and where it stood then.
    mutable CellWords pendingCells_{};
    mutable engine::Ref<voxel::VoxelChunk> pendingChunk_;
    glm::dvec3 pendingCorner_{0.0};
    mutable bool hasPendingCells_ = false;
};

// Makes the environment's world-file reader give every chunk it reads a ChunkController (the
// one already on the chunk's object, if any) and set it up.
void InstallChunkSetUp(voxel::VoxelEnvironment& environment);

}  // namespace vc::game
