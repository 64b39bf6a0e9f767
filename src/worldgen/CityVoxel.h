#pragma once
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vc::worldgen {

// Chunks are cubes of 16 voxels; a voxel's place inside its chunk is y * 256 + z * 16 + x.
inline constexpr int kChunkSize = 16;
inline constexpr int kChunkVolume = kChunkSize * kChunkSize * kChunkSize;

constexpr int VoxelIndex(int x, int y, int z) { return y * kChunkSize * kChunkSize + z * kChunkSize + x; }

// The place of column (x, z) in a row-major grid `width` columns wide; both non-negative.
constexpr std::size_t GridSlot(int x, int z, int width) {
    return static_cast<std::size_t>(z) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// The vertical layout the game's chunk rules expect: chunks below height 50 are never taken,
// the chunk at 56 is a ground chunk whose lowest layers stay, everything above may go whole.
inline constexpr int kDeepGroundChunkY = 40;
inline constexpr int kGroundChunkY = 56;
inline constexpr int kNeverTakenBelowY = 50;
inline constexpr int kGroundChunkMaxY = 56;
// The chunk corners stand at 16n + 8 (40, 56, 72...), and the game's chunk objects are on layer
// 12, the one its tornado takes them from; levels.json tells the game both.
inline constexpr int kChunkGridOriginY = kDeepGroundChunkY % kChunkSize;
inline constexpr int kChunkObjectLayer = 12;

// World 0 keeps one layer of its ground chunks, every other world two.
constexpr int KeptGroundLayers(int worldIndex) { return worldIndex == 0 ? 1 : 2; }
// The first free voxel height above the kept surface: where buildings stand and the tornado starts.
constexpr int GroundTop(int worldIndex) { return kGroundChunkY + KeptGroundLayers(worldIndex); }

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// What a voxel is made of; the names become the world's voxel definitions.
enum class Material : std::uint16_t {
    Empty = 0,
    Soil,
    Asphalt,
    Marking,
    Paving,
    Grass,
    Water,
    Sand,
    Wall,
    Glass,
    Roof,
    Wood,
    Leaves,
    Metal,
    Light,
};
inline constexpr int kMaterialCount = 15;

std::string_view MaterialName(Material material);

struct CityVoxel {
    Material material = Material::Empty;
    Rgba colour;
    bool IsSolid() const { return material != Material::Empty; }
    friend bool operator==(const CityVoxel&, const CityVoxel&) = default;
};

using ChunkVoxels = std::array<CityVoxel, kChunkVolume>;

// A chunk is named by its corner in world units, as the game reads chunk positions.
struct ChunkCorner {
    int x = 0, y = 0, z = 0;
    friend auto operator<=>(const ChunkCorner&, const ChunkCorner&) = default;
};

}  // namespace vc::worldgen
