/*
 * Checks that visual scale, opacity and offset change how a subtree is drawn and pressed while its
 * layout stays put, and that an Animator drives these values from keyed clips. The fixture's card,
 * button and title are read back in two ways: as the draw commands the canvas collects and as the
 * element a hit test finds. Animator tests first add states and transitions, then call Play or set
 * a trigger. Triggers act only in Step, so a Step has to follow before a trigger's effect can be
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/uikit/Animator.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/Text.h"
#include "platform/uikit/UiTestSupport.h"
#include "support/LogCapture.h"

namespace vc::uikit {
namespace {

using test::Place;
using test::RectNear;

// Returns whether the Down was taken. The Up always follows at the same point, so no press stays
// held into the next call.
bool Tap(Canvas& canvas, glm::vec2 point) {
    const bool taken = canvas.HandlePointer({PointerPhase::Down, 0, point});
    canvas.HandlePointer({PointerPhase::Up, 0, point});
    return taken;
}

// A card of 400 x 400 pixels from (100, 100), pivot in its centre (300, 300), with a button in
// its lower-left quarter and a line of text, on a canvas of scale 1.
class VisualTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.SetScreenSize(1080, 1920);
        card = &Place(canvas.AddChild<Panel>("Card"), 100, 100, 400, 400);
        // Place put the pivot in the corner, so pivot and position are set again together. With
        // the pivot in the centre, 300 - 0.5 * 400 = 100 keeps the card's corner at (100, 100).
        card->SetPivot({0.5f, 0.5f});
        card->SetAnchoredPosition({300, 300});
        card->backgroundColor = glm::vec4(0.2f, 0.2f, 0.2f, 1.0f);
        button = &Place(card->AddChild<Button>("Ok"), 0, 0, 200, 100);
        button->onClick = [this] { ++clicks; };
        label = &Place(card->AddChild<Text>("Title", "Hi"), 0, 300, 400, 100);
        label->fontSize = 40.0f;
        label->outlineColor = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    std::vector<DrawCommand> Commands() const {
        std::vector<DrawCommand> commands;
        canvas.CollectDrawCommands(commands);
        return commands;
    }
    // Finds the nth command of a kind, counting from zero; nth goes down only on a command of the
    // right kind. The result refers into the list passed in, so callers keep that list in a
    // variable. With no match the test fails and the first command stands in, which needs a list
    // that is not empty.
    const DrawCommand& CommandOf(const std::vector<DrawCommand>& commands, DrawKind kind, std::size_t nth = 0) {
        for (const DrawCommand& command : commands) {
            if (command.kind == kind && nth-- == 0) return command;
        }
        ADD_FAILURE() << "no such command";
        return commands.front();
    }

    test::LogCapture log;
    Canvas canvas;
    // Plain pointers to elements in the canvas's tree, set by SetUp for each test.
    Panel* card = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    int clicks = 0;
};

TEST_F(VisualTransformTest, ScaleAndOpacityOfAnElementApplyToItsWholeSubtreeAboutItsPivot) {
    card->SetVisualScale(0.5f);
    card->SetOpacity(0.5f);
    card->SetVisualOffset({10.0f, 0.0f});
    const std::vector<DrawCommand> commands = Commands();
    ASSERT_EQ(commands.size(), 3u) << "the card, the button and the title";
    // Halved about (300, 300), then shifted 10 to the right.
    EXPECT_TRUE(RectNear(commands[0].rect, Rect{210, 200, 200, 200}));
    // Laid out at (100, 100), the button lies 200 left of and below the pivot (300, 300). Halved,
    // that is 100, giving (200, 200), and the offset makes it (210, 200). The title's foot, 100
    // above the pivot, comes to 350 in the same way.
    EXPECT_TRUE(RectNear(commands[1].rect, Rect{210, 200, 100, 50})) << "the button";
    const DrawCommand& text = CommandOf(commands, DrawKind::Text);
    EXPECT_TRUE(RectNear(text.rect, Rect{210, 350, 200, 50}));
    EXPECT_FLOAT_EQ(text.fontSize, 20.0f);
    EXPECT_FLOAT_EQ(text.color.a, 0.5f);
    EXPECT_FLOAT_EQ(text.outlineColor.a, 0.5f);
    EXPECT_FLOAT_EQ(commands[0].color.a, 0.5f);
    // The layout itself does not move: only what is shown.
    EXPECT_TRUE(RectNear(button->screenRect(), Rect{100, 100, 200, 100}));
    EXPECT_TRUE(RectNear(button->shownRect(), Rect{210, 200, 100, 50}));
}

TEST_F(VisualTransformTest, OpacitiesOfNestedElementsMultiply) {
    card->SetOpacity(0.5f);
    label->SetOpacity(0.5f);
    const std::vector<DrawCommand> commands = Commands();
    // The card's 0.5 times the label's 0.5, on a text colour whose own alpha is 1.
    EXPECT_FLOAT_EQ(CommandOf(commands, DrawKind::Text).color.a, 0.25f);
}

TEST_F(VisualTransformTest, PressesGoWhereTheButtonIsShown) {
    // The card now shows from 200 to 400 on both axes, and the button from (200, 200) to (300,
    // 250).
    card->SetVisualScale(0.5f);
    EXPECT_FALSE(Tap(canvas, {120, 120})) << "where the button is laid out, outside the shown card";
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Tap(canvas, button->shownRect().Center()));
    EXPECT_EQ(clicks, 1) << "the release inside the shown button clicks";
    card->blocksInput = true;
    // This point misses the button but lies over the shown title (y 350 to 400), which lets the
    // press through to the card.
    EXPECT_EQ(canvas.HitTest({390, 380}), card) << "the shown card takes presses on itself";
    EXPECT_EQ(canvas.HitTest({450, 450}), nullptr) << "where the card is laid out but not shown";
}

TEST_F(VisualTransformTest, AnInvisibleOrVanishedSubtreeTakesNoPressAndDrawsNothing) {
    // The card would take presses itself, so a null hit below proves that the whole subtree is
    // passed over, not just the button.
    card->blocksInput = true;
    for (const bool byOpacity : {true, false}) {
        SCOPED_TRACE(byOpacity ? "opacity 0" : "scale 0");
        if (byOpacity) card->SetOpacity(0.0f);
        if (!byOpacity) card->SetVisualScale(0.0f);
        EXPECT_EQ(canvas.HitTest(button->screenRect().Center()), nullptr);
        EXPECT_TRUE(Commands().empty());
        // Both values go back to 1, so the second pass tests scale alone.
        card->SetOpacity(1.0f);
        card->SetVisualScale(1.0f);
        EXPECT_EQ(canvas.HitTest(button->screenRect().Center()), button);
    }
}

TEST_F(VisualTransformTest, AMaskClipsDrawingAndPressesToItsRectAsShown) {
    // Spans x 400 to 600, while the card ends at 500: the point at 450 is inside both, the one at
    // 550 only inside the button.
    Button& outside = Place(card->AddChild<Button>("Beyond"), 300, 0, 200, 100);
    card->SetClipChildren(true);
    EXPECT_EQ(canvas.HitTest({550, 150}), nullptr) << "the part beyond the card";
    EXPECT_EQ(canvas.HitTest({450, 150}), &outside);
    const std::vector<DrawCommand> unscaled = Commands();
    // Filled rects come in tree order: the card is 0, the first button 1 and this one 2.
    const DrawCommand& beyond = CommandOf(unscaled, DrawKind::FilledRect, 2);
    EXPECT_TRUE(RectNear(beyond.clipRect, Rect{100, 100, 400, 400}));
    card->SetVisualScale(0.5f);
    const std::vector<DrawCommand> shrunk = Commands();
    const DrawCommand& scaled = CommandOf(shrunk, DrawKind::FilledRect, 2);
    EXPECT_TRUE(RectNear(scaled.clipRect, Rect{200, 200, 200, 200})) << "the mask is where the card shows";
}

TEST_F(VisualTransformTest, UnusableValuesAreRefusedAndTheOldOnesKept) {
    // A value other than the default, so that keeping the old scale can be told from falling back
    // to 1.
    card->SetVisualScale(0.5f);
    EXPECT_FALSE(card->SetVisualScale(-1.0f));
    EXPECT_FALSE(card->SetOpacity(std::nanf("")));
    EXPECT_FALSE(card->SetVisualOffset({std::numeric_limits<float>::infinity(), 0.0f}));
    EXPECT_FLOAT_EQ(card->visualScale(), 0.5f);
    EXPECT_FLOAT_EQ(card->opacity(), 1.0f);
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "scale -1 is not usable"));
    // Out of range but finite, so it is accepted and limited to 1, unlike the values above, which
    // return false.
    EXPECT_TRUE(card->SetOpacity(3.0f));
    EXPECT_FLOAT_EQ(card->opacity(), 1.0f) << "clamped";
}

// A key holds time, scale, opacity and offset. One track grows the card itself over a second; the
// other holds its child Title at scale 2 with a single key.
AnimationClip Grow() {
    return AnimationClip{
        {{"", {{0.0f, 0.5f, 0.0f, {0, 0}}, {1.0f, 1.0f, 1.0f, {0, 100}}}}, {"Title", {{0.0f, 2.0f, 1.0f, {0, 0}}}}}};
}
// Scale and opacity both fall from 1 to 0 in half a second.
AnimationClip Shrink() { return AnimationClip{{{"", {{0.0f, 1.0f, 1.0f, {0, 0}}, {0.5f, 0.0f, 0.0f, {0, 0}}}}}}; }

TEST_F(VisualTransformTest, AClipEasesBetweenItsKeysAndHoldsItsLastPose) {
    Animator animator(card);
    ASSERT_TRUE(animator.AddState("Grow", Grow()));
    ASSERT_TRUE(animator.Play(Animator::StringToHash("Grow")));
    EXPECT_FLOAT_EQ(card->visualScale(), 0.5f) << "the first pose at once";
    EXPECT_FLOAT_EQ(label->visualScale(), 2.0f) << "a track by path";
    animator.Step(0.25f);
    // A quarter of the way from 0.5 to 1: 0.5 + 0.25 * 0.5 = 0.625. Opacity and offset move by the
    // same quarter.
    EXPECT_FLOAT_EQ(card->visualScale(), 0.625f);
    EXPECT_FLOAT_EQ(card->opacity(), 0.25f);
    EXPECT_FLOAT_EQ(card->visualOffset().y, 25.0f);
    animator.Step(5.0f);
    EXPECT_FLOAT_EQ(card->visualScale(), 1.0f);
    EXPECT_FLOAT_EQ(card->visualOffset().y, 100.0f);
    // State time runs on past the clip's one second, 0.25 + 5, although the pose stops at the last
    // key.
    EXPECT_FLOAT_EQ(animator.stateTime(), 5.25f);
}

TEST_F(VisualTransformTest, ATriggerMovesToItsStateAtTheNextStepAndWaitsWhereNoTransitionTakesIt) {
    Animator animator(card);
    animator.AddState("Grow", Grow());
    animator.AddState("Shrink", Shrink());
    // The arguments are the state left, the trigger and the state entered. Again works only from
    // Shrink, while Out works from whichever state is playing.
    animator.AddTransition("Shrink", "Again", "Grow");
    animator.AddTransition("", "Out", "Shrink");
    const int out = Animator::StringToHash("Out");
    const int again = Animator::StringToHash("Again");
    const int grow = Animator::StringToHash("Grow");
    const int shrink = Animator::StringToHash("Shrink");

    animator.SetTrigger(out);
    animator.Step(0.1f);
    EXPECT_EQ(animator.currentStateHash(), 0) << "nothing plays yet: the trigger waits";
    EXPECT_TRUE(animator.IsTriggerSet(out));
    animator.Play(grow);
    animator.SetTrigger(again);
    // Both triggers are set here. The step takes Out into Shrink and stops there; Again, which now
    // has a transition, is not chained in the same step but waits for the next one.
    animator.Step(0.1f);
    EXPECT_EQ(animator.currentStateHash(), shrink) << "from any state";
    EXPECT_FALSE(animator.IsTriggerSet(out)) << "taken";
    EXPECT_TRUE(animator.IsTriggerSet(again)) << "no transition from Grow took it";
    animator.Step(0.1f);
    EXPECT_EQ(animator.currentStateHash(), grow) << "now one does";
    EXPECT_FALSE(animator.IsTriggerSet(again));

    // A trigger into the state already playing is spent without starting it over.
    animator.SetTrigger(out);
    // The step that enters Shrink adds none of its own time, so the state starts at 0. The next
    // two steps make 0.25 + 0.1 = 0.35, and the scale is 1 - 0.35 / 0.5 = 0.3. A restart by the
    // second Out would have lost that time.
    animator.Step(0.1f);
    animator.Step(0.25f);
    animator.SetTrigger(out);
    animator.Step(0.1f);
    EXPECT_FLOAT_EQ(animator.stateTime(), 0.35f);
    EXPECT_FLOAT_EQ(card->visualScale(), 0.3f);
    EXPECT_FALSE(animator.IsTriggerSet(out));

    animator.SetTrigger(again);
    // Shrink is playing, so without the reset this trigger would lead back to Grow.
    animator.ResetTrigger(again);
    animator.Step(0.1f);
    EXPECT_EQ(animator.currentStateHash(), shrink) << "a reset trigger is gone";
}

TEST_F(VisualTransformTest, BadClipsAndUnknownStatesAreRefused) {
    Animator animator(card);
    // The second key's time, 0.2, comes before the first one's 0.5, and the whole clip is refused.
    AnimationClip backwards{{{"", {{0.5f, 1.0f, 1.0f, {0, 0}}, {0.2f, 1.0f, 1.0f, {0, 0}}}}}};
    EXPECT_FALSE(animator.AddState("Backwards", backwards));
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "out of time order"));
    EXPECT_TRUE(animator.AddState("Grow", Grow()));
    // A state name can be added only once, even with a clip that is valid in itself.
    EXPECT_FALSE(animator.AddState("Grow", Shrink()));
    EXPECT_FALSE(animator.Play(Animator::StringToHash("Missing")));
    // Adding a state does not start it, and a failed Play leaves the hash at 0, meaning that
    // nothing plays.
    EXPECT_EQ(animator.currentStateHash(), 0);
    EXPECT_EQ(Animator::StringToHash("PopUpINAnim"), Animator::StringToHash("PopUpINAnim"));
    EXPECT_NE(Animator::StringToHash("PopUpINAnim"), Animator::StringToHash("Out"));
}

}  // namespace
}  // namespace vc::uikit
