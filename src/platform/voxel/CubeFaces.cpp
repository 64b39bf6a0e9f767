/*
 * Turns the shared face table into geometry: the integer corners of one rectangle of faces, or a
 * whole cube mesh with normals, colours and indices.
 */
#include "platform/voxel/CubeFaces.h"

namespace vc::voxel {

std::array<glm::ivec3, 4> StretchedCorners(Face face, const glm::ivec3& low, int width, int height) {
    const int axis = AxisOf(face);
    glm::ivec3 size(1);
    // For PosX with low (2, 3, 4), width 3 and height 2, size is (1, 3, 2), so corner (1, 1, 1)
    // lands on (3, 6, 6).
    size[UAxisOf(axis)] = width;
    size[VAxisOf(axis)] = height;
    const FaceShape& shape = kFaceShapes[static_cast<std::size_t>(face)];
    std::array<glm::ivec3, 4> corners{};
    for (std::size_t k = 0; k < corners.size(); ++k) corners[k] = low + shape.corners[k] * size;
    return corners;
}

MeshData CubeMesh(Color32 color) {
    MeshData cube;
    for (const FaceShape& face : kFaceShapes) {
        // Taken before this face's corners are added: the second face has base 4 and indices 4, 5,
        // 6, 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(cube.positions.size());
        for (const glm::ivec3& corner : face.corners) {
            cube.positions.push_back(glm::vec3(corner) - glm::vec3(0.5f));
            cube.normals.push_back(glm::vec3(face.normal));
            cube.colors.push_back(color);
        }
        for (std::uint32_t offset : kQuadTriangles) cube.indices.push_back(base + offset);
    }
    return cube;
}

}  // namespace vc::voxel
