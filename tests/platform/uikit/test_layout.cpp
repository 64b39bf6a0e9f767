/*
 * Checks how anchors, pivots, offsets, canvas scale and safe-area insets become rects on the
 * screen, and that refused settings and removals leave the old state in place. The tests change
 * elements or the canvas and then read screenRect, with no layout call in between, so a query has
 * to reflect the changes made before it. Rects are x, y, width and height from the bottom-left
 * corner, in screen pixels, while positions and sizes given to elements are reference pixels. The
 * refusal tests also count the logged errors, so an additional error on those paths would break
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/uikit/Button.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/SafeArea.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/UiTestSupport.h"
#include "support/LogCapture.h"

namespace vc::uikit {
namespace {

using test::RectNear;

// The size is the parent's span between the anchors plus sizeDelta. The pivot, a fraction of the
// element's own size, is placed at the anchor point plus anchoredPosition; between stretched
// anchors that point is found with the same pivot fraction.
struct AnchorCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;
};

// At the reference resolution one reference pixel is one screen pixel, so the expected
// rects read straight off the anchor arithmetic.
TEST(UiLayout, AnchorsPivotsAndStretchOnAReferenceScreen) {
    // Two rows worked through: the top-right corner gives x = 1080 - 10 - 100 = 970 and y = 1920 -
    // 20 - 50 = 1850. The top bar is 1080 - 100 = 980 wide, centred at 540, so it starts at 540 -
    // 490 = 50.
    const AnchorCase cases[] = {
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
        {"top-left, centre pivot", {0, 1}, {0, 1}, {0.5f, 0.5f}, {60, -60}, {100, 100}, {10, 1810, 100, 100}},
        {"centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"centre, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {540, 860, 200, 100}},
        {"centre anchor, corner pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {540, 860, 100, 100}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"full stretch, shrunk by 40", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 200}, {50, 1720, 980, 200}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0, 540, 1920}},
        {"bottom strip pivoted low", {0, 0.1f}, {1, 0.1f}, {0.5f, 0}, {0, 0}, {0, 120}, {0, 192, 1080, 120}},
    };
    Canvas canvas;
    ASSERT_TRUE(canvas.SetScreenSize(1080, 1920));
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The elements pile up under one canvas, which is harmless because each is placed against
        // the root and not against its siblings.
        Element& e = canvas.AddChild<Element>(c.what);
        e.SetAnchors(c.anchorMin, c.anchorMax);
        e.SetPivot(c.pivot);
        e.SetAnchoredPosition(c.anchoredPosition);
        e.SetSizeDelta(c.sizeDelta);
        EXPECT_TRUE(RectNear(e.screenRect(), c.expected));
    }
}

TEST(UiLayout, OffsetsStretchAgainstTheParentAndRoundTrip) {
    Canvas canvas;
    Element& frame = canvas.AddChild<Element>("Frame");
    frame.SetAnchors({0, 0}, {0, 0});
    frame.SetPivot({0, 0});
    frame.SetAnchoredPosition({100, 200});
    frame.SetSizeDelta({400, 300});

    Element& inner = frame.AddChild<Element>("Inner");
    // The first offset counts from the parent's bottom-left corner and the second from its
    // top-right, so negative values there point inward. The rect starts at 100 + 20 and 200 + 30,
    // and measures 400 - 20 - 40 = 340 by 300 - 30 - 50 = 220.
    inner.StretchToParent({20, 30}, {-40, -50});
    EXPECT_TRUE(RectNear(inner.screenRect(), {120, 230, 340, 220}));
    // These comparisons are exact, without a tolerance, so whole-number offsets must come back
    // unchanged.
    EXPECT_EQ(inner.offsetMin(), glm::vec2(20, 30));
    EXPECT_EQ(inner.offsetMax(), glm::vec2(-40, -50));

    // Moving the parent moves the child with it without touching the child.
    frame.SetAnchoredPosition({0, 0});
    EXPECT_TRUE(RectNear(inner.screenRect(), {20, 30, 340, 220}));
    // Find follows child names separated by slashes, starting below the element it is called on,
    // and gives null when a step has no match.
    EXPECT_EQ(canvas.root().Find("Frame/Inner"), &inner);
    EXPECT_EQ(canvas.root().Find("Frame/Missing"), nullptr);
}

// A match of 0 scales by the width ratio, 1 by the height ratio, and values between blend the two.
struct ScaleCase {
    int width, height;
    float match;
    float expectedScale;
    // A 200 x 100 element pinned to the bottom-right corner, 40 reference pixels in.
    Rect expectedCorner;
};

TEST(UiLayout, CanvasScalesFromTheReferenceResolution) {
    // The expected x is the screen width less 240 scaled pixels, the 200 of the element plus its
    // inset of 40. For 540 x 960 the scale is 540 / 1080 = 0.5, giving 540 - 120 = 420.
    const ScaleCase cases[] = {
        {540, 960, 0.0f, 0.5f, {540 - 20 - 100, 20, 100, 50}},
        {720, 1280, 0.0f, 2.0f / 3.0f, {720 - 240.0f * 2 / 3, 40.0f * 2 / 3, 200.0f * 2 / 3, 100.0f * 2 / 3}},
        {1080, 1920, 0.0f, 1.0f, {1080 - 240, 40, 200, 100}},
        {1080, 1920, 1.0f, 1.0f, {1080 - 240, 40, 200, 100}},
        // Landscape: width match grows the layout, height match shrinks it, the middle blends
        // the two ratios geometrically (1280/1080 and 720/1920 meet at 2/3).
        {1280,
         720,
         0.0f,
         1280.0f / 1080.0f,
         {1280 - 240 * 1280.0f / 1080, 40 * 1280.0f / 1080, 200 * 1280.0f / 1080, 100 * 1280.0f / 1080}},
        {1280, 720, 1.0f, 0.375f, {1280 - 240 * 0.375f, 40 * 0.375f, 200 * 0.375f, 100 * 0.375f}},
        {1280, 720, 0.5f, 2.0f / 3.0f, {1280 - 240.0f * 2 / 3, 40.0f * 2 / 3, 200.0f * 2 / 3, 100.0f * 2 / 3}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        Canvas canvas({1080, 1920}, c.match);
        Element& corner = canvas.AddChild<Element>("Corner");
        corner.SetAnchors({1, 0}, {1, 0});
        corner.SetPivot({1, 0});
        corner.SetAnchoredPosition({-40, 40});
        corner.SetSizeDelta({200, 100});
        // Laid out once at the default size, then the screen changes under it.
        (void)corner.screenRect();
        // A rect remembered from the query above has to be dropped by this call, or the corner
        // would stay where the default size put it.
        ASSERT_TRUE(canvas.SetScreenSize(c.width, c.height));
        EXPECT_NEAR(canvas.scaleFactor(), c.expectedScale, 1e-5f);
        EXPECT_TRUE(RectNear(corner.screenRect(), c.expectedCorner));
    }
}

TEST(UiLayout, ChangesAfterALayoutAreSeenByTheNextQuery) {
    Canvas canvas;
    canvas.SetScreenSize(540, 960);
    // Box keeps its defaults, which the next check shows to be 100 x 100 around the parent's
    // centre: at half scale that is 50 x 50 starting at 270 - 25 and 480 - 25.
    Element& box = canvas.AddChild<Element>("Box");
    Element& child = box.AddChild<Element>("Child");
    child.StretchToParent();
    EXPECT_TRUE(RectNear(child.screenRect(), {245, 455, 50, 50}));

    // Just the parent changes here, so its new size has to reach the child's rect as well.
    box.SetSizeDelta({400, 200});
    EXPECT_TRUE(RectNear(child.screenRect(), {170, 430, 200, 100}));
    // Ten reference pixels are five on this screen, so each side moves in by 5.
    child.SetOffsets({10, 10}, {-10, -10});
    EXPECT_TRUE(RectNear(child.screenRect(), {175, 435, 190, 90}));

    // An element added later is laid out against the current screen.
    Element& late = canvas.AddChild<Element>("Late");
    late.StretchToParent();
    EXPECT_TRUE(RectNear(late.screenRect(), {0, 0, 540, 960}));
}

TEST(UiLayout, SafeAreaFollowsTheInsets) {
    Canvas canvas;
    canvas.SetScreenSize(1080, 2340);
    SafeArea& safe = canvas.AddChild<SafeArea>();
    Element& topBar = safe.AddChild<Element>("TopBar");
    topBar.SetAnchors({0, 1}, {1, 1});
    topBar.SetPivot({0.5f, 1});
    topBar.SetSizeDelta({0, 150});

    EXPECT_TRUE(RectNear(safe.screenRect(), {0, 0, 1080, 2340}));

    // A notch at the top and a gesture bar at the bottom.
    ASSERT_TRUE(canvas.SetSafeAreaInsets({0, 0, 132, 60}));
    // Insets are given as left, right, top, bottom in screen pixels, so the height left is 2340 -
    // 132 - 60 = 2148.
    EXPECT_TRUE(RectNear(safe.screenRect(), {0, 60, 1080, 2148}));
    EXPECT_TRUE(RectNear(topBar.screenRect(), {0, 2340 - 132 - 150, 1080, 150}));
    // The safe area places itself through its anchors, as fractions of the screen; its children
    // then follow by ordinary layout.
    EXPECT_NEAR(safe.anchorMin().y, 60.0f / 2340.0f, 1e-6f);

    // Turned to landscape, the notch moves to the left.
    canvas.SetScreenSize(2340, 1080);
    // The portrait insets are replaced as a whole, so the earlier top and bottom values no longer
    // count and the width is 2340 - 132 = 2208.
    ASSERT_TRUE(canvas.SetSafeAreaInsets({132, 0, 0, 0}));
    EXPECT_TRUE(RectNear(safe.screenRect(), {132, 0, 2208, 1080}));

    // Insets wider than the screen leave an empty safe rect, never a negative one.
    ASSERT_TRUE(canvas.SetSafeAreaInsets({2000, 2000, 0, 0}));
    // Left and right together ask for 4000 of 2340 pixels, so the width is held at zero.
    EXPECT_EQ(canvas.safeRect().width, 0.0f);
    EXPECT_GE(safe.screenRect().width, 0.0f);
}

TEST(UiLayout, UnusableSettingsAreRefusedAndTheOldOnesKept) {
    test::LogCapture log;
    Canvas canvas;
    canvas.SetScreenSize(720, 1280);
    canvas.SetSafeAreaInsets({0, 0, 80, 0});

    EXPECT_FALSE(canvas.SetScreenSize(0, 1280));
    EXPECT_FALSE(canvas.SetScreenSize(720, -5));
    EXPECT_FALSE(canvas.SetReferenceResolution({0, 1920}));
    EXPECT_FALSE(canvas.SetMatchWidthOrHeight(1.5f));
    // NaN fails every ordered comparison, so a test for being below 0 or above 1 would not catch
    // it; the check has to refuse it explicitly or by requiring the value to be in range.
    EXPECT_FALSE(canvas.SetMatchWidthOrHeight(std::nanf("")));
    EXPECT_FALSE(canvas.SetSafeAreaInsets({-1, 0, 0, 0}));
    EXPECT_FALSE(canvas.SetSafeAreaInsets({0, 0, std::numeric_limits<float>::infinity(), 0}));

    EXPECT_EQ(canvas.screenWidth(), 720);
    EXPECT_EQ(canvas.screenHeight(), 1280);
    // 720 / 1080 is two thirds, so the refused reference width of 0 was not stored.
    EXPECT_NEAR(canvas.scaleFactor(), 2.0f / 3.0f, 1e-6f);
    EXPECT_EQ(canvas.safeAreaInsets().top, 80.0f);
    // One error for each of the seven refused calls; the accepted calls at the start log none.
    EXPECT_EQ(log.Count(engine::LogType::Error), 7);
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "Canvas screen size 0x1280 is not usable"));
}

TEST(UiLayout, BuiltInPartsCannotBeRemovedButOtherChildrenCan) {
    test::LogCapture log;
    Canvas canvas;
    Panel& panel = canvas.AddChild<Panel>("Panel");
    Text& title = panel.AddChild<Text>("Title", "Missions");
    Element& stranger = canvas.AddChild<Element>("Stranger");
    Button& button = canvas.AddChild<Button>("Play", "PLAY");

    // The label and icon belong to the button itself, which hands out references to them, so
    // removing them would leave those accessors without an element.
    EXPECT_FALSE(button.RemoveChild(button.label()));
    EXPECT_FALSE(button.RemoveChild(button.icon()));
    EXPECT_EQ(button.label().text, "PLAY");

    // Stranger is a child of the canvas root, and a parent removes just its own children.
    EXPECT_FALSE(panel.RemoveChild(stranger));
    EXPECT_TRUE(panel.RemoveChild(title));
    EXPECT_EQ(panel.childCount(), 0);
    EXPECT_EQ(panel.GetChild(0), nullptr);
    // Three errors come from the refused removals; the fourth comes from asking the emptied panel
    // for child 0, which also returns null.
    EXPECT_EQ(log.Count(engine::LogType::Error), 4);
}

}  // namespace
}  // namespace vc::uikit
