/*
 * Builds the vertex shader source that draws chunk quads from a texture by gl_VertexID alone, with
 * the corner table written out from the same face shapes the C++ code uses.
 */
#include "platform/render/ChunkShader.h"

#include <fmt/format.h>

#include "platform/render/ShaderLighting.h"
#include "platform/voxel/CubeFaces.h"

namespace vc::render::shaders {
namespace {

// This is a fmt template, so literal braces are doubled and {corners} is the one placeholder.
// Vertex ids must run four to a quad: id 4102 is corner 2 of quad 1025, which at uQuadShift 10 is
// texel (1, 1). Direction 3 gives axis 1 and a normal towards -y, and a 16-bit position field of
// 0xFFFF reads as -1.
constexpr const char* kChunkVertexBody = R"(
uniform highp usampler2D uQuads;
// The quad texture's width is 1 << uQuadShift: a quad's texel is found by masks and shifts, where
// a division per vertex would cost a software rasteriser dearly.
uniform int uQuadShift;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec3 vWorld;
// Per face direction, its unit corners in drawing order.
const ivec3 kCorners[24] = ivec3[24]({corners});
void main() {{
    int quad = gl_VertexID >> 2;
    int corner = gl_VertexID & 3;
    uvec4 record = texelFetch(uQuads, ivec2(quad & ((1 << uQuadShift) - 1), quad >> uQuadShift), 0);
    // Shifted up and back down as signed, the 16-bit fields keep their sign.
    ivec3 low = ivec3(int(record.x << 16u) >> 16, int(record.x) >> 16, int(record.y << 16u) >> 16);
    int direction = int((record.y >> 16u) & 7u);
    int width = int(record.z & 0xFFFFu);
    int height = int(record.z >> 16u);
    // One cell along the face's axis, width along the axis after it, height along the next.
    int axis = direction >> 1;
    ivec3 size = axis == 0 ? ivec3(1, width, height) : (axis == 1 ? ivec3(height, 1, width) : ivec3(width, height, 1));
    vec3 position = vec3(low + kCorners[direction * 4 + corner] * size);
    vec4 color = vec4(uvec4(record.w, record.w >> 8u, record.w >> 16u, record.w >> 24u) & 255u) / 255.0;
    vec4 world = uModel * vec4(position, 1.0);
    vWorld = world.xyz;
    // A face's normal is an axis, so turned by the model it is that axis's column (negated for
    // the faces towards -axis).
    vec3 normal = (direction & 1) == 0 ? uModel[axis].xyz : -uModel[axis].xyz;
    vColor = vec4(Lit(color.rgb, normal), color.a);
    gl_Position = uViewProjection * world;
}}
)";

std::string MakeChunkVertexSource() {
    std::string corners;
    // The shader looks corners up by direction * 4 + corner, so the faces must come in direction
    // order, four corners each, to fill the 24 entries.
    for (const voxel::FaceShape& face : voxel::kFaceShapes) {
        for (const glm::ivec3& c : face.corners) {
            corners += fmt::format("{}ivec3({}, {}, {})", corners.empty() ? "" : ", ", c.x, c.y, c.z);
        }
    }
    // The lighting text is joined on outside the format call, so its braces need no doubling.
    return std::string(VC_LIGHTING_UNIFORMS) +
           fmt::format(fmt::runtime(kChunkVertexBody), fmt::arg("corners", corners));
}

}  // namespace

const std::string& ChunkVertexSource() {
    // Built on the first call; the reference stays valid until the program's statics are
    // destroyed.
    static const std::string source = MakeChunkVertexSource();
    return source;
}

}  // namespace vc::render::shaders
