#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/voxel/Voxel.h"

namespace vc::voxel {

// Positions further out than this are refused: chunk coordinates must fit an int and doubles must
// still tell voxels apart.
inline constexpr double kMaxWorldCoordinate = 1.0e9;

// A chunk's place on the chunk grid; the chunk's corner is 16 times it in world units, raised by
// the grid's vertical origin (see VoxelEnvironment::chunkGridOriginY).
struct ChunkCoord {
    int x = 0;
    int y = 0;
    int z = 0;

    friend bool operator==(const ChunkCoord&, const ChunkCoord&) = default;
    friend auto operator<=>(const ChunkCoord& a, const ChunkCoord& b) {
        // y, then z, then x: the same order as voxels inside a chunk.
        if (a.y != b.y) return a.y <=> b.y;
        if (a.z != b.z) return a.z <=> b.z;
        return a.x <=> b.x;
    }

    glm::dvec3 Corner(int originY = 0) const {
        return {static_cast<double>(x) * kChunkSize, static_cast<double>(y) * kChunkSize + originY,
                static_cast<double>(z) * kChunkSize};
    }
};

struct ChunkCoordHash {
    std::size_t operator()(const ChunkCoord& c) const noexcept {
        // Large odd multipliers spread neighbouring coordinates over the table.
        const auto ux = static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.x));
        const auto uy = static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.y));
        const auto uz = static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.z));
        std::uint64_t h = ux * 0x9E3779B185EBCA87ull;
        h ^= uy * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= uz * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

// A world position split into its chunk and the voxel inside it.
struct WorldCell {
    ChunkCoord chunk;
    int voxelIndex = 0;
};

// Nothing for a position that is not finite or lies outside kMaxWorldCoordinate.
inline std::optional<WorldCell> CellAt(const glm::dvec3& position, int originY = 0) {
    WorldCell cell;
    int local[3] = {0, 0, 0};
    int* coords[3] = {&cell.chunk.x, &cell.chunk.y, &cell.chunk.z};
    for (int axis = 0; axis < 3; ++axis) {
        const double value = position[axis];
        if (!std::isfinite(value) || std::fabs(value) > kMaxWorldCoordinate) return std::nullopt;
        const auto voxel = static_cast<std::int64_t>(std::floor(value)) - (axis == 1 ? originY : 0);
        // Floor division, so -1 lies in chunk -1 rather than chunk 0.
        std::int64_t chunk = voxel / kChunkSize;
        if (voxel % kChunkSize != 0 && voxel < 0) --chunk;
        *coords[axis] = static_cast<int>(chunk);
        local[axis] = static_cast<int>(voxel - chunk * kChunkSize);
    }
    cell.voxelIndex = VoxelIndexOf(local[0], local[1], local[2]);
    return cell;
}

}  // namespace vc::voxel
