#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/render/ChunkVertex.h"
#include "platform/render/Shapes.h"
#include "platform/voxel/ChunkMesh.h"
#include "platform/voxel/MeshData.h"

namespace vc::render {

// One mesh on the GPU: a vertex array with its vertex and index buffers. Needs the context that
// made it to be current whenever it is filled, drawn or dropped.
class MeshBuffers {
public:
    MeshBuffers();
    ~MeshBuffers();
    MeshBuffers(MeshBuffers&& other) noexcept;
    MeshBuffers& operator=(MeshBuffers&& other) noexcept;
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // Positions (location 0), normals (1) and colours (2, 8 bits per channel) of a lit mesh.
    // Replaces whatever the buffers held.
    void Upload(const voxel::MeshData& mesh);
    // A chunk's quads as a quad texture of ChunkQuadRecords around the chunk's centre, for the
    // chunk program; drawn through `pattern`, which must outlive these buffers' draws.
    void Upload(const voxel::ChunkMesh& mesh, QuadIndexPattern& pattern);
    // Positions (0) and texture coordinates (1) of a funnel.
    void Upload(const FunnelShape& shape);
    // Per-instance colour (2) and model matrix (3..6) read from `instanceBuffer`, laid out as
    // CubeInstance.
    void AttachInstances(unsigned instanceBuffer);

    std::int64_t IndexCount() const { return indexCount_; }
    // For a chunk mesh: the "uQuadShift" its quad texture is read with.
    int QuadShift() const { return quadShift_; }
    std::size_t GpuBytes() const { return gpuBytes_; }
    void Draw() const;
    void DrawInstanced(int instances) const;

private:
    void Release();

    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    // A chunk mesh's quads, and the pattern that opens them.
    unsigned quadTexture_ = 0;
    const QuadIndexPattern* pattern_ = nullptr;
    int quadShift_ = 0;
    std::int64_t indexCount_ = 0;
    std::size_t gpuBytes_ = 0;
};

}  // namespace vc::render
