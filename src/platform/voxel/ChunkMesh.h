#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/voxel/Color32.h"
#include "platform/voxel/CubeFaces.h"
#include "platform/voxel/Voxel.h"

namespace vc::voxel {

// A rectangle of a chunk's voxel faces that lie side by side in one plane, face one way and share
// a colour. Chunk-local, in cells: `layer` is the voxels' coordinate along the face's axis, `u`
// and `v` the rectangle's low corner along the two axes that follow it (AxisOf, UAxisOf,
// VAxisOf), `width` and `height` its extent along them. Ten bytes, whole cells only: a chunk's
// quads can go to the GPU as they are and be opened into corners there.
struct ChunkQuad {
    Face face = Face::PosX;
    std::uint8_t layer = 0;
    std::uint8_t u = 0;
    std::uint8_t v = 0;
    std::uint8_t width = 1;
    std::uint8_t height = 1;
    Color32 color;

    friend bool operator==(const ChunkQuad&, const ChunkQuad&) = default;
};

// The low corner of the quad's first cell, from the chunk's low corner.
inline glm::ivec3 LowCellOf(const ChunkQuad& quad) {
    const int axis = AxisOf(quad.face);
    glm::ivec3 cell(0);
    cell[axis] = quad.layer;
    cell[UAxisOf(axis)] = quad.u;
    cell[VAxisOf(axis)] = quad.v;
    return cell;
}

// The quad's corners in drawing order, from the chunk's low corner (each in [0, kChunkSize] for a
// mesher's quad).
inline std::array<glm::ivec3, 4> CornersOf(const ChunkQuad& quad) {
    return StretchedCorners(quad.face, LowCellOf(quad), quad.width, quad.height);
}

// What a chunk shows: its quads grouped by face in Face order.
struct ChunkMesh {
    std::vector<ChunkQuad> quads;

    std::size_t QuadCount() const { return quads.size(); }
    bool Empty() const { return quads.empty(); }
    // Keeps the capacity, so a chunk rebuilt often does not reallocate.
    void Clear() { quads.clear(); }
};

}  // namespace vc::voxel
