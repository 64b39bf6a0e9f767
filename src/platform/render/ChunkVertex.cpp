#include "platform/render/ChunkVertex.h"

#include <epoxy/gl.h>
#include <cstddef>

namespace vc::render {
namespace {

// GL takes buffer offsets as pointers.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

void WriteQuadVertices(ChunkVertex* out, const std::array<glm::ivec3, 4>& corners, voxel::Face face,
                       voxel::Color32 color) {
    const glm::ivec3 normal = voxel::kFaceShapes[static_cast<std::size_t>(face)].normal;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        ChunkVertex& vertex = out[k];
        for (int axis = 0; axis < 3; ++axis) {
            vertex.position[axis] = static_cast<std::int16_t>(corners[k][axis]);
            // A normalised byte: 127 reads as 1.
            vertex.normal[axis] = static_cast<std::int8_t>(normal[axis] * 127);
        }
        vertex.position[3] = 1;
        vertex.normal[3] = 0;
        vertex.color[0] = color.r;
        vertex.color[1] = color.g;
        vertex.color[2] = color.b;
        vertex.color[3] = color.a;
    }
}

void SetChunkVertexLayout() {
    constexpr auto stride = static_cast<GLsizei>(sizeof(ChunkVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_SHORT, GL_FALSE, stride, Offset(offsetof(ChunkVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride, Offset(offsetof(ChunkVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(ChunkVertex, color)));
}

}  // namespace vc::render
