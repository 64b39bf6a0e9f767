// The face table: every side wound outwards, stretched rectangles keep it, and the cube model
// built from it.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/voxel/CubeFaces.h"

namespace vc::voxel {
namespace {

// Stretches each of the six faces to 5 by 2 cells from a corner whose three coordinates all
// differ, so a mix-up of axes shows as a wrong minimum or extent.
TEST(CubeFaces, StretchedFacesKeepTheirWindingAndCoverTheirRectangle) {
    const glm::ivec3 low(-3, 4, 7);
    for (int direction = 0; direction < kFaceCount; ++direction) {
        SCOPED_TRACE(direction);
        const auto face = static_cast<Face>(direction);
        const int axis = AxisOf(face);
        const std::array<glm::ivec3, 4> corners = StretchedCorners(face, low, 5, 2);
        const glm::vec3 normal(kFaceShapes[static_cast<std::size_t>(direction)].normal);
        for (std::size_t tri = 0; tri < 2; ++tri) {
            // The triangle table holds six corner indices, three per triangle, and serves every
            // face.
            const std::uint32_t* i = &kQuadTriangles[tri * 3];
            // The cross product of two edges points along the winding's normal, and its length is
            // twice the triangle's area, hence 5 * 2 = 10 below.
            const glm::vec3 turn =
                glm::cross(glm::vec3(corners[i[1]] - corners[i[0]]), glm::vec3(corners[i[2]] - corners[i[0]]));
            EXPECT_GT(glm::dot(turn, normal), 0.0f) << "front faces are counter-clockwise";
            // Each triangle is half of the 5 x 2 rectangle.
            EXPECT_FLOAT_EQ(glm::length(turn), 10.0f);
        }
        glm::ivec3 high = corners[0];
        glm::ivec3 lowest = corners[0];
        for (const glm::ivec3& corner : corners) {
            EXPECT_EQ(corner[axis], low[axis] + (FacesPositive(face) ? 1 : 0)) << "on the cell's side the normal faces";
            high = glm::max(high, corner);
            lowest = glm::min(lowest, corner);
        }
        // The rectangle starts at the low cell on both in-plane axes and grows only towards the
        // positive side, whichever way the face looks.
        EXPECT_EQ(lowest[UAxisOf(axis)], low[UAxisOf(axis)]);
        EXPECT_EQ(lowest[VAxisOf(axis)], low[VAxisOf(axis)]);
        EXPECT_EQ(high[UAxisOf(axis)] - lowest[UAxisOf(axis)], 5);
        EXPECT_EQ(high[VAxisOf(axis)] - lowest[VAxisOf(axis)], 2);
    }
}

TEST(CubeFaces, CubeMeshIsAUnitCubeAroundTheOriginWoundOutwards) {
    const Color32 color{1, 2, 3, 255};
    const MeshData cube = CubeMesh(color);
    ASSERT_EQ(cube.FaceCount(), 6u);
    // Six faces with four vertices each: corners are not shared between faces, since each face
    // needs its own normal there.
    ASSERT_EQ(cube.VertexCount(), 24u);
    ASSERT_EQ(cube.normals.size(), 24u);
    ASSERT_EQ(cube.colors.size(), 24u);
    for (std::size_t i = 0; i < cube.indices.size(); i += 3) {
        const glm::vec3 a = cube.positions[cube.indices[i]];
        const glm::vec3 b = cube.positions[cube.indices[i + 1]];
        const glm::vec3 c = cube.positions[cube.indices[i + 2]];
        // Counter-clockwise seen from outside: the winding's normal points the face's way.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), cube.normals[cube.indices[i]]), 0.0f) << i;
    }
    // With every coordinate at plus or minus 0.5, the cube has side 1 and is centred on the
    // origin.
    for (const glm::vec3& p : cube.positions) EXPECT_EQ(glm::abs(p), glm::vec3(0.5f));
    for (const Color32& c : cube.colors) EXPECT_EQ(c, color);
}

}  // namespace
}  // namespace vc::voxel
