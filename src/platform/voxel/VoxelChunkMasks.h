#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/voxel/Voxel.h"

namespace vc::voxel {

// How much a voxel hides: nothing (opacity 0), some (see-through) or everything (kFullyOpaque).
enum class OpacityClass : std::uint8_t { Clear, SeeThrough, Full };

constexpr OpacityClass OpacityClassOf(std::uint8_t opaque) {
    if (opaque >= kFullyOpaque) return OpacityClass::Full;
    return opaque == 0 ? OpacityClass::Clear : OpacityClass::SeeThrough;
}

// How many voxels of one definition index and one opacity class a chunk holds.
struct VoxelKindCount {
    std::uint16_t typeIndex = 0;
    OpacityClass opacity = OpacityClass::Clear;
    int count = 0;

    friend bool operator==(const VoxelKindCount&, const VoxelKindCount&) = default;
};

// Bit rows of a chunk's voxels, kept in step with them so that meshing reads 16 cells a word
// instead of a voxel at a time. Row y * 16 + z holds a bit per x. Also the chunk's census of
// kinds, by definition index and opacity class: which definitions it holds, so a mesher can tell
// from the masks alone which voxels it draws.
class VoxelChunkMasks {
public:
    static constexpr int kRows = kChunkSize * kChunkSize;
    using Rows = std::array<std::uint16_t, kRows>;

    // Worked out again from every voxel.
    void Rebuild(std::span<const Voxel, kChunkVoxelCount> voxels);
    // The voxel at `voxelIndex` was `before` and is now as `voxels` hold it.
    void Change(std::span<const Voxel, kChunkVoxelCount> voxels, int voxelIndex, const Voxel& before);

    // The voxels there, of any kind.
    const Rows& Present() const { return present_; }
    // Those fully opaque.
    const Rows& Opaque() const { return opaque_; }
    // Those of opacity 0 (models shown by placeholders, kinds that take a cell unseen).
    const Rows& Clear() const { return clear_; }
    // The voxels of the colour of the voxel one step lower along x, y or z (bits of cells on the
    // chunk's low side, and of empty cells or cells after one, stay clear): a merge of faces grows
    // over these without comparing colours.
    const Rows& SameColorAlongX() const { return sameX_; }
    const Rows& SameColorAlongY() const { return sameY_; }
    const Rows& SameColorAlongZ() const { return sameZ_; }
    // The kinds held, each with a count above 0, ordered by index and then opacity class.
    std::span<const VoxelKindCount> Kinds() const { return kinds_; }

    friend bool operator==(const VoxelChunkMasks&, const VoxelChunkMasks&) = default;

private:
    void Count(std::uint16_t typeIndex, OpacityClass opacity, int change);
    // Works out the colour bits of one cell against the cells below it.
    void CompareColors(std::span<const Voxel, kChunkVoxelCount> voxels, int voxelIndex);

    Rows present_{};
    Rows opaque_{};
    Rows clear_{};
    Rows sameX_{};
    Rows sameY_{};
    Rows sameZ_{};
    std::vector<VoxelKindCount> kinds_;
};

}  // namespace vc::voxel
