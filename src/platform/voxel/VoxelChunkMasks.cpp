#include "platform/voxel/VoxelChunkMasks.h"

#include <algorithm>

namespace vc::voxel {
namespace {

bool KindBefore(const VoxelKindCount& kind, std::uint16_t typeIndex, OpacityClass opacity) {
    return kind.typeIndex != typeIndex ? kind.typeIndex < typeIndex : kind.opacity < opacity;
}

}  // namespace

void VoxelChunkMasks::Rebuild(std::span<const Voxel, kChunkVoxelCount> voxels) {
    kinds_.clear();
    const Voxel* voxel = voxels.data();
    // Chunks come in long runs of one kind: the census is told once per run.
    std::uint16_t runType = 0;
    auto runOpacity = OpacityClass::Clear;
    int runLength = 0;
    for (int row = 0; row < kRows; ++row, voxel += kChunkSize) {
        std::uint32_t present = 0;
        std::uint32_t opaque = 0;
        std::uint32_t clear = 0;
        for (int x = 0; x < kChunkSize; ++x) {
            const Voxel& v = voxel[x];
            if (v.hasContent == 0) continue;
            const OpacityClass opacity = OpacityClassOf(v.opaque);
            present |= 1u << x;
            opaque |= static_cast<std::uint32_t>(opacity == OpacityClass::Full) << x;
            clear |= static_cast<std::uint32_t>(opacity == OpacityClass::Clear) << x;
            if (runLength > 0 && v.typeIndex == runType && opacity == runOpacity) {
                ++runLength;
                continue;
            }
            if (runLength > 0) Count(runType, runOpacity, runLength);
            runType = v.typeIndex;
            runOpacity = opacity;
            runLength = 1;
        }
        present_[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(present);
        opaque_[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(opaque);
        clear_[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(clear);
    }
    if (runLength > 0) Count(runType, runOpacity, runLength);
}

void VoxelChunkMasks::Change(int voxelIndex, const Voxel& before, const Voxel& after) {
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
