#include "platform/render/ChunkShader.h"

#include <fmt/format.h>

#include "platform/render/ShaderLighting.h"
#include "platform/voxel/CubeFaces.h"

namespace vc::render::shaders {
namespace {

constexpr const char* kChunkVertexBody = R"(
uniform highp usampler2D uQuads;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec3 vWorld;
// Per face direction, its unit corners in drawing order and its normal.
const ivec3 kCorners[24] = ivec3[24]({corners});
const vec3 kNormals[6] = vec3[6]({normals});
void main() {{
    int quad = gl_VertexID >> 2;
    int corner = gl_VertexID & 3;
    int columns = textureSize(uQuads, 0).x;
    uvec4 record = texelFetch(uQuads, ivec2(quad % columns, quad / columns), 0);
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
    vColor = vec4(Lit(color.rgb, mat3(uModel) * kNormals[direction]), color.a);
    gl_Position = uViewProjection * world;
}}
)";

std::string MakeChunkVertexSource() {
    std::string corners;
    std::string normals;
    for (const voxel::FaceShape& face : voxel::kFaceShapes) {
        for (const glm::ivec3& c : face.corners) {
            corners += fmt::format("{}ivec3({}, {}, {})", corners.empty() ? "" : ", ", c.x, c.y, c.z);
        }
        normals += fmt::format("{}vec3({}.0, {}.0, {}.0)", normals.empty() ? "" : ", ", face.normal.x, face.normal.y,
                               face.normal.z);
    }
    return std::string(VC_LIGHTING_UNIFORMS) +
           fmt::format(fmt::runtime(kChunkVertexBody), fmt::arg("corners", corners), fmt::arg("normals", normals));
}

}  // namespace

const std::string& ChunkVertexSource() {
    static const std::string source = MakeChunkVertexSource();
    return source;
}

}  // namespace vc::render::shaders
