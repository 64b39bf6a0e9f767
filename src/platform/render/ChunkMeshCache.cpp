/*
 * Entries are keyed by chunk address, and Get reuses one only while both its lifetime token and
 * its mesh revision match the chunk's; otherwise it uploads into that same entry.
 */
#include "platform/render/ChunkMeshCache.h"

namespace vc::render {
namespace {

// Compares control blocks, not objects, so it works without locking. Two empty pointers also
// match, which is one reason Get tests expired() first.
bool SameLife(const std::weak_ptr<const engine::ObjectLife>& a, const std::weak_ptr<const engine::ObjectLife>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// The returned reference survives later inserts and rehashes, but not the erasure of its entry by
// either Drop method.
const MeshBuffers& ChunkMeshCache::Get(const voxel::VoxelChunk& chunk, std::int64_t frame) {
    auto found = entries_.find(&chunk);
    const std::weak_ptr<const engine::ObjectLife> life = chunk.Lifetime();
    if (found != entries_.end() && !found->second.life.expired() && SameLife(found->second.life, life) &&
        found->second.revision == chunk.meshRevision) {
        found->second.lastUsed = frame;
        return found->second.buffers;
    }
    if (found == entries_.end()) found = entries_.emplace(&chunk, Entry{}).first;
    Entry& entry = found->second;
    entry.life = life;
    entry.revision = chunk.meshRevision;
    entry.lastUsed = frame;
    if (pattern_ == nullptr) pattern_ = std::make_unique<QuadIndexPattern>();
    entry.buffers.Upload(chunk.mesh, *pattern_);
    ++uploads_;
    uploadedBytes_ += entry.buffers.GpuBytes();
    return entry.buffers;
}

// The keys may dangle here, so only the token is read, never the chunk.
int ChunkMeshCache::DropDeadChunks() {
    return static_cast<int>(std::erase_if(entries_, [](const auto& item) { return item.second.life.expired(); }));
}

// With idleFrames 60, a copy last used at frame 100 stays at frame 160 and goes at 161.
int ChunkMeshCache::DropIdle(std::int64_t frame, int idleFrames) {
    return static_cast<int>(
        std::erase_if(entries_, [&](const auto& item) { return frame - item.second.lastUsed > idleFrames; }));
}

std::size_t ChunkMeshCache::GpuBytes() const {
    std::size_t bytes = pattern_ != nullptr ? pattern_->GpuBytes() : 0;
    for (const auto& [chunk, entry] : entries_) bytes += entry.buffers.GpuBytes();
    return bytes;
}

}  // namespace vc::render
