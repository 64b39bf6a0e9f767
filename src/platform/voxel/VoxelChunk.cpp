/*
 * Keeps a chunk's revision number and bit masks in step with its voxels: each notice takes a new
 * number and either updates the masks or marks them for Masks() to rebuild.
 */
#include "platform/voxel/VoxelChunk.h"

#include <atomic>

#include "platform/voxel/ChunkCollider.h"

namespace vc::voxel {
namespace {

// Shared by all chunks and starting at 1; relaxed order is enough, since only uniqueness matters.
std::uint64_t NextContentRevision() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

VoxelChunk::VoxelChunk(ChunkCoord chunkCoord)
    : position(chunkCoord.Corner()), coord_(chunkCoord), contentRevision_(NextContentRevision()) {}

void VoxelChunk::NoteContentChanged() {
    contentRevision_ = NextContentRevision();
    masksStale_ = true;
}

void VoxelChunk::NoteVoxelChanged(int voxelIndex, const Voxel& before) {
    contentRevision_ = NextContentRevision();
    // Stale masks are left alone, as the coming rebuild reads every voxel anyway.
    if (!masksStale_) masks_.Change(voxels, voxelIndex, before);
}

const VoxelChunkMasks& VoxelChunk::Masks() const {
    if (masksStale_) {
        masks_.Rebuild(voxels);
        masksStale_ = false;
    }
    return masks_;
}

bool VoxelChunk::SetModified(int tag) {
    modified = true;
    // `tagged_` lets a first tag of 0 count as new, although modificationTag starts at 0.
    if (tagged_ && modificationTag == tag) return false;
    tagged_ = true;
    modificationTag = tag;
    return true;
}

ChunkCollider* VoxelChunk::Collider() const {
    engine::GameObject* object = gameObject.Get();
    return object == nullptr ? nullptr : object->GetComponent<ChunkCollider>();
}

int VoxelChunk::CountNonEmpty() const {
    int count = 0;
    for (const Voxel& voxel : voxels) count += voxel.hasContent != 0 ? 1 : 0;
    return count;
}

}  // namespace vc::voxel
