/*
 * Draws the icon at each listed size and reads single pixels back to check the tile's outline,
 * then compares two colours in the 128 pixel picture. Both tests index the buffer row by row with
 * four bytes to a pixel.
 */
#include <gtest/gtest.h>

#include "icon/VortexIcon.h"

namespace vc::packaging {
namespace {

// Alpha is the last of a pixel's four bytes: at width 16, point (2, 1) reads byte (1 * 16 + 2) * 4
// + 3 = 75. The point must lie inside the image, as nothing here checks it.
std::uint8_t Alpha(const raster::Image& image, int x, int y) {
    return image
        .rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4 +
              3];
}

TEST(VortexIcon, EverySizeIsARoundedOpaqueTileOnTransparency) {
    for (const int size : kIconSizes) {
        const raster::Image icon = DrawVortexIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        // An assertion that ends the test, because the pixel reads below would run past a shorter
        // buffer.
        ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size * size * 4));
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
            EXPECT_EQ(Alpha(icon, x, y), 0) << size << " corner " << x << "," << y;
        }
        for (const auto& [x, y] : {std::pair{size / 2, size / 2}, {size / 2, 1}, {1, size / 2}}) {
            EXPECT_EQ(Alpha(icon, x, y), 255) << size << " inside " << x << "," << y;
        }
    }
}

TEST(VortexIcon, TheFunnelStandsOutOfTheSky) {
    // The middle of the picture is the grey funnel, not the blue of the sky beside it.
    const raster::Image icon = DrawVortexIcon(128);
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 128 + static_cast<std::size_t>(x)) * 4;
        return std::array<int, 3>{icon.rgba[i], icon.rgba[i + 1], icon.rgba[i + 2]};
    };
    const auto funnel = at(64, 40);
    const auto sky = at(6, 40);
    EXPECT_GT(sky[2] - sky[0], 60) << "the sky is blue";
    EXPECT_LT(std::abs(funnel[2] - funnel[0]), 50) << "the funnel is grey";
}

}  // namespace
}  // namespace vc::packaging
