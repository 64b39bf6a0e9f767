#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/raster/Canvas.h"

namespace vc::raster {
namespace {

constexpr Colour kWhite = Hex(0xffffff);
constexpr Colour kRed = Hex(0xff0000);

Colour At(const Canvas& canvas, int x, int y) {
    const auto& rgba = canvas.Picture().rgba;
    const auto i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width()) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// How much red has been painted, in whole pixels' worth.
double RedCoverage(const Canvas& canvas) {
    double covered = 0.0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) covered += (255.0 - At(canvas, x, y).g) / 255.0;
    return covered;
}

TEST(Canvas, FillsBlendsAndDropsWhatFallsOutside) {
    Canvas canvas(20, 10, kWhite);
    ASSERT_EQ(canvas.Picture().rgba.size(), 20u * 10u * 4u);
    EXPECT_EQ(At(canvas, 19, 9), kWhite);
    // Half over the right edge and above the top: only the inside is painted.
    canvas.FillRect(15, -5, 10, 8, kRed);
    EXPECT_EQ(At(canvas, 19, 2), kRed);
    EXPECT_EQ(At(canvas, 14, 2), kWhite);
    EXPECT_EQ(At(canvas, 19, 3), kWhite);
    // Half-transparent black over white is mid grey.
    canvas.FillRect(0, 0, 2, 2, Hex(0x000000, 128));
    EXPECT_NEAR(At(canvas, 1, 1).r, 127, 1);
    EXPECT_EQ(At(canvas, 1, 1).a, 255);
    // Shapes wholly outside do nothing, and nothing is written past the pixels (the sanitizers watch).
    canvas.FillRect(-50, -50, 10, 10, kRed);
    canvas.Line({-30.0f, -30.0f}, {-10.0f, 40.0f}, 3.0f, kRed);
    canvas.FillCircle({100.0f, 5.0f}, 4.0f, kRed);
    canvas.Blend(20, 0, kRed);
    canvas.Blend(-1, 3, kRed);
    EXPECT_NEAR(RedCoverage(canvas), 5.0 * 3.0 + 4.0 * 0.5, 0.1);
}

TEST(Canvas, ShapesCoverTheirArea) {
    struct Case {
        const char* what;
        void (*paint)(Canvas&);
        double area;
    };
    const std::array<Case, 4> cases = {{
        {"a 2 px line 30 px long",
         [](Canvas& c) {
             c.Line({10.0f, 20.0f}, {40.0f, 20.0f}, 2.0f, kRed);
         },
         2.0 * 31.0},
        {"a slanted line",
         [](Canvas& c) {
             c.Line({5.0f, 5.0f}, {35.0f, 45.0f}, 2.0f, kRed);
         },
         2.0 * 51.0},
        {"a circle of radius 6",
         [](Canvas& c) {
             c.FillCircle({25.0f, 25.0f}, 6.0f, kRed);
         },
         M_PI * 36.0},
        {"a triangle",
         [](Canvas& c) {
             const std::array<glm::vec2, 3> corners = {glm::vec2(10, 10), glm::vec2(30, 10), glm::vec2(10, 30)};
             c.FillConvex(corners, kRed);
         },
         200.0},
    }};
    for (const Case& c : cases) {
        Canvas canvas(50, 50, kWhite);
        c.paint(canvas);
        EXPECT_NEAR(RedCoverage(canvas), c.area, c.area * 0.06) << c.what;
    }
    // A line is painted along itself and nowhere far from it.
    Canvas canvas(50, 50, kWhite);
    canvas.Line({10.0f, 20.0f}, {40.0f, 20.0f}, 2.0f, kRed);
    EXPECT_EQ(At(canvas, 25, 19), kRed);
    EXPECT_EQ(At(canvas, 25, 20), kRed);
    EXPECT_EQ(At(canvas, 25, 23), kWhite);
    EXPECT_EQ(At(canvas, 45, 20), kWhite);
}

TEST(Canvas, HatchingLeavesStripesOfBothColours) {
    Canvas canvas(30, 12, kWhite);
    canvas.HatchRect(0, 0, 30, 12, 6, 3, kRed);
    EXPECT_NEAR(RedCoverage(canvas), 30.0 * 12.0 / 2.0, 12.0);
    // Along any row the colour changes every three pixels.
    for (int x = 0; x < 24; ++x) EXPECT_EQ(At(canvas, x, 5) == kRed, (x + 5) % 6 < 3) << x;
    canvas.StrokeRect(0, 0, 30, 12, 1, Hex(0x0000ff));
    EXPECT_EQ(At(canvas, 0, 6), Hex(0x0000ff));
    EXPECT_EQ(At(canvas, 29, 11), Hex(0x0000ff));
}

}  // namespace
}  // namespace vc::raster
