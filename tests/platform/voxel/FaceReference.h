#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/voxel/ChunkMesher.h"
#include "platform/voxel/VoxelChunk.h"
#include "platform/voxel/VoxelDefinitionTable.h"

namespace vc::voxel::test {

// One voxel face: the voxel's cell (chunk-local), its direction (Face order) and its colour.
using UnitFace = std::tuple<int, int, int, int, std::uint32_t>;

inline std::uint32_t Packed(Color32 c) {
    return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | std::uint32_t{c.a};
}

// Every voxel face a mesh's quads cover, sorted, counting one twice if two quads cover it.
inline std::vector<UnitFace> CoveredFaces(const ChunkMesh& mesh) {
    std::vector<UnitFace> faces;
    for (const ChunkQuad& quad : mesh.quads) {
        const int axis = AxisOf(quad.face);
        const int u = UAxisOf(axis);
        const int v = VAxisOf(axis);
        // Inside the chunk, and at least one face.
        EXPECT_LT(quad.layer, kChunkSize);
        EXPECT_GE(quad.width, 1);
        EXPECT_GE(quad.height, 1);
        EXPECT_LE(quad.u + quad.width, kChunkSize);
        EXPECT_LE(quad.v + quad.height, kChunkSize);
        glm::ivec3 cell;
        cell[axis] = quad.layer;
        for (int a = quad.u; a < quad.u + quad.width; ++a) {
            for (int b = quad.v; b < quad.v + quad.height; ++b) {
                cell[u] = a;
                cell[v] = b;
                faces.emplace_back(cell.x, cell.y, cell.z, static_cast<int>(quad.face), Packed(quad.color));
            }
        }
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

// The faces a chunk must show, worked out one voxel and one side at a time with none of the
// mesher's shortcuts: a meshed voxel's side shows unless the voxel beside it (in the chunk or the
// neighbour across that side) is fully opaque, or both are see-through voxels of one definition.
inline std::vector<UnitFace> ReferenceFaces(const VoxelChunk& chunk, const ChunkNeighbours& neighbours,
                                            const VoxelDefinitionTable& definitions) {
    std::vector<UnitFace> faces;
    for (int index = 0; index < kChunkVoxelCount; ++index) {
        const Voxel& voxel = chunk.At(index);
        if (voxel.IsEmpty() || voxel.typeIndex >= definitions.Count()) continue;
        if (!IsMeshed(definitions.At(voxel.typeIndex)->renderType)) continue;
        const glm::ivec3 cell{VoxelX(index), VoxelY(index), VoxelZ(index)};
        for (int face = 0; face < kFaceCount; ++face) {
            glm::ivec3 beside = cell + kFaceShapes[static_cast<std::size_t>(face)].normal;
            const VoxelChunk* owner = &chunk;
            const int axis = face / 2;
            if (beside[axis] < 0 || beside[axis] >= kChunkSize) {
                owner = neighbours[static_cast<std::size_t>(face)];
                beside[axis] = (beside[axis] + kChunkSize) % kChunkSize;
            }
            bool hidden = false;
            if (owner != nullptr) {
                const Voxel& other = owner->At(VoxelIndexOf(beside.x, beside.y, beside.z));
                const bool otherOpaque = !other.IsEmpty() && other.opaque >= kFullyOpaque;
                const bool bothSeeThrough = !other.IsEmpty() && other.opaque < kFullyOpaque &&
                                            voxel.opaque < kFullyOpaque && other.typeIndex == voxel.typeIndex;
                hidden = otherOpaque || bothSeeThrough;
            }
            if (!hidden) faces.emplace_back(cell.x, cell.y, cell.z, face, Packed(voxel.color));
        }
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

// The quads a chunk's faces merge into, worked out cell by cell from ReferenceFaces: by face in
// Face order, slice, row (v) and column (u), each shown face not yet taken starts a quad that is
// widened along u over faces of its colour as far as they go, then grown along v while the next row
// holds faces of that colour all along it.
inline std::vector<ChunkQuad> ReferenceQuads(const VoxelChunk& chunk, const ChunkNeighbours& neighbours,
                                             const VoxelDefinitionTable& definitions) {
    constexpr int kSide = kChunkSize;
    // Per face, slice, v and u: the colour of a face not yet taken.
    std::vector<std::optional<std::uint32_t>> cells(static_cast<std::size_t>(kFaceCount * kSide * kSide * kSide));
    const auto at = [&](int face, int slice, int v, int u) -> std::optional<std::uint32_t>& {
        return cells[static_cast<std::size_t>(((face * kSide + slice) * kSide + v) * kSide + u)];
    };
    for (const auto& [x, y, z, face, color] : ReferenceFaces(chunk, neighbours, definitions)) {
        const int axis = face / 2;
        const glm::ivec3 cell{x, y, z};
        at(face, cell[axis], cell[VAxisOf(axis)], cell[UAxisOf(axis)]) = color;
    }
    std::vector<ChunkQuad> quads;
    for (int face = 0; face < kFaceCount; ++face) {
        for (int slice = 0; slice < kSide; ++slice) {
            for (int v = 0; v < kSide; ++v) {
                for (int u = 0; u < kSide; ++u) {
                    const std::optional<std::uint32_t> color = at(face, slice, v, u);
                    if (!color) continue;
                    int width = 1;
                    while (u + width < kSide && at(face, slice, v, u + width) == color) ++width;
                    int height = 1;
                    for (; v + height < kSide; ++height) {
                        bool same = true;
                        for (int du = 0; du < width && same; ++du) same = at(face, slice, v + height, u + du) == color;
                        if (!same) break;
                    }
                    for (int dv = 0; dv < height; ++dv) {
                        for (int du = 0; du < width; ++du) at(face, slice, v + dv, u + du).reset();
                    }
                    const std::uint32_t c = *color;
                    quads.push_back({static_cast<Face>(face), static_cast<std::uint8_t>(slice),
                                     static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(v),
                                     static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height),
                                     Color32{static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16),
                                             static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)}});
                }
            }
        }
    }
    return quads;
}

}  // namespace vc::voxel::test
