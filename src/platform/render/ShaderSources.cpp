/*
 * Holds the GLSL bodies that draw cubes, lit surfaces, the ground, the sky and the funnel. They
 * carry no version line, so they need the header that WrapShaderSource adds. A vertex body's
 * outputs must match its fragment body's inputs in name and type, or the link fails. Fog follows
 * one formula throughout: worked out per vertex for cubes and funnel, per pixel for lit surfaces
 * and ground. The sky is not fogged by distance but blends towards the fog colour below the
 * horizon.
 */
#include "platform/render/ShaderSources.h"

#include "platform/render/ShaderLighting.h"

namespace vc::render::shaders {

// The macro supplies Lit and its light uniforms, joined to the body as one literal. Locations 0 to
// 6 must match the vertex setup, with the model matrix arriving as four columns; the last is the
// translation, which serves as the cube's centre for the fade. With uNearFade at 2, a cube nearer
// than 0.7 gets a fade of 0 and one beyond 2 is whole. Lit normalizes the normal, so scale in the
// model matrix does not change the brightness.
const std::string_view kCubeVertex = VC_LIGHTING_UNIFORMS R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uNearFade;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 vColor;
out float vFade;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 lit = Lit(iColor.rgb, mat3(model) * aNormal);
    // A cube is small against its distance, so its fog is taken at the corners: the fragments
    // are left only the fade.
    float fog = 0.0;
    if (uFogEnd > uFogStart) {
        fog = clamp((distance(world.xyz, uCameraPosition) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    }
    vColor = vec4(mix(lit, uFogColor, fog), iColor.a);
    // A whole cube fades together, by how near its centre is to the lens.
    float nearness = distance(iModel3.xyz, uCameraPosition);
    vFade = uNearFade > 0.0 ? smoothstep(uNearFade * 0.35, uNearFade, nearness) : 1.0;
    gl_Position = uViewProjection * world;
}
)";

#undef VC_LIGHTING_UNIFORMS

// Expects a colour that is already lit and adds only fog, by the distance of the pixel's world
// position. With fog from 100 to 200, a point 150 away is half fog. An end not beyond the start
// turns fog off, which also avoids dividing by zero. The vertex stage must write vWorld, which
// kCubeVertex does not.
const std::string_view kLitFragment = R"(
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
layout(location = 0) out vec4 fragColor;
void main() {
    float fog = 0.0;
    if (uFogEnd > uFogStart) {
        fog = clamp((distance(vWorld, uCameraPosition) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    }
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a);
}
)";

// A fade of 0.5 drops the pixels whose threshold is 0.5 or more, which is 8 of every 16, and a
// fade of 0 drops them all. The pattern is fixed to the screen, so overlapping cubes with equal
// fades leave out the same pixels and what lies behind shows through.
const std::string_view kCubeFragment = R"(
in vec4 vColor;
in float vFade;
layout(location = 0) out vec4 fragColor;

// The 4 x 4 ordered-dither threshold of this pixel, from 1/32 to 31/32.
float DitherThreshold(vec2 pixel) {
    const float kOrder[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                       3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
    ivec2 cell = ivec2(mod(pixel, 4.0));
    return (kOrder[cell.y * 4 + cell.x] + 0.5) / 16.0;
}

void main() {
    // Fading by leaving out a growing share of pixels needs no sorting among the cubes.
    if (vFade < 1.0 && vFade <= DitherThreshold(gl_FragCoord.xy)) discard;
    fragColor = vColor;
}
)";

// Draw it as 6 vertices, since gl_VertexID indexes the corner table. The pattern's coordinates
// come from the square's own space, so moving the model carries the pattern along unless
// uTextureOffset makes up for it. The offset counts in tiles: with a size of 100 and a tile size
// of 10, the coordinates run from -5 to 5 before it is added.
const std::string_view kGroundVertex = R"(
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform float uSize;
uniform float uTileSize;
uniform vec2 uTextureOffset;
out vec2 vUV;
out vec3 vWorld;
void main() {
    // Two triangles over the square, their corners picked by the vertex number: no buffer needed.
    const vec2 corners[6] = vec2[6](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(0.5, 0.5),
                                    vec2(-0.5, -0.5), vec2(0.5, 0.5), vec2(-0.5, 0.5));
    vec2 local = corners[gl_VertexID] * uSize;
    vec4 world = uModel * vec4(local.x, 0.0, local.y, 1.0);
    vWorld = world.xyz;
    vUV = local / uTileSize + uTextureOffset;
    gl_Position = uViewProjection * world;
}
)";

