#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

}  // namespace vc::voxel::test
