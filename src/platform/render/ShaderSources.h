#pragma once
#include <string_view>

namespace vc::render::shaders {

// Bodies without a version line (see WrapShaderSource); each compiles as GLSL 3.30 core and as
// GLSL ES 3.00.

// Chunk meshes: position, normal and colour per vertex, one model matrix per draw.
extern const std::string_view kChunkVertex;
// Unit cubes, one model matrix and colour per instance.
extern const std::string_view kCubeVertex;
// Sun, sky and ground ambient, and distance fog, shared by chunks and cubes.
extern const std::string_view kLitFragment;
// A full-screen triangle with the sky's gradient.
extern const std::string_view kSkyVertex;
extern const std::string_view kSkyFragment;
// The tornado's funnel layers: twirled, scrolling noise that dissolves into holes.
extern const std::string_view kFunnelVertex;
extern const std::string_view kFunnelFragment;

}  // namespace vc::render::shaders
