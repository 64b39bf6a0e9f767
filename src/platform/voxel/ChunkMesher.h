#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/voxel/MeshData.h"
#include "platform/voxel/Voxel.h"

namespace vc::voxel {

class VoxelChunk;
class VoxelDefinitionTable;

// The six sides of a voxel or chunk.
enum class Face : std::uint8_t { PosX, NegX, PosY, NegY, PosZ, NegZ };
inline constexpr int kFaceCount = 6;

// The chunks beside a chunk, by Face; null where no chunk exists (its faces there are drawn).
using ChunkNeighbours = std::array<const VoxelChunk*, kFaceCount>;

// Builds a chunk's mesh: one quad per visible voxel face, in the voxel's colour. A face is dropped
// when the voxel beside it (in this chunk or the neighbouring one) is fully opaque, or when both
// are see-through voxels of the same definition (the inside of a body of water or glass).
// Custom-model and empty-type voxels are left out: their placeholders show them.
class ChunkMesher {
public:
    // Fills `out` (cleared first) with positions relative to the chunk's centre.
    void Build(const VoxelChunk& chunk, const ChunkNeighbours& neighbours, const VoxelDefinitionTable& definitions,
               MeshData& out);

    // A unit cube centred on the origin in one colour: the model of a voxel turned into an object.
    static MeshData BuildCube(Color32 color);

private:
    static constexpr int kPadded = kChunkSize + 2;
    static constexpr int kPaddedCount = kPadded * kPadded * kPadded;

    void FillPadded(const VoxelChunk& chunk, const ChunkNeighbours& neighbours);

    // Per padded cell: the definition index + 1 of a voxel there (0 when empty) and whether it hides
    // every face against it. Kept between builds to avoid reallocating.
    std::vector<std::uint32_t> cells_ = std::vector<std::uint32_t>(kPaddedCount);
    std::vector<std::uint8_t> meshed_;
    std::array<std::uint8_t, kChunkVoxelCount> faceMasks_{};
};

}  // namespace vc::voxel
