#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/render/FunnelNoise.h"

namespace vc::render {
namespace {

TEST(FunnelNoise, CellsAroundFollowTheNoiseScale) {
    struct Case {
        float scale;
        int period;
    };
    const Case cases[] = {
        {3.0f, 19},  // the dust and the mid layer
        {2.5f, 16},  // the outer layer
        {0.0f, 1},   // never fewer than one cell
        {-4.0f, 1},  // nonsense from a material
        {1000.0f, kFunnelNoiseMaxPeriod},
        {std::numeric_limits<float>::quiet_NaN(), 6},
    };
    for (const Case& c : cases) EXPECT_EQ(FunnelNoisePeriod(c.scale), c.period) << c.scale;
}

// The funnel is closed: the noise a full turn on is the same noise, and so is the noise one
// texture height up, so neither the seam nor the texture's repeat shows.
TEST(FunnelNoise, RepeatsExactlyAroundAndUpwards) {
    for (const float period : {1.0f, 16.0f, 19.0f}) {
        for (const glm::vec2 p : {glm::vec2(0.3f, 0.7f), glm::vec2(5.25f, 2.5f), glm::vec2(-3.1f, 11.9f)}) {
            const float here = FunnelLayeredNoise(p, period);
            EXPECT_NEAR(FunnelLayeredNoise(p + glm::vec2(period, 0.0f), period), here, 1e-4f) << period;
            EXPECT_NEAR(FunnelLayeredNoise(p + glm::vec2(0.0f, kFunnelNoiseRows), period), here, 1e-4f) << period;
        }
    }
}

int TexelAt(const FunnelNoiseImage& image, int x, int y) {
    const int wrappedX = (x % image.width + image.width) % image.width;
    const int wrappedY = (y % image.height + image.height) % image.height;
    return image.texels[static_cast<std::size_t>(wrappedY * image.width + wrappedX)];
}

// The greatest step between neighbours along x (or y): inside the texture, or only between the
// last texel and the first, which meet across the wrap.
int LargestStep(const FunnelNoiseImage& image, bool alongX, bool acrossTheWrap) {
    int largest = 0;
    const int span = alongX ? image.width : image.height;
    for (int a = 0; a < (alongX ? image.height : image.width); ++a) {
        for (int b = acrossTheWrap ? span - 1 : 0; b < (acrossTheWrap ? span : span - 1); ++b) {
            const int here = alongX ? TexelAt(image, b, a) : TexelAt(image, a, b);
            const int next = alongX ? TexelAt(image, b + 1, a) : TexelAt(image, a, b + 1);
            largest = std::max(largest, std::abs(next - here));
        }
    }
    return largest;
}

TEST(FunnelNoise, BakedTextureWrapsWithoutASeam) {
    const FunnelNoiseImage image = BakeFunnelNoise(19, 1.1f);
    // 152 texels' worth of cells, widened to a power of two.
    ASSERT_EQ(image.width, 256);
    ASSERT_EQ(image.height, kFunnelNoiseRows * kFunnelNoiseTexelsPerCell);
    ASSERT_EQ(image.texels.size(), static_cast<std::size_t>(image.width * image.height));
    for (const bool alongX : {true, false}) {
        const int inside = LargestStep(image, alongX, false);
        // Smooth: no step between neighbours is a jump, and the wrap is no worse than inside.
        EXPECT_LT(inside, 96) << alongX;
        EXPECT_LE(LargestStep(image, alongX, true), inside) << alongX;
    }
    // Streaks and gaps both: the noise spans most of the range.
    const auto [low, high] = std::minmax_element(image.texels.begin(), image.texels.end());
    EXPECT_LT(*low, 60);
    EXPECT_GT(*high, 190);
}

TEST(FunnelNoise, PowerThinsTheStreaks) {
    auto mean = [](const FunnelNoiseImage& image) {
        double sum = 0.0;
        for (const std::uint8_t texel : image.texels) sum += texel;
        return sum / static_cast<double>(image.texels.size());
    };
    const double soft = mean(BakeFunnelNoise(16, 0.5f));
    const double plain = mean(BakeFunnelNoise(16, 1.0f));
    const double hard = mean(BakeFunnelNoise(16, 2.0f));
    EXPECT_GT(soft, plain + 10.0);
    EXPECT_GT(plain, hard + 10.0);
    // Out-of-range sizes and powers still give a usable texture.
    const FunnelNoiseImage clamped = BakeFunnelNoise(1000, std::numeric_limits<float>::infinity());
    EXPECT_EQ(clamped.width, kFunnelNoiseMaxPeriod * kFunnelNoiseTexelsPerCell);
    EXPECT_NEAR(mean(clamped), plain, 20.0);
}

}  // namespace
}  // namespace vc::render
