/*
 * Checks interface drawing by rendering into a 200 by 300 window and reading the pixels back,
 * apart from one test that only exercises the layout arithmetic and needs no window. The drawing
 * tests follow one order: open the window, create a UiRenderer, clear to blue, draw a canvas or a
 * list of commands, then read the back buffer. Probes use bottom-up coordinates, either sampling
 * single pixels against an expected colour or collecting the matching pixels in a box to measure
 * where text landed. Blue stands for untouched frame, so shapes and text use other colours.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "RenderTestWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiRenderer.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/UiTestSupport.h"
#include "support/LogCapture.h"
#include "support/ShippedFont.h"
#include "support/TempFolder.h"

namespace vc::render {
namespace {

using test::Place;

constexpr int kWidth = 200;
constexpr int kHeight = 300;
// Text is found by its low blue channel, so a clear colour with less blue would weaken the text
// probes as well as the checks for untouched frame.
const glm::vec3 kClear{0.0f, 0.0f, 1.0f};

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The pixel at (x, y) counted from the bottom left, the interface's own space.
Pixel At(const Image& image, int x, int y) {
    // The image stores its top row first, so y is turned over: in a 300-high image y = 5 reads row
    // 294. Nothing is range-checked here, so callers must keep x and y inside the image.
    const auto row = static_cast<std::size_t>(image.height - 1 - y);
    const auto i = (row * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

::testing::AssertionResult Near(Pixel actual, glm::vec3 expected, int tolerance = 3) {
    // Rounding to the nearest step turns 0.5 into 128 (127.5 rounds away from zero), so with the
    // default tolerance a half-blended channel passes from 125 to 131. That leaves room for
    // rounding in the blend.
    const auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    const Pixel e{channel(expected.r), channel(expected.g), channel(expected.b)};
    if (std::abs(actual.r - e.r) <= tolerance && std::abs(actual.g - e.g) <= tolerance &&
        std::abs(actual.b - e.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << "), expected (" << e.r << ", " << e.g << ", " << e.b << ")";
}

// Pixels in a bottom-up box that pass a test, and the box around them.
struct Found {
    // The extremes start inverted so that the first match sets all four. With no match they stay
    // that way, and maxX - minX would overflow an int, so tests assert on count before they use
    // the box.
    int count = 0;
    int minX = INT_MAX;
    int maxX = INT_MIN;
    int minY = INT_MAX;
    int maxY = INT_MIN;
    // Both ends are included, so pixels 40 to 159 have their centre at 99.5, and maxX - minX is
    // one less than the width in pixels.
    float CenterX() const { return static_cast<float>(minX + maxX) * 0.5f; }
    float CenterY() const { return static_cast<float>(minY + maxY) * 0.5f; }
};

template <class Test>
Found FindPixels(const Image& image, uikit::Rect box, Test test) {
    Found found;
    // The upper edges are excluded, so a box at 40 with width 120 visits x from 40 to 159. The box
    // must lie within the image, because At does not clip it.
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x) {
            if (!test(At(image, x, y))) continue;
            ++found.count;
            found.minX = std::min(found.minX, x);
            found.maxX = std::max(found.maxX, x);
            found.minY = std::min(found.minY, y);
            found.maxY = std::max(found.maxY, y);
        }
    }
    return found;
}

// The limits leave room for smoothed glyph edges while still rejecting the plain red, green, white
// and blue used as backgrounds. With a plain linear blend over blue, a yellow edge pixel counts
// from about 61% coverage, where blue drops below 100.
bool IsYellowish(Pixel p) { return p.r > 128 && p.g > 128 && p.b < 100; }

void ClearFrame() {
    // The viewport is set again for each frame, so probes stay in window pixels whatever was drawn
    // before. The depth clear uses the current clear depth, which one test changes and has to put
    // back.
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(kClear.r, kClear.g, kClear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

uikit::DrawCommand RectCommand(uikit::Rect rect, glm::vec4 color) {
    uikit::DrawCommand command;
    command.kind = uikit::DrawKind::FilledRect;
    command.rect = rect;
    // The clip covers the whole frame, so the rect shows in full unless a test narrows the clip
    // afterwards.
    command.clipRect = uikit::Rect{0, 0, kWidth, kHeight};
    command.color = color;
    return command;
}

uikit::DrawCommand TextCommand(uikit::Rect rect, std::string text, float size, uikit::TextAlignment alignment) {
    uikit::DrawCommand command;
    command.kind = uikit::DrawKind::Text;
    command.rect = rect;
    command.clipRect = uikit::Rect{0, 0, kWidth, kHeight};
    // The colour has to satisfy IsYellowish, since that is how the tests find glyphs.
    command.color = glm::vec4(1, 1, 0, 1);
    command.text = std::move(text);
    command.fontSize = size;
    command.alignment = alignment;
    return command;
}

TEST(UiRendererLayout, FlipsToTopDownAndAlignsBlocks) {
    // The flip measures from the other edge to the rect's far side: 300 - 20 - 40 = 240. x and the
    // size stay the same, and a rect filling the screen maps onto itself.
    EXPECT_TRUE(test::RectNear(FlipToTopDown({10, 20, 30, 40}, 300), {10, 240, 30, 40}));
    EXPECT_TRUE(test::RectNear(FlipToTopDown({0, 0, 200, 300}, 300), {0, 0, 200, 300}));

    struct Case {
        uikit::TextAlignment alignment;
        glm::vec2 expected;
    };
    // Here y grows downward, so Upper keeps the rect's own y of 20. The free space is 100 - 40 =
    // 60 across and 50 - 10 = 40 down: centring adds half of it (x 40, y 40) and right or lower
    // alignment adds all of it (x 70, y 60).
    const uikit::Rect rect{10, 20, 100, 50};
    const glm::vec2 text{40, 10};
    for (const Case c :
         {Case{uikit::TextAlignment::UpperLeft, {10, 20}}, Case{uikit::TextAlignment::UpperCenter, {40, 20}},
          Case{uikit::TextAlignment::UpperRight, {70, 20}}, Case{uikit::TextAlignment::MiddleLeft, {10, 40}},
          Case{uikit::TextAlignment::MiddleCenter, {40, 40}}, Case{uikit::TextAlignment::MiddleRight, {70, 40}},
          Case{uikit::TextAlignment::LowerLeft, {10, 60}}, Case{uikit::TextAlignment::LowerCenter, {40, 60}},
          Case{uikit::TextAlignment::LowerRight, {70, 60}}}) {
        const glm::vec2 origin = AlignTextBlock(rect, text, c.alignment);
        // The alignment's number goes into the message because the loop runs nine cases through
        // the same two checks.
        EXPECT_FLOAT_EQ(origin.x, c.expected.x) << static_cast<int>(c.alignment);
        EXPECT_FLOAT_EQ(origin.y, c.expected.y) << static_cast<int>(c.alignment);
    }
    // Text wider than its rect overhangs both sides evenly when centred.
    EXPECT_FLOAT_EQ(AlignTextBlock(rect, {140, 10}, uikit::TextAlignment::MiddleCenter).x, -10.0f);
}

TEST(UiRenderer, DrawsAPanelAndALabelledButtonOverTheFrame) {
    // The window has to come before the renderer, because GL calls need a current context.
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, kWidth, kHeight);
    // The probes below treat one layout unit as one pixel, which would not hold if the drawable
    // were larger than the size asked for.
    ASSERT_EQ(window->DrawableSize(), glm::ivec2(kWidth, kHeight));
    std::string error;
    auto ui = UiRenderer::Create(error, ::vc::test::ShippedFontPath());
    ASSERT_TRUE(ui) << error;
    EXPECT_TRUE(ui->usesTrueTypeFont());

    uikit::Canvas canvas(glm::vec2(kWidth, kHeight));
    ASSERT_TRUE(canvas.SetScreenSize(kWidth, kHeight));
    uikit::Panel& panel = Place(canvas.AddChild<uikit::Panel>("Panel"), 20, 20, 160, 260);
    panel.backgroundColor = glm::vec4(0, 1, 0, 1);
    // The position is relative to the panel, so the button starts at 20 + 20 = 40 across and 20 +
    // 150 = 170 up.
    uikit::Button& button = Place(panel.AddChild<uikit::Button>("Play", "PLAY"), 20, 150, 120, 60);
    button.normalColor = glm::vec4(1, 0, 0, 1);
    button.label().color = glm::vec4(1, 1, 0, 1);
    button.label().fontSize = 28;

    ClearFrame();
    ui->Draw(canvas, window->DrawableSize());
    const Image image = ReadBackBuffer({kWidth, kHeight});
    // Checked after the read-back, so an error raised by either the drawing or the reading shows
    // up here.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The frame outside the panel is untouched; the panel below the button is green.
    EXPECT_TRUE(Near(At(image, 5, 5), kClear));
    EXPECT_TRUE(Near(At(image, 195, 295), kClear));
    EXPECT_TRUE(Near(At(image, 100, 80), {0, 1, 0}));
    // The button (screen 40..160 x 170..230) is red where the label leaves it alone.
    EXPECT_TRUE(Near(At(image, 43, 173), {1, 0, 0}));
    // Like the probe before it, this sits about three pixels inside a corner, clear of the centred
    // label. The next one, at x = 38, is two pixels left of the button's edge, so together they
    // pin that edge closely.
    EXPECT_TRUE(Near(At(image, 157, 227), {1, 0, 0}));
    EXPECT_TRUE(Near(At(image, 38, 200), {0, 1, 0}));

    // The label's glyphs sit inside the button, centred both ways, at about the asked size.
    const Found label = FindPixels(image, {40, 170, 120, 60}, IsYellowish);
    ASSERT_GT(label.count, 40);
    // The expected centre is the button's own: 40 + 120 / 2 = 100 and 170 + 60 / 2 = 200. The
    // margins allow for glyphs not filling their line box evenly.
    EXPECT_NEAR(label.CenterX(), 100.0f, 4.0f);
    EXPECT_NEAR(label.CenterY(), 200.0f, 5.0f);
    EXPECT_GT(label.maxY - label.minY, 12);
    EXPECT_LT(label.maxY - label.minY, 30);
    // This catches a label drawn upside down in the frame: mirrored, its centre would fall near y
    // = 100 instead of 200.
    EXPECT_EQ(FindPixels(image, {0, 0, kWidth, 170}, IsYellowish).count, 0);
    EXPECT_EQ(ui->skippedLastFrame(), 0);
}

TEST(UiRenderer, BlendsClipsAndIgnoresDepth) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, kWidth, kHeight);
    std::string error;
    auto ui = UiRenderer::Create(error, ::vc::test::ShippedFontPath());
    ASSERT_TRUE(ui) << error;

    struct Case {
        const char* name;
        uikit::DrawCommand command;
        glm::ivec2 inside;
        glm::vec3 insideColor;
        glm::ivec2 outside;
    };
    // Half of red over the blue clear leaves half of each, hence the expected (0.5, 0, 0.5).
    uikit::DrawCommand half = RectCommand({0, 0, 100, 100}, {1, 0, 0, 0.5f});
    uikit::DrawCommand clipped = RectCommand({0, 0, 200, 100}, {0, 1, 0, 1});
    // The rect spans x 0 to 200 but the clip keeps only 50 to 100, so x = 75 must be green while x
    // = 25, though inside the rect, stays clear.
    clipped.clipRect = {50, 0, 50, 300};
    uikit::DrawCommand image = RectCommand({150, 250, 50, 50}, {1, 1, 1, 1});
    image.kind = uikit::DrawKind::Image;
    image.image = "cash";
    const Case cases[] = {
        {"opaque rect near the top", RectCommand({0, 200, 200, 100}, {1, 1, 1, 1}), {100, 290}, {1, 1, 1}, {100, 190}},
        {"half-transparent red over blue", half, {50, 50}, {0.5f, 0, 0.5f}, {150, 50}},
        {"clipped to a band", clipped, {75, 50}, {0, 1, 0}, {25, 50}},
        {"unknown sprite as its tint", image, {175, 275}, {1, 1, 1}, {140, 275}},
    };
    // Every case starts from a fresh clear, so its outside probe cannot be upset by what an
    // earlier case drew.
    for (const Case& c : cases) {
        ClearFrame();
        // A depth test would reject everything against a depth of 0; the interface must not use one.
        glClearDepthf(0.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Enabled by the caller on purpose: Draw has to work despite it and still leave it
        // enabled, which the check after the call confirms.
        glEnable(GL_DEPTH_TEST);
        ui->Draw(std::vector<uikit::DrawCommand>{c.command}, {kWidth, kHeight});
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << c.name << ": the caller's GL state is put back";
        glDisable(GL_DEPTH_TEST);
        // The clear depth is lasting GL state and ClearFrame clears depth too, so it goes back to
        // 1 before the next case.
        glClearDepthf(1.0f);
        const Image frame = ReadBackBuffer({kWidth, kHeight});
        EXPECT_TRUE(Near(At(frame, c.inside.x, c.inside.y), c.insideColor)) << c.name;
        EXPECT_TRUE(Near(At(frame, c.outside.x, c.outside.y), kClear)) << c.name;
    }
}

TEST(UiRenderer, AlignsTextInItsRect) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, kWidth, kHeight);
    std::string error;
    auto ui = UiRenderer::Create(error, ::vc::test::ShippedFontPath());
    ASSERT_TRUE(ui) << error;

    struct Case {
        uikit::TextAlignment alignment;
        // Where in the rect (fractions, bottom-up) the glyphs' box centre must fall.
        glm::vec2 fraction;
    };
    const uikit::Rect rect{0, 0, kWidth, kHeight};
    for (const Case c :
         {Case{uikit::TextAlignment::UpperLeft, {0.0f, 1.0f}}, Case{uikit::TextAlignment::MiddleCenter, {0.5f, 0.5f}},
          Case{uikit::TextAlignment::LowerRight, {1.0f, 0.0f}}, Case{uikit::TextAlignment::MiddleLeft, {0.0f, 0.5f}}}) {
        ClearFrame();
        // HIH reads the same in both directions and has no descenders, so the centre of its
        // visible pixels should lie close to the centre of the text block.
        ui->Draw({TextCommand(rect, "HIH", 40, c.alignment)}, {kWidth, kHeight});
        const Found text = FindPixels(ReadBackBuffer({kWidth, kHeight}), rect, IsYellowish);
        ASSERT_GT(text.count, 50) << static_cast<int>(c.alignment);
        // The measured width gives the expected centre: the fraction slides it from width / 2 at
        // the left edge to kWidth - width / 2 at the right. A text 80 pixels wide would centre at
        // 40, 100 or 160.
        const float width = static_cast<float>(text.maxX - text.minX);
        const float height = static_cast<float>(text.maxY - text.minY);
        // The glyph box lies inside a line box of about its size, so allow a font's side bearings and leading.
        const float expectedX = c.fraction.x * (kWidth - width) + width * 0.5f;
        // Vertically the font size of 40 stands in for the line box, so fractions 0, 0.5 and 1
        // expect centres at 20, 150 and 280.
        const float expectedY = c.fraction.y * (kHeight - 40.0f) + 20.0f;
        EXPECT_NEAR(text.CenterX(), expectedX, 6.0f) << static_cast<int>(c.alignment);
        EXPECT_NEAR(text.CenterY(), expectedY, 8.0f) << static_cast<int>(c.alignment);
        EXPECT_GT(height, 20.0f);
    }

    // Two lines are stacked, each centred on its own.
    ClearFrame();
    ui->Draw({TextCommand(rect, "HH\nHHHH", 40, uikit::TextAlignment::MiddleCenter)}, {kWidth, kHeight});
    const Image frame = ReadBackBuffer({kWidth, kHeight});
    // The block is centred on y = 150, so splitting the frame there puts one line in each half.
    // The first line must be the upper one, as y grows upward here.
    const Found upper = FindPixels(frame, {0, 150, kWidth, 150}, IsYellowish);
    const Found lower = FindPixels(frame, {0, 0, kWidth, 150}, IsYellowish);
    ASSERT_GT(upper.count, 20);
    ASSERT_GT(lower.count, 20);
    EXPECT_NEAR(upper.CenterX(), 100.0f, 4.0f);
    EXPECT_NEAR(lower.CenterX(), 100.0f, 4.0f);
    // Four letters should span about twice as far as two. Asking for more than one and a half
    // times proves that the longer line is the lower one without depending on exact glyph spacing.
    EXPECT_GT(lower.maxX - lower.minX, (upper.maxX - upper.minX) * 3 / 2);
}

TEST(UiRenderer, OutlinesTextInItsOutlineColour) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, kWidth, kHeight);
    std::string error;
    auto ui = UiRenderer::Create(error, ::vc::test::ShippedFontPath());
    ASSERT_TRUE(ui) << error;

    const uikit::Rect rect{0, 100, kWidth, 100};
    const auto isRed = [](Pixel p) { return p.r > 150 && p.g < 90 && p.b < 90; };
    // Only the outline colour differs between calls, so the resulting images can be compared pixel
    // by pixel.
    const auto draw = [&](glm::vec4 outline) {
        uikit::DrawCommand command = TextCommand(rect, "HIH", 40, uikit::TextAlignment::MiddleCenter);
        command.outlineColor = outline;
        ClearFrame();
        ui->Draw({command}, {kWidth, kHeight});
        return ReadBackBuffer({kWidth, kHeight});
    };

    const Image plain = draw({0, 0, 0, 0});
    // A red outline with zero alpha must leave no red, just like the colour that is zero
    // throughout.
    const Image invisible = draw({1, 0, 0, 0});
    const Image outlined = draw({1, 0, 0, 1});
    const uikit::Rect everywhere{0, 0, kWidth, kHeight};
    EXPECT_EQ(FindPixels(plain, everywhere, isRed).count, 0);
    EXPECT_EQ(FindPixels(invisible, everywhere, isRed).count, 0);

    const Found glyphs = FindPixels(plain, everywhere, IsYellowish);
    const Found outline = FindPixels(outlined, everywhere, isRed);
    const Found onTop = FindPixels(outlined, everywhere, IsYellowish);
    ASSERT_GT(glyphs.count, 100);
    // The glyphs still show, drawn over their outline, and the outline rims them on every side
    // by about its offset (2 px at this size).
    EXPECT_GT(onTop.count, glyphs.count * 7 / 10);
    ASSERT_GT(outline.count, 100);
    // The outline must pass the plain glyphs on all four sides, and the checks on x also cap it at
    // 4 pixels. If the glyphs started at x = 60, the outline would have to start between 56 and
    // 59.
    EXPECT_LT(outline.minX, glyphs.minX);
    EXPECT_GT(outline.maxX, glyphs.maxX);
    EXPECT_LT(outline.minY, glyphs.minY);
    EXPECT_GT(outline.maxY, glyphs.maxY);
    EXPECT_GE(outline.minX, glyphs.minX - 4);
    EXPECT_LE(outline.maxX, glyphs.maxX + 4);
    // Every outline pixel hugs a glyph: a glyph pixel lies within a few pixels of it.
    int stray = 0;
    for (int y = outline.minY; y <= outline.maxY; ++y) {
        for (int x = outline.minX; x <= outline.maxX; ++x) {
            if (!isRed(At(outlined, x, y))) continue;
            // A 9 by 9 box reaches 4 pixels each way from the red pixel. It is cut to the frame
            // because FindPixels would otherwise read outside the image near an edge. The search
            // uses the plain image, where the outline cannot hide a glyph.
            const uikit::Rect near{static_cast<float>(x - 4), static_cast<float>(y - 4), 9, 9};
            if (FindPixels(plain, uikit::Intersect(near, everywhere), IsYellowish).count == 0) ++stray;
        }
    }
    EXPECT_EQ(stray, 0);

    // A fading label takes its outline with it.
    uikit::DrawCommand faded = TextCommand(rect, "HIH", 40, uikit::TextAlignment::MiddleCenter);
    // The outline keeps an alpha of 1, so it can only vanish if the text's own alpha is applied to
    // it as well.
    faded.color.a = 0.0f;
    faded.outlineColor = {1, 0, 0, 1};
    ClearFrame();
    ui->Draw({faded}, {kWidth, kHeight});
    EXPECT_EQ(FindPixels(ReadBackBuffer({kWidth, kHeight}), everywhere, isRed).count, 0);
}

TEST(UiRenderer, SkipsCommandsItCannotPlace) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, kWidth, kHeight);
    std::string error;
    auto ui = UiRenderer::Create(error, ::vc::test::ShippedFontPath());
    ASSERT_TRUE(ui) << error;

    uikit::DrawCommand outsideClip = RectCommand({0, 0, 50, 50}, {1, 1, 1, 1});
    // The clip starts at 100 while the rect ends at 50, so they share no pixel.
    outsideClip.clipRect = {100, 100, 50, 50};
    uikit::DrawCommand emptyClip = RectCommand({0, 0, 50, 50}, {1, 1, 1, 1});
    emptyClip.clipRect = {0, 0, 0, 0};
    uikit::DrawCommand notFinite = RectCommand({0, 0, 50, 50}, {1, 1, 1, 1});
    notFinite.rect.width = std::numeric_limits<float>::quiet_NaN();
    // A bad colour is treated differently from a bad rect: the command still draws, and its
    // position is sound.
    uikit::DrawCommand nanColor = RectCommand({0, 0, 50, 50}, {std::numeric_limits<float>::quiet_NaN(), 1, 1, 1});
    const std::vector<uikit::DrawCommand> commands{
        outsideClip,
        emptyClip,
        notFinite,
        TextCommand({0, 0, 50, 50}, "", 20, uikit::TextAlignment::MiddleCenter),
        TextCommand({0, 0, 50, 50}, "zero", 0, uikit::TextAlignment::MiddleCenter),
        nanColor};

    ClearFrame();
    ui->Draw(commands, {kWidth, kHeight});
    // Six commands go in and only the one with the NaN colour is drawn, which leaves five skipped.
    EXPECT_EQ(ui->skippedLastFrame(), 5);
    const Image frame = ReadBackBuffer({kWidth, kHeight});
    // Only the rect with a NaN channel draws, that channel as 0.
    EXPECT_TRUE(Near(At(frame, 25, 25), {0, 1, 1}));
    // This point lies inside the clip of the first command but outside its rect, so it would show
    // a clip area that was wrongly filled.
    EXPECT_TRUE(Near(At(frame, 125, 125), kClear));

    // A drawable of no size draws nothing and touches nothing.
    ui->Draw(commands, {0, kHeight});
    // Here even the drawable command counts as skipped, so the total is all six.
    EXPECT_EQ(ui->skippedLastFrame(), static_cast<int>(commands.size()));
}

// A frame of more vertices than 16-bit indices reach: the rects past the 65,536th vertex still
// land where they belong, in their own colours, and nothing raises a GL error.
TEST(UiRenderer, AnInterfaceOfMoreThanSixtyFourThousandVerticesDrawsWhole) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, kWidth, kHeight);
    std::string error;
    auto ui = UiRenderer::Create(error, ::vc::test::ShippedFontPath());
    ASSERT_TRUE(ui) << error;
    // A 100 x 150 grid of 2 x 2 rects, four vertices each: 60,000 vertices, drawn twice over,
    // red first, then green for the upper half of the rows.
    std::vector<uikit::DrawCommand> commands;
    // The second pass adds 75 rows of 100 rects, or 30,000 vertices, for 90,000 in all. Vertex
    // 65,536 belongs to the 1,385th green rect, in row 88, so the rows above that lie wholly past
    // the 16-bit range.
    for (const bool second : {false, true}) {
        for (int row = second ? 75 : 0; row < 150; ++row) {
            for (int column = 0; column < 100; ++column) {
                const glm::vec4 colour = second ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1);
                commands.push_back(
                    RectCommand({static_cast<float>(column * 2), static_cast<float>(row * 2), 2, 2}, colour));
            }
        }
    }
    ClearFrame();
    ui->Draw(commands, {kWidth, kHeight});
    const Image image = ReadBackBuffer({kWidth, kHeight});
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Guards the test itself: if fewer vertices were sent, the colour checks could pass without
    // crossing the limit.
    EXPECT_GT(ui->verticesLastFrame(), 65536);
    // Rows are two pixels high, so y = 149 is the last red row and y = 151 the first green one.
    // Green there also shows that later commands cover earlier ones. y = 298 falls in row 149,
    // past the limit.
    for (const int x : {1, 99, 199}) {
        EXPECT_TRUE(Near(At(image, x, 1), {1, 0, 0})) << x;
        EXPECT_TRUE(Near(At(image, x, 149), {1, 0, 0})) << x;
        EXPECT_TRUE(Near(At(image, x, 151), {0, 1, 0})) << x;
        EXPECT_TRUE(Near(At(image, x, 298), {0, 1, 0})) << x;
    }
}

TEST(UiRenderer, FallsBackToTheBuiltInFontWithAWarning) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, kWidth, kHeight);
    test::TempFolder folder;
    const std::filesystem::path garbage = folder.path() / "garbage.ttf";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the renderer tries to read it.
    std::ofstream(garbage, std::ios::binary) << "this is no font, only some words to fill the file";

    // The two paths fail differently: one file cannot be opened, the other opens but holds no
    // font.
    for (const std::filesystem::path& path : {folder.path() / "missing.ttf", garbage}) {
        // The capture starts before Create so that it sees the warning, and a new one for each
        // path keeps the first warning from satisfying the second check.
        test::LogCapture log;
        std::string error;
        auto ui = UiRenderer::Create(error, path);
        // An unusable font does not make creation fail; it only changes which font is used.
        ASSERT_TRUE(ui) << error;
        EXPECT_FALSE(ui->usesTrueTypeFont()) << path;
        EXPECT_TRUE(log.Mentions(engine::LogType::Warning, "UI font " + path.string())) << path;

        ClearFrame();
        ui->Draw({TextCommand({0, 0, kWidth, kHeight}, "FALLBACK", 26, uikit::TextAlignment::MiddleCenter)},
                 {kWidth, kHeight});
        const Found text = FindPixels(ReadBackBuffer({kWidth, kHeight}), {0, 0, kWidth, kHeight}, IsYellowish);
        ASSERT_GT(text.count, 30) << path;
        EXPECT_NEAR(text.CenterX(), 100.0f, 6.0f) << path;
    }
}

TEST(UiRenderer, RenderersKeepTheirOwnFontsAndFrames) {
    VC_OPEN_TEST_WINDOW_OR_SKIP(window, kWidth, kHeight);
    std::string error;
    auto dejaVu = UiRenderer::Create(error, ::vc::test::ShippedFontPath());
    ASSERT_TRUE(dejaVu) << error;
    auto fallback = UiRenderer::Create(error, "/nonexistent/font.ttf");
    ASSERT_TRUE(fallback) << error;
    EXPECT_TRUE(dejaVu->usesTrueTypeFont());
    EXPECT_FALSE(fallback->usesTrueTypeFont());

    const auto drawWith = [](UiRenderer& ui) {
        ClearFrame();
        ui.Draw({RectCommand({0, 0, 100, 300}, {1, 0, 0, 1}),
                 TextCommand({100, 0, 100, 300}, "HIH", 30, uikit::TextAlignment::MiddleCenter)},
                {kWidth, kHeight});
        return ReadBackBuffer({kWidth, kHeight});
    };
    // Interleaved frames: each renderer's frame holds only its own commands.
    for (int round = 0; round < 2; ++round) {
        for (UiRenderer* ui : {dejaVu.get(), fallback.get()}) {
            const Image frame = drawWith(*ui);
            EXPECT_TRUE(Near(At(frame, 50, 150), {1, 0, 0}));
            EXPECT_GT(FindPixels(frame, {100, 0, 100, 300}, IsYellowish).count, 20);
        }
    }
    // Destroying one renderer must leave the other able to draw both rects and text, which would
    // fail if they shared GL objects that the first one deletes.
    fallback.reset();
    const Image frame = drawWith(*dejaVu);
    EXPECT_TRUE(Near(At(frame, 50, 150), {1, 0, 0}));
    EXPECT_GT(FindPixels(frame, {100, 0, 100, 300}, IsYellowish).count, 20);
}

}  // namespace
}  // namespace vc::render
