#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/voxel/ChunkMesh.h"
#include "platform/voxel/CubeFaces.h"
#include "platform/voxel/Voxel.h"

namespace vc::voxel {

class VoxelChunk;
class VoxelDefinitionTable;

// The chunks beside a chunk, by Face; null where no chunk exists (its faces there are drawn).
using ChunkNeighbours = std::array<const VoxelChunk*, kFaceCount>;

// Builds a chunk's mesh from its visible voxel faces, in the voxels' colours. A face is dropped
// when the voxel beside it (in this chunk or the neighbouring one) is fully opaque, or when both
// are see-through voxels of the same definition (the inside of a body of water or glass).
// Custom-model and empty-type voxels are left out: their placeholders show them.
// Shown faces that lie side by side in one plane, face one way and share a colour are merged
// into rectangles (greedy meshing): a flat roof or a plain wall is one quad, not one per voxel.
class ChunkMesher {
public:
    // Fills `out` (cleared first) with the chunk's quads, grouped by face in Face order.
    void Build(const VoxelChunk& chunk, const ChunkNeighbours& neighbours, const VoxelDefinitionTable& definitions,
               ChunkMesh& out);

private:
    static constexpr int kPadded = kChunkSize + 2;
    static constexpr int kPaddedCount = kPadded * kPadded * kPadded;

    static constexpr int RowIndex(int face, int slice, int v) { return (face * kChunkSize + slice) * kChunkSize + v; }

    void FillPadded(const VoxelChunk& chunk, const ChunkNeighbours& neighbours);
    // Turns the shown faces in rows_ into merged quads, grouped by face direction in Face order.
    void MergeFaces(ChunkMesh& out);

    // Per padded cell: the definition index + 1 of a voxel there (0 when empty) and whether it hides
    // every face against it. Kept between builds to avoid reallocating.
    std::vector<std::uint32_t> cells_ = std::vector<std::uint32_t>(kPaddedCount);
    std::vector<std::uint8_t> meshed_;
    // Per direction, slice and row: a bit per shown face along the row. Cleared as faces merge.
    std::array<std::uint16_t, kFaceCount * kChunkSize * kChunkSize> rows_{};
    // The colours of this chunk's meshed voxels, by voxel index (stale where nothing shows).
    std::array<Color32, kChunkVoxelCount> colors_{};
};

}  // namespace vc::voxel
