#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/voxel/ChunkAttachments.h"
#include "platform/voxel/ChunkCoord.h"
#include "platform/voxel/ChunkMesh.h"
#include "platform/voxel/Voxel.h"
#include "platform/voxel/VoxelChunkMasks.h"

namespace vc::voxel {

class ChunkCollider;
class VoxelPlaceholder;

// 16 x 16 x 16 voxels of the world, owned by the VoxelEnvironment. Hold chunks through
// engine::Ref<VoxelChunk>: the reference reads null once the environment has dropped the chunk.
class VoxelChunk {
public:
    explicit VoxelChunk(ChunkCoord chunkCoord);
    VoxelChunk(const VoxelChunk&) = delete;
    VoxelChunk& operator=(const VoxelChunk&) = delete;

    const ChunkCoord& Coord() const { return coord_; }
    // The chunk's corner in world units: its grid place times 16, set by the constructor.
    glm::dvec3 position;
    std::array<Voxel, kChunkVoxelCount> voxels{};

    // Set when the chunk differs from what the world was built with; only modified chunks are saved.
    bool modified = false;
    // The last tag given to SetModified.
    int modificationTag = 0;
    // Marks the chunk modified; true the first time this tag is given (the first voxel of a batch).
    bool SetModified(int tag);

    // A number that changes whenever the chunk's voxels may have changed, unique across every
    // chunk ever made: equal numbers mean the same chunk with the same voxels, so figures worked
    // out from the voxels can be kept until it moves. Writers of `voxels` call NoteVoxelChanged
    // after changing one voxel, or NoteContentChanged after changing any number of them.
    std::uint64_t ContentRevision() const { return contentRevision_; }
    void NoteContentChanged();
    // The voxel at `voxelIndex` was `before` until now.
    void NoteVoxelChanged(int voxelIndex, const Voxel& before);
    // The voxels as bit rows, in step with `voxels` as long as writers give notice. Kept up to
    // date voxel by voxel; after a change of many voxels at once (a load) worked out again on
    // first use, so a load pays nothing for chunks never meshed. Not for use from two threads.
    const VoxelChunkMasks& Masks() const;

    // Placeholders standing for this chunk's voxels, by voxel index.
    std::unordered_map<int, engine::Ref<VoxelPlaceholder>> placeholders;

    std::vector<ChunkLightSource> lightSources;
    std::vector<ChunkItem> items;
    std::vector<VoxelProperties> voxelProperties;

    // The chunk's scene object: placed at the chunk's centre (plus the world pivot), carrying the
    // ChunkCollider. Null while no engine runs.
    engine::Ref<engine::GameObject> gameObject;
    ChunkCollider* Collider() const;

    // Built from the voxels by the environment's refresh: the quads of its shown faces, in cells
    // from the chunk's low corner.
    ChunkMesh mesh;
    // Raised by one per mesh rebuild, so a renderer can tell a changed mesh from an old one.
    int meshRevision = 0;

    int CountNonEmpty() const;
    bool IsEmptyAt(int voxelIndex) const {
        return !IsValidVoxelIndex(voxelIndex) || voxels[static_cast<std::size_t>(voxelIndex)].IsEmpty();
    }
    const Voxel& At(int voxelIndex) const { return voxels[static_cast<std::size_t>(voxelIndex)]; }
    Voxel& At(int voxelIndex) { return voxels[static_cast<std::size_t>(voxelIndex)]; }

    // For engine::Ref.
    std::weak_ptr<const engine::ObjectLife> Lifetime() const { return life_; }

private:
    friend class VoxelEnvironment;

    ChunkCoord coord_;
    bool tagged_ = false;
    // Refresh bookkeeping of the environment: one rebuild per chunk per batch.
    bool meshDirty_ = false;
    bool colliderDirty_ = false;
    bool queued_ = false;
    std::uint64_t contentRevision_ = 0;
    mutable VoxelChunkMasks masks_;
    mutable bool masksStale_ = false;
    std::shared_ptr<engine::ObjectLife> life_ = std::make_shared<engine::ObjectLife>();
};

}  // namespace vc::voxel
