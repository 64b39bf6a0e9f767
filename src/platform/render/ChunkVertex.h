#pragma once
#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/voxel/ChunkMesh.h"

namespace vc::render {

// A chunk vertex as the GPU reads it: position in whole units, the face normal and the colour.
// 16 bytes; a software rasteriser fetches every one.
struct ChunkVertex {
    std::int16_t position[4];
    std::int8_t normal[4];
    std::uint8_t color[4];
};
static_assert(sizeof(ChunkVertex) == 16);

// Positions this far from their buffer's origin, in either direction, still fit a vertex.
inline constexpr int kChunkVertexLimit = 32767;

// Writes the four vertices of a quad of faces: `corners` in drawing order (each within
// kChunkVertexLimit), facing `face`, in `color`. Drawn as the triangles voxel::kQuadTriangles.
void WriteQuadVertices(ChunkVertex* out, const std::array<glm::ivec3, 4>& corners, voxel::Face face,
                       voxel::Color32 color);

// Points attributes 0 (position), 1 (normal) and 2 (colour) of the bound vertex array at the
// bound array buffer, laid out as ChunkVertex.
void SetChunkVertexLayout();

}  // namespace vc::render
