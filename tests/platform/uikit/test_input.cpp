/*
 * Feeds synthetic pointer events to a Canvas and checks which element is hit, which one becomes
 * selected, and how buttons, sliders and scroll lists treat a press, a drag and a release. The
 * result of HandlePointer tells whether the interface took the event or left it to the game, and a
 * taken press captures that finger until it lifts. A gesture therefore has to run Down, Move, Up
 * with the same finger id. Positions are screen pixels with y growing upward from the bottom-left
 * corner.
 */
#include <gtest/gtest.h>

#include "platform/uikit/Button.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/ScrollList.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/UiTestSupport.h"

namespace vc::uikit {
namespace {

using test::Place;

// These wrappers pass on HandlePointer's own result. Finger 0 is the default; tests that give
// another id check that capture is kept per finger.
bool Down(Canvas& c, glm::vec2 p, int finger = 0) { return c.HandlePointer({PointerPhase::Down, finger, p}); }
bool Move(Canvas& c, glm::vec2 p, int finger = 0) { return c.HandlePointer({PointerPhase::Move, finger, p}); }
bool Up(Canvas& c, glm::vec2 p, int finger = 0) { return c.HandlePointer({PointerPhase::Up, finger, p}); }

class UiInput : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running. At this size one reference pixel
    // equals one screen pixel, so the numbers given to Place can be compared directly with pointer
    // positions.
    void SetUp() override { ASSERT_TRUE(canvas.SetScreenSize(1080, 1920)); }
    Canvas canvas;
};

TEST_F(UiInput, PressesGoToTheFrontMostElementThatTakesInput) {
    // Back covers 100..500 on both axes and Front 300..700, so they share the square 300..500.
    Button& back = Place(canvas.AddChild<Button>("Back"), 100, 100, 400, 400);
    Button& front = Place(canvas.AddChild<Button>("Front"), 300, 300, 400, 400);
    // Plain elements (and the buttons' own labels) let presses through; a blocking panel
    // does not.
    Place(canvas.AddChild<Panel>("Glass"), 0, 0, 1080, 1920);
    Panel& shield = Place(canvas.AddChild<Panel>("Shield"), 600, 600, 200, 200);
    shield.blocksInput = true;

    // The full-screen Glass was added after both buttons and also covers this point, yet it is
    // passed over because it does not block input.
    EXPECT_EQ(canvas.HitTest({350, 350}), &front);  // overlap: the later sibling wins
    EXPECT_EQ(canvas.HitTest({150, 150}), &back);
    // The point lies in Front as well (300..700), but Shield starts at 600, comes later and blocks
    // input.
    EXPECT_EQ(canvas.HitTest({650, 650}), &shield);
    EXPECT_EQ(canvas.HitTest({900, 100}), nullptr);

    // A control inside a control is in front of it.
    Button& inner = Place(back.AddChild<Button>("Inner"), 10, 10, 50, 50);
    // A child's position counts from its parent's corner, so Inner covers 110..160 on screen and
    // the point is inside both buttons.
    EXPECT_EQ(canvas.HitTest({120, 120}), &inner);

    EXPECT_TRUE(Down(canvas, {350, 350}));
    EXPECT_EQ(canvas.selected(), &front);
    EXPECT_TRUE(front.pressed());
    EXPECT_FALSE(back.pressed());
}

TEST_F(UiInput, HiddenElementsAndEverythingUnderThemTakeNoPresses) {
    Button& behind = Place(canvas.AddChild<Button>("Behind"), 0, 0, 500, 500);
    Panel& popup = Place(canvas.AddChild<Panel>("Popup"), 0, 0, 500, 500);
    Button& close = Place(popup.AddChild<Button>("Close"), 0, 0, 100, 100);

    EXPECT_EQ(canvas.HitTest({50, 50}), &close);
    popup.SetActive(false);
    // Hiding the popup leaves Close's own flag set; activeInHierarchy also takes the ancestors
    // into account, and hit testing has to follow that one.
    EXPECT_FALSE(close.activeInHierarchy());
    EXPECT_TRUE(close.activeSelf());
    EXPECT_EQ(canvas.HitTest({50, 50}), &behind);

    // With both the popup and the button behind it hidden, nothing is left at the point, so the
    // press is refused and the finger stays free.
    behind.SetActive(false);
    EXPECT_FALSE(Down(canvas, {50, 50}));
    EXPECT_FALSE(canvas.IsPointerCaptured(0));
}

// One press and release with an optional change in between. pressTaken is the expected result of
// Down, Move and Up alike, because a finger belongs to the interface or to the game for the whole
// gesture.
struct ClickCase {
    const char* what;
    bool interactable;
    glm::vec2 press;
    glm::vec2 release;
    bool disableWhilePressed;
    bool hideWhilePressed;
    bool pressTaken;
    int clicks;
};

TEST_F(UiInput, AButtonClicksOnlyOnAReleaseInsideWhileInteractable) {
    // The button covers x 100..300 and y 100..200, so (400, 150) lies to its right and the other
    // positions are inside it.
    const ClickCase cases[] = {
        {"tap", true, {150, 150}, {160, 140}, false, false, true, 1},
        {"slid off before release", true, {150, 150}, {400, 150}, false, false, true, 0},
        {"pressed beside, released on it", true, {400, 150}, {150, 150}, false, false, false, 0},
        {"disabled", false, {150, 150}, {150, 150}, false, false, true, 0},
        {"disabled while pressed", true, {150, 150}, {150, 150}, true, false, true, 0},
        {"hidden while pressed", true, {150, 150}, {150, 150}, false, true, true, 0},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new canvas for each row keeps selection, capture and the button's state from carrying
        // over.
        Canvas local;
        local.SetScreenSize(1080, 1920);
        Button& button = Place(local.AddChild<Button>("Buy"), 100, 100, 200, 100);
        int clicks = 0;
        button.onClick = [&] { ++clicks; };
        button.SetInteractable(c.interactable);

        // A disabled button still takes the press, so a tap on it does not fall through to the
        // game behind.
        EXPECT_EQ(Down(local, c.press, 3), c.pressTaken);
        EXPECT_EQ(local.IsPointerCaptured(3), c.pressTaken);
        // Either change has to cancel the click, even though the release lands inside the button.
        if (c.disableWhilePressed) button.SetInteractable(false);
        if (c.hideWhilePressed) button.SetActive(false);
        // The finger stays the interface's until it lifts, whatever happened to the button.
        EXPECT_EQ(Move(local, c.release, 3), c.pressTaken);
        EXPECT_EQ(Up(local, c.release, 3), c.pressTaken);
        EXPECT_FALSE(local.IsPointerCaptured(3));
        EXPECT_FALSE(button.pressed());
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(UiInput, APressOnEmptySpaceIsLeftToTheGameAndClearsTheSelection) {
    Button& button = Place(canvas.AddChild<Button>("Play"), 0, 0, 200, 200);
    EXPECT_TRUE(Down(canvas, {100, 100}));
    EXPECT_TRUE(Up(canvas, {100, 100}));
    // The selection outlives the press, as a focused control does.
    EXPECT_EQ(canvas.selected(), &button);

    // A miss drops the selection and captures nothing, so the Move and Up that follow are refused
    // too.
    EXPECT_FALSE(Down(canvas, {700, 700}));
    EXPECT_EQ(canvas.selected(), nullptr);
    EXPECT_FALSE(canvas.IsPointerCaptured(0));
    EXPECT_FALSE(Move(canvas, {710, 700}));
    EXPECT_FALSE(Up(canvas, {710, 700}));

    // Fingers are tracked apart: one on the button, one on the city.
    EXPECT_TRUE(Down(canvas, {100, 100}, 1));
    // The refused press of finger 2 must not disturb the capture that finger 1 already holds.
    EXPECT_FALSE(Down(canvas, {800, 800}, 2));
    EXPECT_TRUE(canvas.IsPointerCaptured(1));
    EXPECT_FALSE(canvas.IsPointerCaptured(2));
}

TEST_F(UiInput, AClickHandlerMayRemoveItsOwnButton) {
    Panel& popup = Place(canvas.AddChild<Panel>("Popup"), 0, 0, 600, 600);
    Button& close = Place(popup.AddChild<Button>("Close"), 0, 0, 100, 100);
    bool closed = false;
    // The button is removed while its own release is being handled, so the canvas has to cope with
    // it being gone when onClick returns. Setting the flag first means the handler touches none of
    // its captures after the removal.
    close.onClick = [&] {
        closed = true;
        popup.RemoveChild(close);
    };
    EXPECT_TRUE(Down(canvas, {50, 50}));
    EXPECT_TRUE(Up(canvas, {50, 50}));
    EXPECT_TRUE(closed);
    EXPECT_EQ(popup.childCount(), 0);
    // The press had selected Close; the removal must clear that, or the canvas would keep pointing
    // at a removed element.
    EXPECT_EQ(canvas.selected(), nullptr);
}

TEST_F(UiInput, DraggingASliderSetsItsValueUnderTheFinger) {
    // The bar runs from x 100 to 900, and the value follows the finger's share of that width: x
    // 300 gives (300 - 100) / 800 = 0.25, which is 2.5 in the range 0..10.
    Slider& slider = Place(canvas.AddChild<Slider>("Volume"), 100, 500, 800, 60);
    ASSERT_TRUE(slider.SetRange(0, 10));
    std::vector<float> reported;
    slider.onValueChanged = [&](float v) { reported.push_back(v); };

    EXPECT_TRUE(Down(canvas, {300, 520}));
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    // The drag keeps working off the bar, clamped to its ends.
    EXPECT_TRUE(Move(canvas, {700, 900}));
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.75f);
    EXPECT_TRUE(Move(canvas, {1050, 520}));
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    EXPECT_TRUE(Up(canvas, {1050, 520}));
    // The release at the position of the last move adds no fourth report.
    EXPECT_EQ(reported, (std::vector<float>{2.5f, 7.5f, 10.0f}));

    // A display-only bar still takes the press but keeps its value.
    slider.interactable = false;
    // This is the bar's left end, where an interactable slider would drop to 0.
    EXPECT_TRUE(Down(canvas, {100, 520}));
    EXPECT_FLOAT_EQ(slider.value(), 10.0f);
    EXPECT_TRUE(Up(canvas, {100, 520}));

    // Setting the value from code still works while interactable is false, and it is clamped to
    // the range.
    slider.SetValue(-3.0f);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    // A reversed range is refused and the earlier limits stay in force.
    EXPECT_FALSE(slider.SetRange(5, 1));
    EXPECT_FLOAT_EQ(slider.maxValue(), 10.0f);
}

TEST_F(UiInput, ScrollListsFollowTheFingerWithinTheirContent) {
    // Half-size screen: 2 reference pixels per screen pixel of finger travel.
    ASSERT_TRUE(canvas.SetScreenSize(540, 960));
    ScrollList& list = Place(canvas.AddChild<ScrollList>("Missions"), 0, 400, 1080, 1000);
    ASSERT_TRUE(list.SetContentHeight(2500));
    Element& first = list.content().AddChild<Element>("First");
    first.SetAnchors({0, 1}, {1, 1});
    first.SetPivot({0.5f, 1});
    first.SetSizeDelta({0, 200});
    // The range is the content height less the viewport height, in reference pixels: 2500 - 1000 =
    // 1500.
    EXPECT_FLOAT_EQ(list.maxScrollOffset(), 1500.0f);
    const float firstTop = first.screenRect().yMax();
    EXPECT_FLOAT_EQ(firstTop, list.screenRect().yMax());

    EXPECT_TRUE(Down(canvas, {270, 300}));
    // The finger moves 150 screen pixels, which is 300 reference pixels of offset at half scale,
    // and the row moves 150 on screen, staying under the finger.
    EXPECT_TRUE(Move(canvas, {270, 450}));
    EXPECT_FLOAT_EQ(list.scrollOffset(), 300.0f);
    EXPECT_FLOAT_EQ(first.screenRect().yMax(), firstTop + 150.0f);
    EXPECT_TRUE(Move(canvas, {270, 2000}));
    EXPECT_FLOAT_EQ(list.scrollOffset(), 1500.0f);
    EXPECT_TRUE(Move(canvas, {270, -2000}));
    EXPECT_FLOAT_EQ(list.scrollOffset(), 0.0f);
    EXPECT_TRUE(Up(canvas, {270, -2000}));

    list.SetScrollOffset(1200);
    // Shorter content pulls the offset back to its new end.
    ASSERT_TRUE(list.SetContentHeight(1400));
    EXPECT_FLOAT_EQ(list.maxScrollOffset(), 400.0f);
    EXPECT_FLOAT_EQ(list.scrollOffset(), 400.0f);
    // Content shorter than the viewport does not scroll at all.
    ASSERT_TRUE(list.SetContentHeight(600));
    list.SetScrollOffset(50);
    EXPECT_FLOAT_EQ(list.scrollOffset(), 0.0f);
}

TEST_F(UiInput, ButtonsInAScrollListHandTheDragOverAndHideOutsideTheViewport) {
    ScrollList& list = Place(canvas.AddChild<ScrollList>("Achievements"), 0, 400, 1080, 1000);
    list.SetContentHeight(3000);
    int clicks = 0;
    // The pointers are used after further rows are added, so a child must keep its address while
    // its parent grows.
    std::vector<Button*> rows;
    for (int i = 0; i < 10; ++i) {
        Button& row = list.content().AddChild<Button>("Row" + std::to_string(i));
        row.SetAnchors({0, 1}, {1, 1});
        row.SetPivot({0.5f, 1});
        // Rows hang from the top of the content, 300 apart and 280 high, leaving gaps of 20.
        row.SetAnchoredPosition({0, -300.0f * static_cast<float>(i)});
        row.SetSizeDelta({0, 280});
        row.onClick = [&] { ++clicks; };
        rows.push_back(&row);
    }
    // Row 0 spans y 1120..1400, row 3 lies below the viewport (y 400..1400).
    EXPECT_EQ(canvas.HitTest({500, 1300}), rows[0]);
    // Row 3 reaches from y 220 to 500, so this point is inside its rect but under the viewport's
    // lower edge at 400; the null result shows that hits are clipped to the viewport.
    EXPECT_EQ(canvas.HitTest({500, 300}), nullptr);

    // A small wobble is still a tap.
    EXPECT_TRUE(Down(canvas, {500, 1300}));
    EXPECT_TRUE(Move(canvas, {505, 1305}));
    EXPECT_TRUE(Up(canvas, {505, 1305}));
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(list.scrollOffset(), 0.0f);

    // A real drag scrolls the list from where the finger went down and clicks nothing.
    EXPECT_TRUE(Down(canvas, {500, 1300}));
    // This travel is long enough for the list to take the press from the row. The offset is the
    // full 100, so the distance needed to start the drag is not subtracted.
    EXPECT_TRUE(Move(canvas, {500, 1400}));
    EXPECT_FALSE(rows[0]->pressed());
    EXPECT_TRUE(list.dragging());
    EXPECT_FLOAT_EQ(list.scrollOffset(), 100.0f);
    EXPECT_EQ(canvas.selected(), &list);
    EXPECT_TRUE(Up(canvas, {500, 1400}));
    EXPECT_EQ(clicks, 1);

    // Row 3's top moves to 1400 - 900 + 1000 = 1500.
    list.SetScrollOffset(1000);
    // Row 3 (y 1220..1500) now sticks out above the viewport, where it cannot be hit.
    EXPECT_EQ(canvas.HitTest({500, 1300}), rows[3]);
    EXPECT_EQ(canvas.HitTest({500, 1450}), nullptr);
}

}  // namespace
}  // namespace vc::uikit
