#pragma once
#include <string>

namespace vc::render::shaders {

// The chunk vertex shader, without a version line (see WrapShaderSource), for GLSL 3.30 core and
// GLSL ES 3.00. It reads no vertex attributes: gl_VertexID, as a QuadIndexPattern numbers the
// corners, picks a ChunkQuadRecord from the quad texture "uQuads" (unit 0) and one of its
// corners, placed by "uModel". Lit by the sun and the sky and ground ambient per vertex, as cubes
// are; pairs with kLitFragment. The face table is voxel::kFaceShapes, written into the source.
const std::string& ChunkVertexSource();

}  // namespace vc::render::shaders
