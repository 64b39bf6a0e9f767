/*
 * Checks the flat list of draw commands that a canvas collects from its element tree: their order,
 * which elements are left out, and the colours, rects and clip rects they carry. Tests build a
 * canvas, set up elements and collect; after a change they collect again, since a list already
 * taken shows only the state at that time. Order is compared through short descriptions, places
 * through rects in screen pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/uikit/Button.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/ScrollList.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/UiTestSupport.h"

namespace vc::uikit {
namespace {

using test::Place;

using test::RectNear;

// Starts from an empty list, so commands from an earlier call never mix in.
std::vector<DrawCommand> Collect(const Canvas& canvas) {
    std::vector<DrawCommand> commands;
    canvas.CollectDrawCommands(commands);
    return commands;
}

// A short description per command, so whole lists compare in one line.
std::vector<std::string> Describe(const std::vector<DrawCommand>& commands) {
    std::vector<std::string> out;
    for (const DrawCommand& c : commands) {
        // A filled rect has no name or text to show, so only its position in the list tells which
        // element it belongs to.
        switch (c.kind) {
            case DrawKind::FilledRect: out.push_back("rect"); break;
            case DrawKind::Image: out.push_back("image:" + c.image); break;
            case DrawKind::Text: out.push_back("text:" + c.text); break;
        }
    }
    return out;
}

// Compared exactly below, so these colours must reach the commands unchanged.
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 0.6f};

TEST(UiDrawList, CommandsFollowTheTreeAndSkipHiddenBranches) {
    Canvas canvas;
    Panel& hud = canvas.AddChild<Panel>("Hud");
    hud.StretchToParent();
    hud.backgroundColor = glm::vec4(0, 0, 0, 0.5f);
    Place(hud.AddChild<Text>("Money", "1.23M"), 40, 1700, 600, 120);
    Button& buy = Place(hud.AddChild<Button>("Buy", "UPGRADE"), 40, 100, 400, 160);
    buy.SetIcon("cash");
    // Without a background the panel adds no command of its own, yet its star is still drawn.
    Panel& invisible = Place(hud.AddChild<Panel>("NoBackground"), 0, 0, 10, 10);
    Place(invisible.AddChild<Image>("Star", "star"), 0, 0, 10, 10);

    Panel& popup = Place(canvas.AddChild<Panel>("Popup"), 100, 100, 800, 800);
    popup.backgroundColor = glm::vec4(1);
    Place(popup.AddChild<Text>("Title", "WHEEL"), 0, 700, 800, 100);

    // A parent comes before its children, and siblings follow in the order they were added. Within
    // the button the background comes first, then the icon, then the label. The popup was added
    // after the hud, so it comes last and is drawn over it.
    EXPECT_EQ(Describe(Collect(canvas)),
              (std::vector<std::string>{"rect", "text:1.23M", "rect", "image:cash", "text:UPGRADE", "image:star",
                                        "rect", "text:WHEEL"}));

    // Of the eight commands, the popup takes two with it, the hidden panel takes the star and the
    // button loses its icon, which leaves four.
    popup.SetActive(false);
    invisible.SetActive(false);
    buy.SetIcon("");
    EXPECT_EQ(Describe(Collect(canvas)), (std::vector<std::string>{"rect", "text:1.23M", "rect", "text:UPGRADE"}));

    // The popup is already off, so hiding the hud empties the list.
    hud.SetActive(false);
    EXPECT_TRUE(Collect(canvas).empty());
}

TEST(UiDrawList, ButtonsShowTheirStateColourAndTintTheirIcon) {
    Canvas canvas;
    Button& button = Place(canvas.AddChild<Button>("Speed", "$12"), 0, 0, 300, 100);
    button.normalColor = kRed;
    button.disabledColor = kGrey;
    button.SetIcon("speed");

    // Each call collects afresh and returns a copy, so it shows the button as it is now. The
    // background is command 0 and the icon command 1; at() throws if one is missing.
    auto background = [&] { return Collect(canvas).at(0); };
    auto icon = [&] { return Collect(canvas).at(1); };
    EXPECT_EQ(background().color, kRed);
    EXPECT_EQ(icon().color, kRed);

    button.SetInteractable(false);
    EXPECT_EQ(background().color, kGrey);
    EXPECT_EQ(icon().color, kGrey);
    EXPECT_EQ(icon().image, "speed");

    button.SetInteractable(true);
    button.pressedColor = glm::vec4(0.8f, 0, 0, 1);
    // No Up follows, so the button is still held down when its colours are read.
    ASSERT_TRUE(canvas.HandlePointer({PointerPhase::Down, 0, {10, 10}}));
    EXPECT_EQ(background().color, button.pressedColor);
    // Pressed is not disabled: the icon keeps the normal tint.
    EXPECT_EQ(icon().color, kRed);
}

TEST(UiDrawList, TextSizesAndPlacesScaleWithTheScreen) {
    Canvas canvas;
    // Half the 1080 x 1920 reference size, so the scale is 0.5: font size 48 becomes 24 and the
    // rect (100, 200, 400, 80) becomes (50, 100, 200, 40).
    canvas.SetScreenSize(540, 960);
    Text& label = Place(canvas.AddChild<Text>("Level", "LEVEL 3"), 100, 200, 400, 80);
    label.fontSize = 48;
    label.alignment = TextAlignment::UpperLeft;
    label.color = kRed;
    // A text given no string adds no command, so the count below is 1.
    Place(canvas.AddChild<Text>("Empty"), 0, 0, 100, 100);

    const auto commands = Collect(canvas);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, DrawKind::Text);
    EXPECT_FLOAT_EQ(commands[0].fontSize, 24.0f);
    EXPECT_EQ(commands[0].alignment, TextAlignment::UpperLeft);
    EXPECT_EQ(commands[0].color, kRed);
    EXPECT_TRUE(RectNear(commands[0].rect, {50, 100, 200, 40}));
    EXPECT_TRUE(RectNear(commands[0].clipRect, {0, 0, 540, 960}));
}

// A requested fill and the one the image keeps: limited to 0 to 1, with NaN taken as 0.
struct FillCase {
    float requested;
    float kept;
};

TEST(UiDrawList, ImagesFillFromTheLeftAndSlidersShowTheirValue) {
    const FillCase cases[] = {{1.0f, 1.0f},  {0.25f, 0.25f},        {2.0f, 1.0f},
                              {-1.0f, 0.0f}, {std::nanf(""), 0.0f}, {0.0f, 0.0f}};
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.requested);
        Canvas canvas;
        Image& stage = Place(canvas.AddChild<Image>("Stage", "stage_icon"), 100, 100, 200, 50);
        stage.SetFillAmount(c.requested);
        EXPECT_EQ(stage.fillAmount(), c.kept);
        const auto commands = Collect(canvas);
        if (c.kept == 0.0f) {
            // Nothing filled, nothing drawn.
            EXPECT_TRUE(commands.empty());
            continue;
        }
        ASSERT_EQ(commands.size(), 1u);
        // Width and uvMax.x shrink together, so the picture is cut off rather than squeezed: a
        // fill of 0.25 gives 50 of 200 pixels and a quarter of the texture.
        EXPECT_TRUE(RectNear(commands[0].rect, {100, 100, 200 * c.kept, 50}));
        EXPECT_FLOAT_EQ(commands[0].uvMax.x, c.kept);
        EXPECT_EQ(commands[0].image, "stage_icon");
    }

    Canvas canvas;
    Slider& bar = Place(canvas.AddChild<Slider>("Progress"), 0, 0, 1000, 40);
    bar.fillSprite = "bar_fill";
    // 0.345 of the bar's 1000 pixels makes the fill 345 wide. The track behind it keeps its full
    // width as a separate command.
    bar.SetValue(0.345f);
    const auto commands = Collect(canvas);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, DrawKind::FilledRect);
    EXPECT_TRUE(RectNear(commands[0].rect, {0, 0, 1000, 40}));
    EXPECT_EQ(commands[1].image, "bar_fill");
    EXPECT_TRUE(RectNear(commands[1].rect, {0, 0, 345, 40}));
    EXPECT_TRUE(RectNear(bar.FillRect(), commands[1].rect));
}

TEST(UiDrawList, ScrollListContentIsClippedToTheViewport) {
    Canvas canvas;
    ScrollList& list = Place(canvas.AddChild<ScrollList>("Missions"), 100, 400, 800, 1000);
    list.backgroundColor = glm::vec4(0, 0, 0, 1);
    list.SetContentHeight(2000);
    for (int i = 0; i < 4; ++i) {
        Panel& row = list.content().AddChild<Panel>("Row" + std::to_string(i));
        // Anchored to both top corners with a width delta of 0, a row takes the content's full
        // width of 800. Rows are 450 high and start every 500, which leaves gaps of 50.
        row.SetAnchors({0, 1}, {1, 1});
        row.SetPivot({0.5f, 1});
        row.SetAnchoredPosition({0, -500.0f * static_cast<float>(i)});
        row.SetSizeDelta({0, 450});
        row.backgroundColor = glm::vec4(1);
        Place(row.AddChild<Text>("Label", "Mission " + std::to_string(i)), 0, 0, 800, 100);
    }
    // Scrolling moves the content up: row i has its top at 1400 + 300 - 500 * i, so the four tops
    // lie at 1700, 1200, 700 and 200.
    list.SetScrollOffset(300);

    const auto commands = Collect(canvas);
    // Rows 0 to 2 reach into the viewport (y 400..1400); row 2's label, at the row's foot
    // (y 250..350), is cut away with it, and row 3 lies wholly below.
    EXPECT_EQ(Describe(commands),
              (std::vector<std::string>{"rect", "rect", "text:Mission 0", "rect", "text:Mission 1", "rect"}));
    const Rect viewport{100, 400, 800, 1000};
    // The list's own background is clipped only by the screen; the viewport clips what lies inside
    // the list, hence the loop from 1. Clipping leaves the rects whole: row 0 still reports its
    // full height of 450, although its upper 300 are not shown.
    EXPECT_TRUE(RectNear(commands[0].clipRect, {0, 0, 1080, 1920}));
    for (std::size_t i = 1; i < commands.size(); ++i) {
        EXPECT_TRUE(RectNear(commands[i].clipRect, viewport));
    }
    // Row 0 hangs 300 above the viewport's top.
    EXPECT_TRUE(RectNear(commands[1].rect, {100, 1400 + 300 - 450, 800, 450}));
}

}  // namespace
}  // namespace vc::uikit
