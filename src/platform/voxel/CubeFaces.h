#pragma once
#include <array>
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/voxel/Color32.h"
#include "platform/voxel/MeshData.h"

namespace vc::voxel {

// The six sides of a voxel or chunk.
enum class Face : std::uint8_t { PosX, NegX, PosY, NegY, PosZ, NegZ };
inline constexpr int kFaceCount = 6;

// A face's axis (0 x, 1 y, 2 z). The two axes that follow it span its plane: x -> y, z;
// y -> z, x; z -> x, y. Rectangles of faces are measured along those two (u, then v).
constexpr int AxisOf(Face face) { return static_cast<int>(face) / 2; }
constexpr int UAxisOf(int axis) { return (axis + 1) % 3; }
constexpr int VAxisOf(int axis) { return (axis + 2) % 3; }
constexpr bool FacesPositive(Face face) { return (static_cast<int>(face) & 1) == 0; }

// One side of the unit cell [0, 1]^3: its outward normal and its corners, counter-clockwise seen
// from outside (right-handed), drawn as the triangles kQuadTriangles.
struct FaceShape {
    glm::ivec3 normal;
    std::array<glm::ivec3, 4> corners;
};

// By Face. Chunk meshes and the cube model share it, so one front-face rule serves both.
inline constexpr std::array<FaceShape, kFaceCount> kFaceShapes = {{
    {{1, 0, 0}, {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}}},
    {{-1, 0, 0}, {{{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}}},
    {{0, 1, 0}, {{{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}}},
    {{0, -1, 0}, {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}}},
    {{0, 0, 1}, {{{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}}},
    {{0, 0, -1}, {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}}},
}};

// A quad's two triangles, as positions among its four corners.
inline constexpr std::array<std::uint32_t, 6> kQuadTriangles = {0, 1, 2, 0, 2, 3};

// The corners, in drawing order, of a rectangle of faces: the unit side `face` of the cell whose
// low corner is `low`, stretched to `width` cells along the face's u axis and `height` along v.
// Stretching by positive factors keeps the winding.
std::array<glm::ivec3, 4> StretchedCorners(Face face, const glm::ivec3& low, int width, int height);

// A cube of edge 1 centred on the origin in one colour, 4 corners and 2 triangles per face: the
// model of a voxel turned into an object, and the shape of every instanced cube.
MeshData CubeMesh(Color32 color);

}  // namespace vc::voxel