const std::string_view kGroundFragment = R"(
in vec2 vUV;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
layout(location = 0) out vec4 fragColor;

float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

// How much of this pixel a grid line of half width `width` (in cells) covers, smoothed over the
// pixel's footprint `footprint` so lines neither flicker nor vanish abruptly.
float Lines(vec2 cells, float width, vec2 footprint) {
    vec2 away = abs(fract(cells + 0.5) - 0.5);
    vec2 cover = 1.0 - smoothstep(vec2(width) - footprint, vec2(width) + footprint, away);
    return max(cover.x, cover.y);
}

void main() {
    // A texture tile holds 4 x 4 paving blocks, each a shade lighter or darker, with joints
    // between them and a wider light path along the tile's edges.
    vec2 footprint = fwidth(vUV);
    float blur = max(footprint.x, footprint.y);
    vec2 blocks = vUV * 4.0;
    // Detail fades out where a block shrinks to a few pixels, instead of shimmering.
    float detail = 1.0 - smoothstep(0.04, 0.12, blur);
    float shade = (Hash(floor(blocks)) - 0.5) * 0.1;
    float joints = Lines(blocks, 0.03, footprint * 4.0);
    float paths = Lines(vUV, 0.025, footprint);
    float tone = 1.0 + (shade - 0.1 * joints) * detail + 0.12 * paths * (1.0 - smoothstep(0.1, 0.3, blur));
    float sun = max(uSunDirection.y, 0.0);
    vec3 lit = uColor.rgb * tone * (uSkyAmbient + uSunColor * sun);
    float fog = 0.0;
    if (uFogEnd > uFogStart) {
        fog = clamp((distance(vWorld, uCameraPosition) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    }
    fragColor = vec4(mix(lit, uFogColor, fog), uColor.a);
}
)";

// Depth comes out as exactly 1, so against a buffer cleared to 1 the depth test must accept equal
// values; GL's default of less would reject the whole sky. The direction is left unnormalized so
// that it interpolates evenly across the large triangle.
const std::string_view kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    // Three corners, (-1,-1), (3,-1) and (-1,3), cover the screen with one triangle.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearPoint = uInverseViewProjection * vec4(corner, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(corner, 1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    // On the far plane: drawn after the solid things, it fills only what they left uncovered.
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Both branches give the horizon colour at up = 0, so no seam shows there. Below it the fog colour
// is reached in full by up = -0.25; above it the power of 0.6 brings in the zenith colour early,
// about a quarter of it at up = 0.1.
const std::string_view kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uZenithColor;
uniform vec3 uHorizonColor;
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float up = normalize(vDirection).y;
    vec3 color = up >= 0.0 ? mix(uHorizonColor, uZenithColor, pow(clamp(up, 0.0, 1.0), 0.6))
                           : mix(uHorizonColor, uFogColor, clamp(-up * 4.0, 0.0, 1.0));
    fragColor = vec4(color, 1.0);
}
)";

