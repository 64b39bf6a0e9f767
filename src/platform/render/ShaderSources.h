#pragma once
#include <string_view>

namespace vc::render::shaders {

// Bodies without a version line (see WrapShaderSource); each compiles as GLSL 3.30 core and as
// GLSL ES 3.00.

// The chunk vertex shader has its own file, ChunkShader.h.
// Unit cubes, one model matrix and colour per instance, lit as chunks are; a cube near the lens
// fades out (uNearFade: the distance where fading starts).
extern const std::string_view kCubeVertex;
// Distance fog over the lit colour, for chunks.
extern const std::string_view kLitFragment;
// The same for cubes, with the fade near the lens as an ordered dither.
extern const std::string_view kCubeFragment;
// The ground: one square in the ground's colour with a paving pattern in texture space, moved by
// the material's texture offset, lit as an upward face and fogged as the rest.
extern const std::string_view kGroundVertex;
extern const std::string_view kGroundFragment;
// A full-screen triangle on the far plane with the sky's gradient.
extern const std::string_view kSkyVertex;
extern const std::string_view kSkyFragment;
// The tornado's funnel layers and the dust at its foot: twirled, scrolling noise (read from the
// baked texture of FunnelNoise.h) that dissolves into holes, denser at the outline, tinted
// towards the fever colour, fading near the lens. Light, fades and fog are per vertex.
extern const std::string_view kFunnelVertex;
extern const std::string_view kFunnelFragment;

}  // namespace vc::render::shaders
