/*
 * Bakes a tiling greyscale noise texture on the CPU. FunnelNoisePeriod turns a noise scale into a
 * whole number of cells, and BakeFunnelNoise samples the layered noise at each texel centre over
 * exactly that many cells. The tiling rests on wrapping lattice points before they are hashed, so
 * opposite edges share the same random values.
 */
#include "platform/render/FunnelNoise.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace vc::render {
namespace {

// Floor, unlike truncation, keeps negative input in range: -0.25 gives 0.75.
float Fract(float x) { return x - std::floor(x); }

// A repeatable pseudo-random value in [0, 1) for a lattice point.
float Hash(glm::vec2 p) {
    float qx = Fract(p.x * 0.1031f);
    float qy = Fract(p.y * 0.1031f);
    float qz = Fract(p.x * 0.1031f);
    // Mixed from all three values before any of them changes; adding it in turn would alter the
    // pattern.
    const float mixed = qx * (qy + 33.33f) + qy * (qz + 33.33f) + qz * (qx + 33.33f);
    qx += mixed;
    qy += mixed;
    qz += mixed;
    return Fract((qx + qy) * qz);
}

float Wrap(float x, float period) { return x - period * std::floor(x / period); }

}  // namespace

int FunnelNoisePeriod(float noiseScale) {
    const float scale = std::isfinite(noiseScale) ? std::max(noiseScale, 0.01f) : 1.0f;
    // The circumference rounded to the nearest cell: scale 1 gives 6, scale 2 gives 13. Only a
    // whole number of cells can close without a seam.
    const float cells = std::floor(glm::two_pi<float>() * scale + 0.5f);
    return static_cast<int>(std::clamp(cells, 1.0f, static_cast<float>(kFunnelNoiseMaxPeriod)));
}

float FunnelValueNoise(glm::vec2 p, float period, float rows) {
    const glm::vec2 cell = glm::floor(p);
    const glm::vec2 f = p - cell;
    // Smoothstep weights have zero slope at both ends, so neighbouring cells meet without a
    // crease.
    const glm::vec2 u = f * f * (3.0f - 2.0f * f);
    const float x0 = Wrap(cell.x, period);
    // Both corners are wrapped separately: with period 8, cell 7 has corners 7 and 0, joining the
    // last cell to the first.
    const float x1 = Wrap(cell.x + 1.0f, period);
    const float y0 = Wrap(cell.y, rows);
    const float y1 = Wrap(cell.y + 1.0f, rows);
    const float a = Hash({x0, y0});
    const float b = Hash({x1, y0});
    const float c = Hash({x0, y1});
    const float d = Hash({x1, y1});
    const float low = a + (b - a) * u.x;
    const float high = c + (d - c) * u.x;
    return low + (high - low) * u.y;
}

// The second octave doubles its period and rows along with p, so both octaves repeat over the same
// span. The weights add up to 1, which keeps the sum in range.
float FunnelLayeredNoise(glm::vec2 p, float period) {
    const auto rows = static_cast<float>(kFunnelNoiseRows);
    // The second octave, twice as fine and shifted, breaks up the first's regular blobs.
    return FunnelValueNoise(p, period, rows) * 0.65f +
           FunnelValueNoise(p * 2.0f + glm::vec2(7.0f, 3.7f), period * 2.0f, rows * 2.0f) * 0.35f;
}

FunnelNoiseImage BakeFunnelNoise(int period, float power) {
    period = std::clamp(period, 1, kFunnelNoiseMaxPeriod);
    const float exponent = std::isfinite(power) ? std::max(power, 0.01f) : 1.0f;
    FunnelNoiseImage image;
    // A power of two across lets the rasteriser wrap with a mask; a cell then spans a fraction
    // of texels more than kFunnelNoiseTexelsPerCell, which filtering does not mind.
    image.width = static_cast<int>(std::bit_ceil(static_cast<unsigned>(period * kFunnelNoiseTexelsPerCell)));
    image.height = kFunnelNoiseRows * kFunnelNoiseTexelsPerCell;
    image.texels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    // Taken from the rounded-up width, so the image still spans exactly `period` cells: 6 cells
    // need 48 texels, become 64, and each texel covers 0.09375 of a cell.
    const float cellsPerTexelX = static_cast<float>(period) / static_cast<float>(image.width);
    const float cellsPerTexelY = 1.0f / static_cast<float>(kFunnelNoiseTexelsPerCell);
    std::size_t at = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const glm::vec2 p{(static_cast<float>(x) + 0.5f) * cellsPerTexelX,
                              (static_cast<float>(y) + 0.5f) * cellsPerTexelY};
            // Clamping first keeps rounding error from handing pow a negative base or pushing the
            // byte past 255. A power of 2 turns 0.5 into 0.25, stored as 64.
            const float n =
                std::pow(std::clamp(FunnelLayeredNoise(p, static_cast<float>(period)), 0.0f, 1.0f), exponent);
            image.texels[at++] = static_cast<std::uint8_t>(std::lround(n * 255.0f));
        }
    }
    return image;
}

}  // namespace vc::render
