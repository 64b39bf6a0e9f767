#pragma once
#include <cstdint>

#include "platform/voxel/Color32.h"

namespace vc::voxel {

// Chunks are cubes of 16 voxels a side; a voxel's index inside its chunk is y * 256 + z * 16 + x.
inline constexpr int kChunkSize = 16;
inline constexpr int kChunkVoxelCount = kChunkSize * kChunkSize * kChunkSize;

// Opacity of a voxel that hides its neighbours' faces and blocks light completely.
inline constexpr std::uint8_t kFullyOpaque = 15;

constexpr int VoxelIndexOf(int x, int y, int z) { return y * kChunkSize * kChunkSize + z * kChunkSize + x; }
constexpr int VoxelX(int index) { return index % kChunkSize; }
constexpr int VoxelZ(int index) { return (index / kChunkSize) % kChunkSize; }
constexpr int VoxelY(int index) { return index / (kChunkSize * kChunkSize); }
constexpr bool IsValidVoxelIndex(int index) { return index >= 0 && index < kChunkVoxelCount; }

// One cell of a chunk. A zeroed voxel is empty.
struct Voxel {
    // Index into the environment's voxel definitions.
    std::uint16_t typeIndex = 0;
    // 1 when a voxel is there.
    std::uint8_t hasContent = 0;
    // 0 (see-through) to kFullyOpaque; taken from the definition when the voxel is set.
    std::uint8_t opaque = 0;
    Color32 color{0, 0, 0, 0};
    // The upper four bits hold the texture rotation (0..3 quarter turns); the lower four are free.
    std::uint8_t flags = 0;

    bool IsEmpty() const { return hasContent == 0; }
    int TextureRotation() const { return flags >> 4; }
    void SetTextureRotation(int quarterTurns) {
        flags = static_cast<std::uint8_t>((flags & 0x0F) | ((quarterTurns & 0x0F) << 4));
    }

    friend bool operator==(const Voxel&, const Voxel&) = default;
};

}  // namespace vc::voxel
