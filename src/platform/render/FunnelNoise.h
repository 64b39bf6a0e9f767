#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

namespace vc::render {

// The funnel's streaks: two octaves of value noise that close around the funnel without a seam,
// raised to the layer's noise power. A software rasteriser cannot afford eight hashes a pixel, so
// the noise is baked once into a small texture that wraps exactly once around (s in turns) and
// repeats upwards every kFunnelNoiseRows cells; the shader reads it with one filtered lookup.

// Texels across one noise cell of the first octave: enough that filtering between them follows
// the noise's smooth curve.
inline constexpr int kFunnelNoiseTexelsPerCell = 8;
// Cells of the first octave before the texture repeats upwards: a funnel layer shows about six.
inline constexpr int kFunnelNoiseRows = 16;
// The most cells around a texture holds; a finer noise scale is drawn with this many.
inline constexpr int kFunnelNoiseMaxPeriod = 64;

// Cells around the funnel for a noise scale: as many as a circle of that radius would cross.
int FunnelNoisePeriod(float noiseScale);

// One octave of value noise at p, repeating every `period` cells along x and `rows` along y;
// in [0, 1].
float FunnelValueNoise(glm::vec2 p, float period, float rows);

// The layered noise at p (first-octave cells), in [0, 1] before the power.
float FunnelLayeredNoise(glm::vec2 p, float period);

// The texture: the power of two at or above kFunnelNoiseTexelsPerCell * period wide (one turn),
// kFunnelNoiseTexelsPerCell * kFunnelNoiseRows high, row by row from t = 0, each texel the
// layered noise at its centre to the power `power`, as 0 to 255.
struct FunnelNoiseImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> texels;
};
FunnelNoiseImage BakeFunnelNoise(int period, float power);

}  // namespace vc::render
