#include "platform/voxel/VoxelChunkMasks.h"

#include <algorithm>
#include <cstring>

namespace vc::voxel {
namespace {

std::uint32_t ColorBits(const Voxel& voxel) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &voxel.color, sizeof(bits));
    return bits;
}

void SetBit(std::uint16_t& row, int bit, bool on) {
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    row = static_cast<std::uint16_t>(on ? row | mask : row & ~mask);
}

bool KindBefore(const VoxelKindCount& kind, std::uint16_t typeIndex, OpacityClass opacity) {
    return kind.typeIndex != typeIndex ? kind.typeIndex < typeIndex : kind.opacity < opacity;
}

}  // namespace

void VoxelChunkMasks::Rebuild(std::span<const Voxel, kChunkVoxelCount> voxels) {
    // Each voxel's fields read once into plain words (its kind with its presence and opacity, and
    // its colour), so that the bits below come from tight loops over words.
    std::array<std::uint32_t, kChunkVoxelCount> kinds;
    std::array<std::uint32_t, kChunkVoxelCount> colors;
    for (std::size_t i = 0; i < voxels.size(); ++i) {
        const Voxel& v = voxels[i];
        const bool present = v.hasContent != 0;
        const auto opacity = static_cast<std::uint32_t>(OpacityClassOf(v.opaque));
        // 0 for an empty cell; else the index and opacity class above a presence bit.
        kinds[i] = present ? (std::uint32_t{v.typeIndex} << 8 | opacity << 1 | 1u) : 0u;
        colors[i] = present ? ColorBits(v) : 0u;
    }
    constexpr auto kFull = static_cast<std::uint32_t>(OpacityClass::Full) << 1 | 1u;
    constexpr auto kClear = static_cast<std::uint32_t>(OpacityClass::Clear) << 1 | 1u;
    for (int row = 0; row < kRows; ++row) {
        const std::uint32_t* kind = kinds.data() + row * kChunkSize;
        const std::uint32_t* line = colors.data() + row * kChunkSize;
        std::uint32_t present = 0;
        std::uint32_t opaque = 0;
        std::uint32_t clear = 0;
        for (int x = 0; x < kChunkSize; ++x) {
            present |= (kind[x] & 1u) << x;
            opaque |= static_cast<std::uint32_t>((kind[x] & 0xFFu) == kFull) << x;
            clear |= static_cast<std::uint32_t>((kind[x] & 0xFFu) == kClear) << x;
        }
        present_[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(present);
        opaque_[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(opaque);
        clear_[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(clear);
        // Colours compared with the cells below; only voxels that are there count.
        std::uint32_t sameX = 0;
        for (int x = 1; x < kChunkSize; ++x) sameX |= static_cast<std::uint32_t>(line[x] == line[x - 1]) << x;
        sameX_[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(sameX & present & present << 1);
        std::uint32_t sameZ = 0;
        if (row % kChunkSize != 0) {
            for (int x = 0; x < kChunkSize; ++x)
                sameZ |= static_cast<std::uint32_t>(line[x] == line[x - kChunkSize]) << x;
            sameZ &= present & present_[static_cast<std::size_t>(row - 1)];
        }
        sameZ_[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(sameZ);
        std::uint32_t sameY = 0;
        if (row >= kChunkSize) {
            for (int x = 0; x < kChunkSize; ++x) {
                sameY |= static_cast<std::uint32_t>(line[x] == line[x - kChunkSize * kChunkSize]) << x;
            }
            sameY &= present & present_[static_cast<std::size_t>(row - kChunkSize)];
        }
        sameY_[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(sameY);
    }
    // Chunks come in long runs of one kind: the census is told once per run.
    kinds_.clear();
    std::uint32_t runKind = 0;
    int runLength = 0;
    for (const std::uint32_t kind : kinds) {
        if (kind == runKind) {
            ++runLength;
            continue;
        }
        if (runKind != 0)
            Count(static_cast<std::uint16_t>(runKind >> 8), static_cast<OpacityClass>(runKind >> 1 & 3u), runLength);
        runKind = kind;
        runLength = 1;
    }
    if (runKind != 0)
        Count(static_cast<std::uint16_t>(runKind >> 8), static_cast<OpacityClass>(runKind >> 1 & 3u), runLength);
}

void VoxelChunkMasks::CompareColors(std::span<const Voxel, kChunkVoxelCount> voxels, int voxelIndex) {
    const auto row = static_cast<std::size_t>(voxelIndex / kChunkSize);
    const int x = VoxelX(voxelIndex);
    const Voxel& voxel = voxels[static_cast<std::size_t>(voxelIndex)];
    const auto sameAs = [&](int index) {
        const Voxel& other = voxels[static_cast<std::size_t>(index)];
        return voxel.hasContent != 0 && other.hasContent != 0 && ColorBits(voxel) == ColorBits(other);
    };
    SetBit(sameX_[row], x, x > 0 && sameAs(voxelIndex - 1));
    SetBit(sameZ_[row], x, VoxelZ(voxelIndex) > 0 && sameAs(voxelIndex - kChunkSize));
    SetBit(sameY_[row], x, VoxelY(voxelIndex) > 0 && sameAs(voxelIndex - kChunkSize * kChunkSize));
}

void VoxelChunkMasks::Change(std::span<const Voxel, kChunkVoxelCount> voxels, int voxelIndex, const Voxel& before) {
    // The cell against those below it, and the cells above it against the cell.
    CompareColors(voxels, voxelIndex);
    if (VoxelX(voxelIndex) < kChunkSize - 1) CompareColors(voxels, voxelIndex + 1);
    if (VoxelZ(voxelIndex) < kChunkSize - 1) CompareColors(voxels, voxelIndex + kChunkSize);
    if (VoxelY(voxelIndex) < kChunkSize - 1) CompareColors(voxels, voxelIndex + kChunkSize * kChunkSize);

    const Voxel& after = voxels[static_cast<std::size_t>(voxelIndex)];
    const auto row = static_cast<std::size_t>(voxelIndex / kChunkSize);
    const auto bit = static_cast<std::uint16_t>(1u << (voxelIndex % kChunkSize));
    if (before.hasContent != 0) Count(before.typeIndex, OpacityClassOf(before.opaque), -1);
    present_[row] = static_cast<std::uint16_t>(present_[row] & ~bit);
    opaque_[row] = static_cast<std::uint16_t>(opaque_[row] & ~bit);
    clear_[row] = static_cast<std::uint16_t>(clear_[row] & ~bit);
    if (after.hasContent == 0) return;
    const OpacityClass opacity = OpacityClassOf(after.opaque);
    Count(after.typeIndex, opacity, 1);
    present_[row] |= bit;
    if (opacity == OpacityClass::Full) opaque_[row] |= bit;
    if (opacity == OpacityClass::Clear) clear_[row] |= bit;
}

void VoxelChunkMasks::Count(std::uint16_t typeIndex, OpacityClass opacity, int change) {
    const auto at = std::lower_bound(kinds_.begin(), kinds_.end(), std::pair{typeIndex, opacity},
                                     [](const VoxelKindCount& kind, const std::pair<std::uint16_t, OpacityClass>& key) {
                                         return KindBefore(kind, key.first, key.second);
                                     });
    if (at == kinds_.end() || at->typeIndex != typeIndex || at->opacity != opacity) {
        // A voxel taken away was counted when it came; a census without it would be out of step.
        if (change > 0) kinds_.insert(at, VoxelKindCount{typeIndex, opacity, change});
        return;
    }
    at->count += change;
    if (at->count <= 0) kinds_.erase(at);
}

}  // namespace vc::voxel
