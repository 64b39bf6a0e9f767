#include "platform/voxel/VoxelChunkMasks.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace vc::voxel {
namespace {

std::uint32_t ColorBits(const Voxel& voxel) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &voxel.color, sizeof(bits));
    return bits;
}

// A bit per word of the 16 at `a` equal to the word at the same place from `b`: one instruction
// per four words where the machine has vector compares, else word by word.
std::uint32_t EqualBits16(const std::uint32_t* a, const std::uint32_t* b) {
#if defined(__SSE2__)
    const auto lanes = [&](int at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)));
    };
    const __m128i low = _mm_packs_epi32(lanes(0), lanes(4));
    const __m128i high = _mm_packs_epi32(lanes(8), lanes(12));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
#elif defined(__ARM_NEON) && defined(__aarch64__)
    const auto lanes = [&](int at) { return vmovn_u32(vceqq_u32(vld1q_u32(a + at), vld1q_u32(b + at))); };
    const uint8x16_t equal =
        vcombine_u8(vmovn_u16(vcombine_u16(lanes(0), lanes(4))), vmovn_u16(vcombine_u16(lanes(8), lanes(12))));
    static constexpr std::uint8_t kWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weighted = vandq_u8(equal, vld1q_u8(kWeights));
    return std::uint32_t{vaddv_u8(vget_low_u8(weighted))} | std::uint32_t{vaddv_u8(vget_high_u8(weighted))} << 8;
#else
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint32_t>(a[i] == b[i]) << i;
    return bits;
#endif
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
    kinds_.clear();
    // Row by row, each voxel read once into plain words: its presence with its opacity class
    // (0 when empty), that with its index (its kind), and its colour (0 when empty). The bits
    // then come from comparing 16 words at a time. Colours are kept for this layer and the one
    // below, each row one word late so the cell before x = 0 can be read (and ignored).
    std::array<std::array<std::uint32_t, kRows + 1>, 2> layerColors{};
    const std::array<std::uint32_t, kChunkSize> none{};
    std::array<std::uint32_t, kChunkSize> full;
    std::array<std::uint32_t, kChunkSize> clear;
    full.fill(static_cast<std::uint32_t>(OpacityClass::Full) << 1 | 1u);
    clear.fill(static_cast<std::uint32_t>(OpacityClass::Clear) << 1 | 1u);
    std::array<std::uint32_t, kChunkSize> classes;
    std::array<std::uint32_t, kChunkSize> kinds;
    std::array<std::uint32_t, kChunkSize> runKinds{};
    // Chunks come in long runs of one kind: the census is told once per run.
    std::uint32_t runKind = 0;
    int runLength = 0;
    const auto countRun = [&] {
        if (runKind != 0) {
            Count(static_cast<std::uint16_t>(runKind >> 8), static_cast<OpacityClass>(runKind >> 1 & 3u), runLength);
        }
    };
    const Voxel* voxel = voxels.data();
    for (int row = 0; row < kRows; ++row, voxel += kChunkSize) {
        const int y = row / kChunkSize;
        const int z = row % kChunkSize;
        std::uint32_t* line = layerColors[static_cast<std::size_t>(y & 1)].data() + 1 + z * kChunkSize;
        for (int x = 0; x < kChunkSize; ++x) {
            const Voxel& v = voxel[x];
            const std::uint32_t present = v.hasContent != 0 ? 1u : 0u;
            const std::uint32_t opacity = static_cast<std::uint32_t>(OpacityClassOf(v.opaque)) << 1 | 1u;
            classes[static_cast<std::size_t>(x)] = present * opacity;
            kinds[static_cast<std::size_t>(x)] = present * (std::uint32_t{v.typeIndex} << 8 | opacity);
            line[x] = present * ColorBits(v);
        }
        const auto at = static_cast<std::size_t>(row);
        const std::uint32_t present = ~EqualBits16(classes.data(), none.data()) & 0xFFFFu;
        present_[at] = static_cast<std::uint16_t>(present);
        opaque_[at] = static_cast<std::uint16_t>(EqualBits16(classes.data(), full.data()));
        clear_[at] = static_cast<std::uint16_t>(EqualBits16(classes.data(), clear.data()));
        // Colours compared with the cells below; only voxels that are there count.
        sameX_[at] = static_cast<std::uint16_t>(EqualBits16(line, line - 1) & present & present << 1);
        sameZ_[at] =
            z == 0 ? 0 : static_cast<std::uint16_t>(EqualBits16(line, line - kChunkSize) & present & present_[at - 1]);
        const std::uint32_t* below = layerColors[static_cast<std::size_t>((y + 1) & 1)].data() + 1 + z * kChunkSize;
        sameY_[at] =
            y == 0 ? 0 : static_cast<std::uint16_t>(EqualBits16(line, below) & present & present_[at - kChunkSize]);
        if (EqualBits16(kinds.data(), runKinds.data()) == 0xFFFFu) {
            runLength += kChunkSize;
            continue;
        }
        for (const std::uint32_t kind : kinds) {
            if (kind == runKind) {
                ++runLength;
                continue;
            }
            countRun();
            runKind = kind;
            runLength = 1;
        }
        runKinds.fill(runKind);
    }
    countRun();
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
