#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/engine/Object.h"
#include "platform/render/MeshBuffers.h"
#include "platform/voxel/VoxelChunk.h"

namespace vc::render {

// The GPU copies of chunk meshes drawn one by one. A chunk's mesh is uploaded the first time it is
// drawn and again only when its meshRevision has moved on; copies of chunks that are gone, or
// that have not been drawn for a while, are dropped.
class ChunkMeshCache {
public:
    // The chunk's buffers, uploaded now if they are missing or stale; `frame` marks them used.
    const MeshBuffers& Get(const voxel::VoxelChunk& chunk, std::int64_t frame = 0);
    // Drops the copies of chunks that no longer exist; returns how many went.
    int DropDeadChunks();
    // Drops the copies last used more than `idleFrames` frames before `frame`; returns how many went.
    int DropIdle(std::int64_t frame, int idleFrames);

    int Size() const { return static_cast<int>(entries_.size()); }
    // Uploads, and bytes uploaded, since the cache was made.
    int Uploads() const { return uploads_; }
    std::size_t UploadedBytes() const { return uploadedBytes_; }
    // The copies' quad textures and the index pattern they share.
    std::size_t GpuBytes() const;

private:
    struct Entry {
        // A chunk freed and another made at the same address must not inherit its mesh.
        std::weak_ptr<const engine::ObjectLife> life;
        int revision = 0;
        std::int64_t lastUsed = 0;
        MeshBuffers buffers;
    };
    // Shared by every copy; made with the first, under the context current then.
    std::unique_ptr<QuadIndexPattern> pattern_;
    std::unordered_map<const voxel::VoxelChunk*, Entry> entries_;
    int uploads_ = 0;
    std::size_t uploadedBytes_ = 0;
};

}  // namespace vc::render
