#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/voxel/ChunkMesh.h"
#include "platform/voxel/CubeFaces.h"
#include "platform/voxel/Voxel.h"
#include "platform/voxel/VoxelChunkMasks.h"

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
//
// Works on bit masks, one word per row of 16 cells: the masks the chunk keeps of its voxels tell
// which are meshed and which opaque (with a border of the neighbours' cells), a face shows where a
// meshed bit is not covered by the opaque mask shifted one cell, and the merge walks the shown bits
// of each slice with bit scans.
class ChunkMesher {
public:
    // Where the masks come from: those the chunks keep, or the voxels themselves read one by one
    // (slower; the same quads whenever the chunks' writers have given notice of their changes).
    enum class MaskSource { KeptMasks, Voxels };

    // Fills `out` (cleared first) with the chunk's quads, grouped by face in Face order; within a
    // face by slice, then row (v), then column (u).
    void Build(const VoxelChunk& chunk, const ChunkNeighbours& neighbours, const VoxelDefinitionTable& definitions,
               ChunkMesh& out, MaskSource source = MaskSource::KeptMasks);

private:
    static constexpr int kPadded = kChunkSize + 2;

    static constexpr int RowIndex(int face, int slice, int v) { return (face * kChunkSize + slice) * kChunkSize + v; }
    static constexpr int PaddedRow(int paddedY, int paddedZ) { return paddedY * kPadded + paddedZ; }

    // Fills the masks of the chunk and its neighbours' touching layers; false when nothing is meshed.
    bool FillMasks(const VoxelChunk& chunk, const ChunkNeighbours& neighbours, MaskSource source);
    // meshedRows_ and seeThroughRows_ from the chunk's masks; false when its census cannot tell
    // which voxels are meshed without looking at each.
    bool FillDrawnFromKeptMasks(const VoxelChunk& chunk);
    void FillDrawnFromVoxels(const VoxelChunk& chunk);
    // opaque_, from the chunks' masks or from their voxels.
    void FillOpaqueFromKeptMasks(const VoxelChunk& chunk, const ChunkNeighbours& neighbours);
    void FillOpaqueFromVoxels(const VoxelChunk& chunk, const ChunkNeighbours& neighbours);
    // Sets the bits of the shown faces in rows_, and their colour bits from `masks`.
    void FindShownFaces(const VoxelChunk& chunk, const ChunkNeighbours& neighbours, const VoxelChunkMasks& masks);
    // Turns the shown faces in rows_ into merged quads, grouped by face direction in Face order.
    void MergeFaces(const VoxelChunk& chunk, ChunkMesh& out);

    // Per definition index: 1 when its voxels are meshed. One more entry than definitions, 0, for
    // indices beyond them.
    std::vector<std::uint8_t> meshed_;
    // Per padded row (y, z from -1 to 16): a bit per padded x (bit 0 is x = -1) for each fully
    // opaque voxel. Cells of missing neighbours, and the padding's edges and corners, stay clear.
    std::array<std::uint32_t, kPadded * kPadded> opaque_{};
    // Per row (y * 16 + z): a bit per x for each meshed voxel, and for those of them see-through.
    std::array<std::uint16_t, kChunkSize * kChunkSize> meshedRows_{};
    std::array<std::uint16_t, kChunkSize * kChunkSize> seeThroughRows_{};
    // Per direction, slice and row: a bit per shown face along the row. Cleared as faces merge.
    std::array<std::uint16_t, kFaceCount * kChunkSize * kChunkSize> rows_{};
    // Laid out as rows_, under the face towards +axis of each axis, where a face of that axis
    // shows: a bit per cell whose colour is that of the cell before it along u, and along v.
    std::array<std::uint16_t, kFaceCount * kChunkSize * kChunkSize> sameAlongU_{};
    std::array<std::uint16_t, kFaceCount * kChunkSize * kChunkSize> sameAlongV_{};
    // Per quad made, the voxel index of its first cell, whose colour it takes.
    std::vector<std::uint16_t> firstCells_;
    // The chunk's masks worked out here, when it is meshed from its voxels.
    VoxelChunkMasks ownMasks_;
};

}  // namespace vc::voxel