// The twirl amount is in radians: 6.28 around a centre height of 0.5 shifts the top by half a
// turn. Noise coordinates leave the 0 to 1 range, so the texture has to repeat. The 1e-6 terms
// keep normalize from getting a zero vector for a point on the axis or at the camera. Seen
// edge-on, the alpha factor rises from 0.8 to 1.25 and the light drops by 30 percent. The end
// fades cover the lowest 6 percent of the height and the top 15.
const std::string_view kFunnelVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec4 uColor;
uniform float uTwirlAmount;
uniform vec2 uTwirlCenter;
uniform float uNoiseRowsPerHeight;
uniform vec2 uNoiseOffset;
uniform float uNearFade;
uniform float uFogStart;
uniform float uFogEnd;
out vec2 vNoiseUV;
out float vLight;
out float vAlpha;
out float vFog;
void main() {
    const float kTau = 6.2831853;
    vec4 world = uModel * vec4(aPosition, 1.0);
    // The way round the funnel (in turns, the noise texture's s) twists more the farther the
    // height is from the twirl centre; the spin and climb over time come in as the offset. All of
    // it is linear in the mesh's uv, so working it out per vertex loses nothing.
    float around = aUV.x + uTwirlAmount * (aUV.y - uTwirlCenter.y) / kTau;
    vNoiseUV = vec2(around, aUV.y * uNoiseRowsPerHeight) + uNoiseOffset;
    // The light and the fades vary smoothly over a swirl of air, so they are worked out per
    // vertex: outwards from the axis is close enough to the surface's normal. Seen edge-on the
    // wall holds more air: the outline is denser and darker than the middle, which rounds the
    // funnel out against the sky; the side towards the sun is lighter.
    vec3 normal = normalize(mat3(uModel) * vec3(aPosition.x, 0.0, aPosition.z) + vec3(0.0, 1e-6, 0.0));
    vec3 toEye = normalize(uCameraPosition - world.xyz + vec3(0.0, 1e-6, 0.0));
    float edge = 1.0 - abs(dot(normal, toEye));
    float sun = max(dot(normal, uSunDirection), 0.0);
    vLight = (0.8 + 0.35 * sun) * (1.0 - 0.3 * edge);
    float toCamera = distance(world.xyz, uCameraPosition);
    float near = uNearFade > 0.0 ? smoothstep(uNearFade * 0.5, uNearFade, toCamera) : 1.0;
    // Soft ends: the tip on the ground and the open top fade out instead of cutting off.
    float ends = smoothstep(0.0, 0.06, aUV.y) * (1.0 - smoothstep(0.85, 1.0, aUV.y));
    vAlpha = clamp(uColor.a * (0.8 + 0.45 * edge), 0.0, 1.0) * near * ends;
    vFog = uFogEnd > uFogStart ? clamp((toCamera - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0) : 0.0;
    gl_Position = uViewProjection * world;
}
)";

// With a low of 0.4 and a scale of 5, noise of 0.4 is cut away, 0.5 is half kept and 0.6 is whole.
// The cubic then smooths the edge as smoothstep would. Discarded pixels write no depth either.
// Colour is not multiplied by alpha, so blending has to do that. Fog changes the colour only, so a
// distant funnel keeps its opacity.
const std::string_view kFunnelFragment = R"(
in vec2 vNoiseUV;
in float vLight;
in float vAlpha;
in float vFog;
uniform sampler2D uNoise;
uniform vec3 uTint;
uniform vec3 uGlow;
uniform vec3 uFogColor;
// The dissolve's soft edge as a line through the noise, so no pixel divides:
// keep = (n - uDissolveLow) * uDissolveScale before smoothing.
uniform float uDissolveLow;
uniform float uDissolveScale;
layout(location = 0) out vec4 fragColor;
void main() {
    // The layered noise, already raised to the layer's power.
    float n = texture(uNoise, vNoiseUV).r;
    float keep = clamp((n - uDissolveLow) * uDissolveScale, 0.0, 1.0);
    keep = keep * keep * (3.0 - 2.0 * keep);
    if (keep <= 0.01) discard;
    // In fever the streaks glow, so the colour reads on the funnel even in its shadow.
    vec3 color = uTint * (0.55 + 0.6 * n) * vLight + uGlow * n;
    fragColor = vec4(mix(color, uFogColor, vFog), vAlpha * keep);
}
)";

}  // namespace vc::render::shaders
