/*
 * Draws interface sprites into a small window, reads the pixels back and checks their coverage,
 * shape, tint and partial fills. A test builds draw commands with ImageCommand or Filled, and
 * DrawOver clears the window, draws them and returns the frame, which At reads with y counted from
 * the bottom. One test goes through a Canvas instead, so that the element's own fill is covered
 * too. The name and colour tests need no window. Most checks compare two frames or a frame with
 * its background, so no reference pictures are needed.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "RenderTestWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteArt.h"
#include "platform/render/UiRenderer.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/SpriteNames.h"
#include "platform/uikit/UiTestSupport.h"
#include "support/LogCapture.h"
#include "support/ShippedFont.h"

namespace vc::render {
namespace {

// Window, viewport, clip rect and canvas all use this size, so one interface unit is one pixel and
// rect coordinates can be used directly as pixel positions.
constexpr int kSize = 256;
// Background for the coverage checks: a pixel counts as drawn when it differs from this by more
// than 4 in some channel.
const glm::vec3 kGrey{0.3f, 0.3f, 0.35f};
// Over black, what is read back is the sprite's own light, so tints and brightness can be compared
// directly.
const glm::vec3 kBlack{0.0f, 0.0f, 0.0f};

// Every name the interface may ask for, written out here so that a missing one fails.
const char* const kRequiredSprites[] = {
    "rounded", "pill", "circle", "panel", "coin", "cashIcon", "rewardAdIcon", "ad", "radius", "speed", "income", "play",
    "replay", "star", "burst", "planet", "world0", "world1", "world2", "world3", "world4", "world5", "world6", "world7",
    "world8", "world9", "lock", "check", "trophy", "list", "missions", "bar_back", "bar_fill",
    // The achievement and mission lists: entry backgrounds and counter icons.
    "entryPlain", "entryReady", "voxels", "levels", "worlds", "taps", "upgrades", "people", "aliens", "cars", "trucks",
    "buses", "tractors", "flying", "airRush", "props", "animals", "rareItems", "wheel",
    // The boost options, the boosts and the wheel's frame.
    "autoClick", "boostEarnings", "boostSpeed", "boostGrowth", "wheelMarker"};

// Luminance is the plain sum of the channels, 0 to 765, not weighted for the eye. It serves only
// to tell lighter from darker.
struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
    int Luminance() const { return r + g + b; }
};

// The pixel at (x, y) counted from the bottom left, the interface's own space.
Pixel At(const Image& image, int x, int y) {
    // Image rows run from the top down, so y is turned over: in a 256 high image, y = 0 reads row
    // 255.
    const auto row = static_cast<std::size_t>(image.height - 1 - y);
    const auto i = (row * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// The largest difference in one channel, not a sum: (10, 20, 30) against (12, 20, 25) gives 5.
int Difference(Pixel a, Pixel b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Rounds to the nearest level, so 0.35 becomes 89. The driver may round a clear colour the other
// way, so checks against the background leave a small margin.
Pixel ToPixel(glm::vec3 color) {
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b)};
}

// The right and top edges are outside: a rect at 68 that is 120 wide holds pixels 68 to 187.
bool Inside(const uikit::Rect& rect, int x, int y) {
    return static_cast<float>(x) >= rect.x && static_cast<float>(x) < rect.xMax() && static_cast<float>(y) >= rect.y &&
           static_cast<float>(y) < rect.yMax();
}

// The clip rect is the whole window on purpose: clipping to the sprite's own rect would hide
// anything drawn past its edges.
uikit::DrawCommand ImageCommand(std::string sprite, uikit::Rect rect, glm::vec4 tint = glm::vec4(1.0f)) {
    uikit::DrawCommand command;
    command.kind = uikit::DrawKind::Image;
    command.image = std::move(sprite);
    command.rect = rect;
    command.clipRect = uikit::Rect{0, 0, kSize, kSize};
    command.color = tint;
    return command;
}

// A command for the left part of a sprite, as an Image filled part of the way makes it.
uikit::DrawCommand Filled(std::string sprite, uikit::Rect rect, float amount) {
    // The rect and the u range shrink by the same share, so the full size can still be worked out.
    // A 200 wide sprite at 0.3 becomes 60 wide with u up to 0.3, and 60 / 0.3 is 200 again.
    uikit::DrawCommand command = ImageCommand(std::move(sprite), rect);
    command.rect.width *= amount;
    command.uvMax.x = amount;
    return command;
}

class SpriteArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = test::OpenTestWindow(kSize, kSize, windowError_);
        // A machine without a GL context skips these tests, while a renderer that cannot be
        // created in a working context fails them.
        if (!window_) GTEST_SKIP() << "no " << GlApiName(test::TestGlApi()) << " GL context here: " << windowError_;
        std::string error;
        ui_ = UiRenderer::Create(error, ::vc::test::ShippedFontPath());
        ASSERT_TRUE(ui_) << error;
    }

    // Draws one frame from a clean background, so nothing from an earlier call shows through. The
    // pixels come from the back buffer, which is read before any swap.
    Image DrawOver(glm::vec3 background, const std::vector<uikit::DrawCommand>& commands) {
        glViewport(0, 0, kSize, kSize);
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ui_->Draw(commands, {kSize, kSize});
        return ReadBackBuffer({kSize, kSize});
    }

    std::string windowError_;
    // Declared before ui_ and so destroyed after it: the renderer goes while its GL context still
    // exists.
    std::unique_ptr<Window> window_;
    std::unique_ptr<UiRenderer> ui_;
};

TEST(SpriteArtNames, KnowsEveryNameTheInterfaceUsesAndNoOthers) {
    for (const char* name : kRequiredSprites) {
        EXPECT_TRUE(IsKnownSprite(name)) << name;
        EXPECT_NE(std::find(SpriteNames().begin(), SpriteNames().end(), name), SpriteNames().end()) << name;
    }
    // The loop proves that the required names are there; the equal count then leaves no room for
    // extra ones.
    EXPECT_EQ(SpriteNames().size(), std::size(kRequiredSprites));
    // Near misses: wrong case, a number past the last world, a missing number, a trailing space
    // and a mere prefix must not match.
    for (const char* name : {"", "Coin", "world10", "world", "coin ", "cash"})
        EXPECT_FALSE(IsKnownSprite(name)) << name;
}

// Layouts are checked against the toolkit's list: each name on it must have a drawing.
TEST(SpriteArtNames, DrawsExactlyTheSpritesTheToolkitAcceptsInLayouts) {
    // Checked in both directions, so a name added to one list alone fails whichever list it is.
    for (const std::string_view name : uikit::SpriteNames()) EXPECT_TRUE(IsKnownSprite(name)) << name;
    for (const std::string_view name : SpriteNames()) EXPECT_TRUE(uikit::IsKnownSprite(name)) << name;
    EXPECT_EQ(SpriteNames().size(), uikit::SpriteNames().size());
}

TEST(SpriteArtColor, PacksChannelsAndTreatsNaNAsZero) {
    // Red sits in the lowest byte and alpha in the highest, which puts the bytes in RGBA order in
    // memory on a little-endian machine.
    EXPECT_EQ(PackColor({1, 0, 0, 1}), 0xFF0000FFu);
    // Half opacity is 127.5 of 255 and rounds up to 0x80.
    EXPECT_EQ(PackColor({0, 0, 1, 0.5f}), 0x80FF0000u);
    // NaN becomes 0, 2 is cut to 1 and -1 is raised to 0, which leaves full green.
    EXPECT_EQ(PackColor({std::numeric_limits<float>::quiet_NaN(), 2.0f, -1.0f, 1.0f}), 0xFF00FF00u);
}

TEST_F(SpriteArtTest, EverySpriteDrawsInsideItsRectAndNothingOutside) {
    test::LogCapture log;
    // A square, a wide strip, a small icon and a large one, since a shape may fit one proportion
    // or size and spill out of another.
    const uikit::Rect rects[] = {{68, 68, 120, 120}, {20, 100, 216, 56}, {100, 30, 40, 40}, {10, 10, 200, 200}};
    const Pixel background = ToPixel(kGrey);
    for (const char* name : kRequiredSprites) {
        for (const uikit::Rect& rect : rects) {
            const Image frame = DrawOver(kGrey, {ImageCommand(name, rect)});
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    if (Difference(At(frame, x, y), background) <= 4) continue;
                    (Inside(rect, x, y) ? inside : outside)++;
                }
            }
            const float side = std::min(rect.width, rect.height);
            // The bar follows the shorter side, so an icon that stays square in a wide rect can
            // pass. In the 216 x 56 rect it must cover more than 188 pixels.
            EXPECT_GT(static_cast<float>(inside), 0.06f * side * side) << name << " in " << rect;
            // Not one pixel may spill, so soft edges and glows have to end within the rect as
            // well.
            EXPECT_EQ(outside, 0) << name << " in " << rect;
        }
    }
    // Known names are drawn, not warned about.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
    // This counter speaks for the last frame; the log above covers the whole loop.
    EXPECT_EQ(ui_->skippedLastFrame(), 0);
}

TEST_F(SpriteArtTest, SpritesAreShapedNotPlainRects) {
    // Where a plain rect would fill the corner, these leave it (rounded corners, round icons).
    for (const char* name : {"rounded", "pill", "circle", "panel", "coin", "star", "planet", "world4", "play",
                             "bar_back", "bar_fill", "check"}) {
        const uikit::Rect rect{68, 68, 120, 120};
        const Image frame = DrawOver(kGrey, {ImageCommand(name, rect)});
        EXPECT_LE(Difference(At(frame, 68, 68), ToPixel(kGrey)), 4) << name;
        // The opposite corner: 187 is the last pixel inside, 68 + 120 - 1.
        EXPECT_LE(Difference(At(frame, 187, 187), ToPixel(kGrey)), 4) << name;
    }
    // A button block is lighter at the top than at the bottom, with a darker lip along the bottom.
    const Image button = DrawOver(kBlack, {ImageCommand("rounded", {28, 88, 200, 80}, {0.2f, 0.6f, 1.0f, 1.0f})});
    // The block covers y = 88 to 167, so 160 is near its top and 89 is the second row from the
    // bottom.
    const Pixel top = At(button, 128, 160);
    const Pixel middle = At(button, 128, 128);
    const Pixel lip = At(button, 128, 89);
    // The shading down the face may be slight, but the lip has to stand out, hence the larger
    // margin below.
    EXPECT_GT(top.Luminance(), middle.Luminance() + 5);
    EXPECT_GT(middle.Luminance(), lip.Luminance() + 20);
    // A tinted block takes the tint's hue: blue strongest, then green, and red lowest.
    EXPECT_GT(middle.b, middle.g);
    EXPECT_GT(middle.g, middle.r);
}

TEST_F(SpriteArtTest, PartialFillRevealsTheLeftOfTheFullSizedSprite) {
    const uikit::Rect rect{28, 68, 200, 120};
    const Pixel background = ToPixel(kGrey);
    for (const char* name : {"coin", "bar_fill", "world3", "rewardAdIcon", "star", "rounded"}) {
        const Image full = DrawOver(kGrey, {ImageCommand(name, rect)});
        for (const float amount : {0.3f, 0.5f, 0.77f}) {
            const Image part = DrawOver(kGrey, {Filled(name, rect, amount)});
            // At 0.3 this is 28 + 200 * 0.3 = 88. Pixel centres within one pixel of it are not
            // judged, because the cut edge may be blended: columns up to 86 must match the full
            // sprite, and columns from 89 on must be background.
            const float boundary = rect.x + rect.width * amount;
            int same = 0;
            int differing = 0;
            int drawn = 0;
            int beyond = 0;
            for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.yMax()); ++y) {
                // The sweep covers the whole row, so it also catches drawing to the left of the
                // rect.
                for (int x = 0; x < kSize; ++x) {
                    const float centre = static_cast<float>(x) + 0.5f;
                    if (centre < boundary - 1.0f) {
                        (Difference(At(part, x, y), At(full, x, y)) <= 2 ? same : differing)++;
                        if (Difference(At(part, x, y), background) > 4) ++drawn;
                    } else if (centre > boundary + 1.0f) {
                        if (Difference(At(part, x, y), background) > 4) ++beyond;
                    }
                }
            }
            // The left part is the full sprite's left part, pixel for pixel: not squashed into it.
            EXPECT_EQ(differing, 0) << name << " filled " << amount;
            EXPECT_GT(same, 0) << name << " filled " << amount;
            // Two empty frames would match each other perfectly; this makes sure the visible part
            // holds some of the sprite.
            EXPECT_GT(drawn, 0) << name << " filled " << amount;
            EXPECT_EQ(beyond, 0) << name << " filled " << amount;
        }
    }
}

TEST_F(SpriteArtTest, AFillFromTheRightShowsTheRightPart) {
    const uikit::Rect rect{28, 68, 200, 120};
    const Image full = DrawOver(kGrey, {ImageCommand("world1", rect)});
    // The right half of the 200 wide sprite starts at 28 + 100 = 128, and its u range starts at
    // 0.5 to match. If the range were ignored, the whole sprite would be squeezed into the half.
    uikit::DrawCommand right = ImageCommand("world1", {128, 68, 100, 120});
    right.uvMin.x = 0.5f;
    const Image part = DrawOver(kGrey, {right});
    for (int y = 68; y < 188; y += 3) {
        for (int x = 28; x < 228; x += 3) {
            // Columns 127 and 128, on either side of the cut, are left out because the edge may be
            // blended there.
            if (x >= 129) {
                EXPECT_LE(Difference(At(part, x, y), At(full, x, y)), 2) << x << ", " << y;
            } else if (x < 127) {
                EXPECT_LE(Difference(At(part, x, y), ToPixel(kGrey)), 4) << x << ", " << y;
            }
        }
    }
}

TEST_F(SpriteArtTest, AFillingImageElementShowsItsSpritesLeftPart) {
    uikit::Canvas canvas(glm::vec2(kSize, kSize));
    // The screen is as large as the canvas, so the checks below can read pixels at canvas
    // positions.
    ASSERT_TRUE(canvas.SetScreenSize(kSize, kSize));
    // The canvas keeps the element and this is a reference to it, so changing the fill below
    // alters what the next draw shows.
    uikit::Image& icon = test::Place(canvas.AddChild<uikit::Image>("Icon", "coin"), 28, 28, 200, 200);
    const auto draw = [&] {
        glViewport(0, 0, kSize, kSize);
        glClearColor(kGrey.r, kGrey.g, kGrey.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ui_->Draw(canvas, {kSize, kSize});
        return ReadBackBuffer({kSize, kSize});
    };
    const Image full = draw();
    icon.SetFillAmount(0.5f);
    const Image half = draw();
    for (int y = 28; y < 228; y += 2) {
        // Half of 200 ends at x = 128. The two loops stop and start a little to either side of it.
        for (int x = 28; x < 127; x += 2) EXPECT_LE(Difference(At(half, x, y), At(full, x, y)), 2) << x << ", " << y;
        for (int x = 129; x < 228; x += 2) EXPECT_LE(Difference(At(half, x, y), ToPixel(kGrey)), 4) << x << ", " << y;
    }
}

TEST_F(SpriteArtTest, UnknownSpritesFallBackToTheirTintAndWarnOncePerName) {
    test::LogCapture log;
    // One missing name appears twice with different tints, to show that the warning goes by name
    // and not by command, while each rect still gets its own colour.
    const std::vector<uikit::DrawCommand> commands{ImageCommand("no_such_sprite", {20, 20, 60, 60}, {1, 0, 0, 1}),
                                                   ImageCommand("another_missing", {120, 20, 60, 60}, {0, 1, 0, 1}),
                                                   ImageCommand("no_such_sprite", {20, 120, 60, 60}, {0, 0, 1, 1}),
                                                   ImageCommand("coin", {120, 120, 60, 60})};
    Image frame;
    // Over three frames the repeated name is drawn six times, yet it may be reported only once.
    for (int i = 0; i < 3; ++i) frame = DrawOver(kGrey, commands);

    EXPECT_EQ(Difference(At(frame, 50, 50), {255, 0, 0}), 0);
    // A pixel next to the corner: the fallback has square corners, unlike the rounded sprites.
    EXPECT_EQ(Difference(At(frame, 21, 21), {255, 0, 0}), 0);
    EXPECT_EQ(Difference(At(frame, 150, 50), {0, 255, 0}), 0);
    EXPECT_EQ(Difference(At(frame, 50, 150), {0, 0, 255}), 0);
    // Past the right edge at 80, the background must be untouched.
    EXPECT_LE(Difference(At(frame, 85, 50), ToPixel(kGrey)), 4);

    // Counts warnings only. The callers pass the name with its quotes, so a longer name that
    // merely contains it does not match.
    const auto mentions = [&](const std::string& part) {
        return std::count_if(log.lines.begin(), log.lines.end(), [&](const engine::LogLine& line) {
            return line.type == engine::LogType::Warning && line.message.find(part) != std::string::npos;
        });
    };
    EXPECT_EQ(mentions("\"no_such_sprite\""), 1);
    EXPECT_EQ(mentions("\"another_missing\""), 1);
    // Two in total, so the known sprite in the same frames raised no warning.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                             "UI sprite \"no_such_sprite\" is unknown; it is drawn as a plain rectangle of its tint"));
}

TEST_F(SpriteArtTest, AGreyTintDarkensAndAColourTintColours) {
    const uikit::Rect rect{28, 28, 200, 200};
    for (const char* name : {"coin", "star", "world1", "rewardAdIcon", "planet", "rounded", "trophy", "burst"}) {
        const Image white = DrawOver(kBlack, {ImageCommand(name, rect)});
        const Image grey = DrawOver(kBlack, {ImageCommand(name, rect, {0.5f, 0.5f, 0.5f, 0.6f})});
        long whiteTotal = 0;
        long greyTotal = 0;
        int brighter = 0;
        for (int y = 28; y < 228; ++y) {
            for (int x = 28; x < 228; ++x) {
                const int w = At(white, x, y).Luminance();
                const int g = At(grey, x, y).Luminance();
                whiteTotal += w;
                greyTotal += g;
                // The margin of 3 on the summed channels allows one level of rounding in each.
                if (g > w + 3) ++brighter;
            }
        }
        EXPECT_GT(whiteTotal, 0) << name;
        EXPECT_EQ(brighter, 0) << name;
        // Half the colour at 60 % opacity is about 30 % of the light.
        EXPECT_LT(static_cast<double>(greyTotal), 0.4 * static_cast<double>(whiteTotal)) << name;
        EXPECT_GT(static_cast<double>(greyTotal), 0.2 * static_cast<double>(whiteTotal)) << name;
    }

    // A red tint leaves only red, whatever colours the sprite has.
    for (const char* name : {"rounded", "coin", "world1"}) {
        const Image red = DrawOver(kBlack, {ImageCommand(name, rect, {1, 0, 0, 1})});
        int reddish = 0;
        for (int y = 28; y < 228; y += 2) {
            for (int x = 28; x < 228; x += 2) {
                const Pixel p = At(red, x, y);
                // The tint has to reach highlights and fixed colours too; any part drawn without
                // it would show up here as green or blue.
                EXPECT_LE(std::max(p.g, p.b), 1) << name << " at " << x << ", " << y;
                if (p.r > 100) ++reddish;
            }
        }
        // The grid takes 100 x 100 samples, so at least a tenth of the rect must be clearly red. A
        // blank frame would pass the check above.
        EXPECT_GT(reddish, 1000) << name;
    }
}

TEST_F(SpriteArtTest, APlanetTakesItsTintAsItsColourAndWorldsDiffer) {
    const uikit::Rect rect{28, 28, 200, 200};
    const auto centre = [&](const char* name, glm::vec4 tint) {
        // Sampled slightly above the middle of the rect, which is at (128, 128).
        return At(DrawOver(kBlack, {ImageCommand(name, rect, tint)}), 128, 150);
    };
    // Untinted, a blue-green; tinted orange, orange; greyed out, a darker blue-green.
    const Pixel plain = centre("planet", glm::vec4(1.0f));
    EXPECT_GT(plain.g, plain.r + 40);
    EXPECT_GT(plain.b, plain.r + 20);
    const Pixel orange = centre("planet", {1.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_GT(orange.r, orange.g);
    EXPECT_LE(orange.b, 1);
    const Pixel greyed = centre("planet", {0.5f, 0.5f, 0.5f, 1.0f});
    // At full opacity a tint of 0.5 halves each channel; the margin covers rounding.
    EXPECT_NEAR(greyed.g, plain.g / 2, 3);
    EXPECT_NEAR(greyed.r, plain.r / 2, 3);

    // The ten world icons are ten different colours.
    std::vector<Pixel> worlds;
    for (int i = 0; i < 10; ++i) {
        const std::string name = "world" + std::to_string(i);
        const Image frame = DrawOver(kBlack, {ImageCommand(name, rect)});
        long r = 0;
        long g = 0;
        long b = 0;
        for (int y = 28; y < 228; y += 2) {
            for (int x = 28; x < 228; x += 2) {
                const Pixel p = At(frame, x, y);
                r += p.r;
                g += p.g;
                b += p.b;
            }
        }
        // Every second pixel of a 200 x 200 area makes 100 x 100 = 10000 samples. The mean
        // includes the black around the icon, which pulls the colours closer together, so the
        // margin below is small.
        worlds.push_back({static_cast<int>(r / 10000), static_cast<int>(g / 10000), static_cast<int>(b / 10000)});
    }
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        // Starting at i + 1 compares each pair once and no icon with itself.
        for (std::size_t j = i + 1; j < worlds.size(); ++j) {
            EXPECT_GT(Difference(worlds[i], worlds[j]), 6) << "world" << i << " and world" << j;
        }
    }
}

TEST_F(SpriteArtTest, FillsItCannotSizeAreSkipped) {
    // A full sprite's size is the rect's size divided by its uv range. Here that range is zero,
    // then negative (0.2 - 0.8), then not a number, and none of these gives a usable size.
    uikit::DrawCommand none = ImageCommand("coin", {20, 20, 60, 60});
    none.uvMin.x = 0.5f;
    none.uvMax.x = 0.5f;
    uikit::DrawCommand backwards = ImageCommand("coin", {20, 20, 60, 60});
    backwards.uvMin.x = 0.8f;
    backwards.uvMax.x = 0.2f;
    uikit::DrawCommand nan = ImageCommand("coin", {20, 20, 60, 60});
    // The bad value is in y while x is left alone, so checking the width only would not be enough.
    nan.uvMax.y = std::numeric_limits<float>::quiet_NaN();
    const Image frame = DrawOver(kGrey, {none, backwards, nan});
    EXPECT_EQ(ui_->skippedLastFrame(), 3);
    // (50, 50) is the middle of the rect the three commands share, so a sprite drawn in spite of
    // its range would show here.
    EXPECT_LE(Difference(At(frame, 50, 50), ToPixel(kGrey)), 4);
}

}  // namespace
}  // namespace vc::render
