/*
 * Drives a DynamicProgressBarController through simulated frames and checks bar value, holder
 * positions and icon fills against worked numbers. SetUp builds the elements, hands pointers to
 * them to the controller and ends with InitElements, so a test body starts from an emptied bar. A
 * stage change sets the new base and target at once, but moves holders and bar in routines that
 * advance with engine.Frame. Value updates are dropped while the bar reset is moving, which is why
 * tests settle a stage before they send one. Tests read and change the controller's public fields
 * directly, including its routine handles.
 */
#include "game/ui/DynamicProgressBarController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Slider.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

using engine::GameObject;
using engine::LogType;

// Simulated seconds per frame. At speed 1 an animation takes 1 / 0.02 = 50 frames, so the 90
// frames below cover 1.8 s and leave 0.8 s for the delay before the reset.
constexpr double kFrame = 0.02;
// Long enough for the reset delay plus a full animation at speed 1, with room to spare.
constexpr int kFramesToSettle = 90;

// The bar as a scene lays it out: a slider, four holders per layer and four stage icons under
// one canvas, with the two world icons at the ends.
class ProgressBarTest : public ::testing::Test {
protected:
    // The controller's fields have to be filled before InitElements at the end, since that call
    // already places the holders and sets the bar from them.
    void SetUp() override {
        bar = &canvas.AddChild<uikit::Slider>("ProgressBar");
        for (int i = 0; i < 4; ++i) {
            const float x = 100.0f + 200.0f * static_cast<float>(i);
            // The not completed place comes first, then the completed one, 40 to the right and
            // higher up. The rise grows with the index (60, 70, 80, 90), so a holder sent to
            // another holder's place fails the comparison.
            models.push_back({glm::vec2(x, 0.0f), glm::vec2(x + 40.0f, 60.0f + 10.0f * static_cast<float>(i))});
            // Holders start off somewhere else, with centred anchors, so a reset visibly moves them.
            uikit::Element& back = bar->AddChild<uikit::Element>("Back" + std::to_string(i));
            back.SetAnchoredPosition({-5.0f, -5.0f});
            uikit::Element& front = bar->AddChild<uikit::Element>("Front" + std::to_string(i));
            front.SetAnchoredPosition({-5.0f, -5.0f});
            uikit::Image& icon = front.AddChild<uikit::Image>("Icon" + std::to_string(i), "stage");
            backs.push_back(&back);
            fronts.push_back(&front);
            icons.push_back(&icon);
        }
        firstWorld = &bar->AddChild<uikit::Image>("FirstWorld");
        secondWorld = &bar->AddChild<uikit::Image>("SecondWorld");

        GameObject* holder = GameObject::Create("ProgressBarController");
        controller = holder->AddComponent<DynamicProgressBarController>();
        controller->progressBar = bar;
        controller->stageFillDelayDiff = {0.1f, 0.08f, 0.06f, 0.05f};
        controller->backgroundItemHolders = backs;
        controller->foregroundItemHolders = fronts;
        controller->stageFillImages = icons;
        controller->firstWorldIcone = firstWorld;
        controller->secondWorldIcone = secondWorld;
        controller->stageHolderPositionModels = models;
        controller->InitElements();
    }

    // Advances simulated time by count * 0.02 s; RunFrames(25) is half a second.
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    // Runs frames until the bar reset has begun moving the bar; false if it never does.
    bool RunUntilResetAnimates() {
        // The flag is tested before a frame is run, so a reset that is already moving costs no
        // extra frame and the caller sees the bar at the step that raised the flag.
        for (int i = 0; i < kFramesToSettle; ++i) {
            if (controller->isAnimatingBarReset) return true;
            engine.Frame(kFrame);
        }
        // Covers a flag raised by the very last frame of the loop.
        return controller->isAnimatingBarReset;
    }
    // Moves to a stage and lets every animation finish, so value updates are taken.
    void SettleAtStage(int completed) {
        // A stage change starts a bar reset, and updates sent while it moves are ignored, so the
        // wait is needed before a test can rely on UpdateGameProgressSlider. A failed ASSERT here
        // leaves this helper but not the test that called it.
        controller->UpdateStages(completed);
        RunFrames(kFramesToSettle);
        ASSERT_FALSE(controller->isAnimatingBarReset);
    }

    // Being the first member, the capture is constructed before the canvas and the engine and
    // destroyed after both.
    test::LogCapture log;
    // Declared before the engine, so it outlives the controller and the slides that point into it.
    uikit::Canvas canvas;
    engine::Engine engine;
    uikit::Slider* bar = nullptr;
    // Borrowed pointers into the canvas tree, indexed by stage; the fixture does not delete them.
    // Tests compare through these even after they have nulled an entry in the controller's own
    // lists.
    std::vector<uikit::Element*> backs;
    std::vector<uikit::Element*> fronts;
    std::vector<uikit::Image*> icons;
    uikit::Image* firstWorld = nullptr;
    uikit::Image* secondWorld = nullptr;
    std::vector<StageHolderPositionModel> models;
    DynamicProgressBarController* controller = nullptr;
};

// No call is made here before the checks: what is tested is the state InitElements left behind in
// SetUp.
TEST_F(ProgressBarTest, ResetEmptiesTheBarAndPutsHoldersAtTheirNotCompletedPlaces) {
    EXPECT_FLOAT_EQ(bar->value(), 0.06f);
    for (int i = 0; i < 4; ++i) {
        for (uikit::Element* holder : {backs[static_cast<size_t>(i)], fronts[static_cast<size_t>(i)]}) {
            // The anchors are checked together with the position because an anchored position
            // names a different spot once the anchors differ, and the holders began with centred
            // ones.
            EXPECT_EQ(holder->anchorMin(), glm::vec2(0.0f)) << holder->name;
            EXPECT_EQ(holder->anchorMax(), glm::vec2(0.0f)) << holder->name;
            EXPECT_EQ(holder->anchoredPosition(), models[static_cast<size_t>(i)].notCompletedPos) << holder->name;
        }
        EXPECT_EQ(icons[static_cast<size_t>(i)]->fillAmount(), 0.0f);
    }
    // The handle lists have one entry per holder from the start, filled or empty, so the later
    // tests can index them directly.
    EXPECT_EQ(controller->backgroundStageHoldersAnimationCors.size(), 4u);
    EXPECT_EQ(controller->foregroundStageHoldersAnimationCors.size(), 4u);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

// The three values must change inside UpdateStages itself, so no frame is run between rows.
// Neighbouring stages overlap on the bar: stage 0 ends at 0.63 while stage 1 starts at 0.2, which
// is why a stage change has to move the bar back.
TEST_F(ProgressBarTest, StageTableSetsBaseTargetAndFillWidth) {
    struct Row {
        int completed;
        float base;
        float target;
        float diff;
    };
    const Row rows[] = {
        {0, 0.06f, 0.63f, 0.1f},
        {1, 0.2f, 0.75f, 0.08f},
        {2, 0.35f, 0.85f, 0.06f},
        {3, 0.495f, 1.0f, 0.05f},
    };
    for (const Row& row : rows) {
        controller->UpdateStages(row.completed);
        EXPECT_EQ(controller->currentCompletedStages, row.completed);
        EXPECT_FLOAT_EQ(controller->baseProgressValue, row.base) << row.completed;
        EXPECT_FLOAT_EQ(controller->targetProgressValue, row.target) << row.completed;
        EXPECT_FLOAT_EQ(controller->diffToStartFill, row.diff) << row.completed;
    }
}

// The minimum is read when the stage is set, not remembered from InitElements, so a change made in
// between shows up in the base of stage 0.
TEST_F(ProgressBarTest, StageZeroBaseFollowsTheMinimum) {
    controller->minValue = 0.1f;
    controller->UpdateStages(0);
    EXPECT_FLOAT_EQ(controller->baseProgressValue, 0.1f);
}

// A stage number outside the table is stored as it is, while base, target and fill width stay
// those of stage 2. The bar reset still runs, towards the base that was kept.
TEST_F(ProgressBarTest, UnknownStageKeepsValuesButStillResetsTowardsTheOldBase) {
    SettleAtStage(2);
    for (int completed : {4, 7, -1}) {
        // Lifts the bar to 0.35 + 0.8 * 0.5 = 0.75, so that the reset has a distance to travel in
        // each round.
        controller->UpdateGameProgressSlider(0.8f, 2);
        ASSERT_GT(bar->value(), 0.35f);
        controller->UpdateStages(completed);
        EXPECT_EQ(controller->currentCompletedStages, completed);
        EXPECT_FLOAT_EQ(controller->baseProgressValue, 0.35f);
        EXPECT_FLOAT_EQ(controller->targetProgressValue, 0.85f);
        EXPECT_FLOAT_EQ(controller->diffToStartFill, 0.06f);
        RunFrames(kFramesToSettle);
        // An exact comparison: the reset has to finish by landing on the base, not merely close to
        // it.
        EXPECT_EQ(bar->value(), 0.35f) << completed;
        EXPECT_FALSE(controller->isAnimatingBarReset);
    }
}

// The value is a fraction of the stage's own stretch, limited to 0 to 1 before it is scaled: -3
// shows the base 0.06 and 4 shows the target 0.63.
TEST_F(ProgressBarTest, BarShowsTheLevelFractionWithinItsStage) {
    struct Case {
        int stage;
        float value;
        float shown;
    };
    const Case cases[] = {
        {0, 0.5f, 0.345f},  // 0.06 + 0.5 * (0.63 - 0.06)
        {0, 0.0f, 0.06f},   {0, 1.0f, 0.63f},  {0, -3.0f, 0.06f},
        {0, 4.0f, 0.63f},   {1, 0.5f, 0.475f},  // 0.2 + 0.5 * 0.55
        {2, 0.25f, 0.475f},                     // 0.35 + 0.25 * 0.5
        {3, 1.0f, 1.0f},    {3, 0.0f, 0.495f},
    };
    for (const Case& c : cases) {
        // Settling per case matters, because an update sent during the previous case's reset could
        // be ignored and leave an old value on the bar.
        SettleAtStage(c.stage);
        controller->UpdateGameProgressSlider(c.value, c.stage);
        EXPECT_NEAR(bar->value(), c.shown, 1e-6f) << "stage " << c.stage << " value " << c.value;
    }
}

TEST_F(ProgressBarTest, BarNeverShowsLessThanTheMinimum) {
    SettleAtStage(0);
    // Changed after the stage was set, so the base is still 0.06. The floor therefore has to be
    // applied when the value is shown: 0.117 is raised to 0.3.
    controller->minValue = 0.3f;
    controller->UpdateGameProgressSlider(0.1f, 0);  // 0.06 + 0.057 is below the new minimum
    EXPECT_FLOAT_EQ(bar->value(), 0.3f);
}

// The arguments are the icon's index, the bar value and the running stage. The fill is the part of
// the last 0.1 before the target that is already covered: at 0.58, 0.05 is left, so |0.05 - 0.1| /
// 0.1 = 0.5. More than 0.1 left gives 0, and a bar past the target stays at 1.
TEST_F(ProgressBarTest, RunningStageIconFillsOverTheLastStretchOfItsStage) {
    SettleAtStage(0);
    struct Case {
        float barValue;
        float fill;
    };
    // Stage 0 with a fill width of 0.1: empty below 0.53, full at 0.63.
    const Case cases[] = {{0.06f, 0.0f}, {0.52f, 0.0f}, {0.5299f, 0.0f}, {0.53f, 0.0f},
                          {0.58f, 0.5f}, {0.62f, 0.9f}, {0.63f, 1.0f},   {0.9f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(controller->GetStageFillAmount(0, c.barValue, 0), c.fill, 1e-4f) << c.barValue;
    }
    // Earlier stages get the running stage's formula, later ones nothing.
    EXPECT_NEAR(controller->GetStageFillAmount(0, 0.58f, 2), 0.5f, 1e-4f);
    EXPECT_EQ(controller->GetStageFillAmount(3, 0.63f, 2), 0.0f);
}

// UpdateGameProgressSlider sets icons before the running stage to full itself. The formula alone
// would give icon 0 the same 0.3125 as icon 1 at this bar value.
TEST_F(ProgressBarTest, ValueUpdateFillsIconsBeforeAtAndAfterTheRunningStage) {
    SettleAtStage(1);
    // 0.2 + 0.9 * 0.55 = 0.695; the fill width of stage 1 is 0.08: |0.75 - 0.695 - 0.08| / 0.08.
    controller->UpdateGameProgressSlider(0.9f, 1);
    EXPECT_EQ(icons[0]->fillAmount(), 1.0f);
    EXPECT_NEAR(icons[1]->fillAmount(), 0.025f / 0.08f, 1e-4f);
    EXPECT_EQ(icons[2]->fillAmount(), 0.0f);
    EXPECT_EQ(icons[3]->fillAmount(), 0.0f);

    controller->UpdateGameProgressSlider(1.0f, 1);
    EXPECT_NEAR(icons[1]->fillAmount(), 1.0f, 1e-5f);
    // The bar drops to 0.2 + 0.1 * 0.55 = 0.255, far from the target, and the icon empties again:
    // a fill follows the value down as well as up.
    controller->UpdateGameProgressSlider(0.1f, 1);
    EXPECT_EQ(icons[1]->fillAmount(), 0.0f);
}

TEST_F(ProgressBarTest, ZeroFillWidthFillsTheIconExactlyAtTheStageEnd) {
    // Has to be set before the stage change, which copies the width. With a width of 0 the usual
    // division has no meaning, so the icon jumps from 0 to 1 at the target.
    controller->stageFillDelayDiff[0] = 0.0f;
    SettleAtStage(0);
    EXPECT_EQ(controller->GetStageFillAmount(0, 0.62f, 0), 0.0f);
    EXPECT_EQ(controller->GetStageFillAmount(0, 0.63f, 0), 1.0f);
}

TEST_F(ProgressBarTest, HolderSlidesOfCompletedStagesEndExactlyAtTheirCompletedPlaces) {
    controller->UpdateStages(2);
    for (size_t i = 0; i < 4; ++i) {
        const bool slides = i < 2;
        // A handle is set just for the holders that have to move; at stage 2 those are holders 0
        // and 1, and the entries for 2 and 3 stay empty.
        EXPECT_EQ(static_cast<bool>(controller->backgroundStageHoldersAnimationCors[i]), slides) << i;
        EXPECT_EQ(static_cast<bool>(controller->foregroundStageHoldersAnimationCors[i]), slides) << i;
    }
    // 25 frames are 0.5 s, half of a slide at speed 1.
    RunFrames(25);
    // About half way: strictly between the two places.
    const float midY = fronts[1]->anchoredPosition().y;
    EXPECT_GT(midY, models[1].notCompletedPos.y);
    EXPECT_LT(midY, models[1].completedPos.y);

    RunFrames(kFramesToSettle);
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec2 expected = i < 2 ? models[i].completedPos : models[i].notCompletedPos;
        EXPECT_EQ(backs[i]->anchoredPosition(), expected) << i;
        EXPECT_EQ(fronts[i]->anchoredPosition(), expected) << i;
        // Entries 2 and 3 are empty handles, so this also requires IsRunning to answer false for
        // an empty handle.
        EXPECT_FALSE(engine.Routines().IsRunning(controller->foregroundStageHoldersAnimationCors[i]));
    }
}

// Background and foreground holders are judged separately: the background one stays put, 20 off in
// y, while its foreground partner slides.
TEST_F(ProgressBarTest, HolderAlreadyAtItsCompletedPlaceIsLeftAlone) {
    // Within one pixel along x counts as there, whatever y is.
    backs[0]->SetAnchoredPosition(models[0].completedPos + glm::vec2(0.5f, -20.0f));
    controller->UpdateStages(1);
    EXPECT_FALSE(controller->backgroundStageHoldersAnimationCors[0]);
    EXPECT_TRUE(controller->foregroundStageHoldersAnimationCors[0]);
    RunFrames(kFramesToSettle);
    EXPECT_EQ(backs[0]->anchoredPosition(), models[0].completedPos + glm::vec2(0.5f, -20.0f));
}

TEST_F(ProgressBarTest, QuickSecondStageChangeRestartsSlidesFromWhereHoldersAre) {
    controller->UpdateStages(1);
    // Copied now, because the second stage change puts another handle in this entry.
    const engine::RoutineHandle first = controller->foregroundStageHoldersAnimationCors[0];
    // 10 frames are 0.2 s, about a fifth of the way, so there is a clear difference between going
    // on from here and starting over.
    RunFrames(10);
    const glm::vec2 midway = fronts[0]->anchoredPosition();
    ASSERT_NE(midway, models[0].notCompletedPos);
    ASSERT_NE(midway, models[0].completedPos);

    controller->UpdateStages(2);
    const engine::RoutineHandle second = controller->foregroundStageHoldersAnimationCors[0];
    EXPECT_NE(first, second);
    EXPECT_FALSE(engine.Routines().IsRunning(first));
    EXPECT_TRUE(engine.Routines().IsRunning(second));
    // The new slide's first step moves on from the midway point, not from the start.
    const glm::vec2 after = fronts[0]->anchoredPosition();
    EXPECT_GT(after.x, midway.x);
    EXPECT_LT(after.x - midway.x, 2.0f);
    EXPECT_GT(after.y, midway.y);

    RunFrames(kFramesToSettle);
    EXPECT_EQ(fronts[0]->anchoredPosition(), models[0].completedPos);
    EXPECT_EQ(fronts[1]->anchoredPosition(), models[1].completedPos);
}

// Holders 0 and 1 are at rest and holder 2 has been sliding for 0.1 s when ResetBar is called.
// Time runs on afterwards so that a slide or bar reset that survived the call would show by moving
// something away again.
TEST_F(ProgressBarTest, ResetDuringSlidesEndsThemAndEmptiesEverything) {
    SettleAtStage(2);
    controller->UpdateGameProgressSlider(1.0f, 2);
    controller->UpdateStages(3);
    RunFrames(5);
    controller->ResetBar();
    RunFrames(kFramesToSettle);

    EXPECT_FALSE(controller->isAnimatingBarReset);
    EXPECT_FLOAT_EQ(bar->value(), 0.06f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(backs[i]->anchoredPosition(), models[i].notCompletedPos) << i;
        EXPECT_EQ(fronts[i]->anchoredPosition(), models[i].notCompletedPos) << i;
        EXPECT_EQ(icons[i]->fillAmount(), 0.0f) << i;
        EXPECT_FALSE(controller->backgroundStageHoldersAnimationCors[i]);
    }
}

TEST_F(ProgressBarTest, ValueUpdatesAreIgnoredWhileTheBarResetAnimates) {
    SettleAtStage(0);
    controller->UpdateGameProgressSlider(1.0f, 0);
    ASSERT_FLOAT_EQ(bar->value(), 0.63f);

    controller->UpdateStages(1);
    // During the delay before the reset moves, updates still show.
    controller->UpdateGameProgressSlider(0.5f, 0);
    EXPECT_NEAR(bar->value(), 0.2f + 0.5f * 0.55f, 1e-6f);
    // Puts the bar at the stage 1 target, 0.75, which gives the reset a known start and the checks
    // below their bounds of 0.2 and 0.75.
    controller->UpdateGameProgressSlider(1.0f, 0);

    ASSERT_TRUE(RunUntilResetAnimates());
    RunFrames(5);
    const float during = bar->value();
    EXPECT_LT(during, 0.75f);
    EXPECT_GT(during, 0.2f);
    controller->UpdateGameProgressSlider(0.9f, 1);
    // Exact equality shows that the update was dropped. It is not kept for later either: after the
    // reset the bar rests at 0.2, not at the value for 0.9.
    EXPECT_EQ(bar->value(), during);

    RunFrames(kFramesToSettle);
    EXPECT_FALSE(controller->isAnimatingBarReset);
    EXPECT_EQ(bar->value(), 0.2f);
    controller->UpdateGameProgressSlider(0.5f, 1);
    EXPECT_NEAR(bar->value(), 0.475f, 1e-6f);
}

TEST_F(ProgressBarTest, BarResetMovesLinearlyFromTheValueWhenItBegan) {
    controller->stageHolderAnimationSpeed = 2.0f;
    SettleAtStage(1);
    controller->UpdateGameProgressSlider(1.0f, 1);  // 0.75
    controller->UpdateStages(2);                    // back towards 0.35
    ASSERT_TRUE(RunUntilResetAnimates());
    // The step that set the flag already advanced by one frame at speed 2.
    EXPECT_NEAR(bar->value(), 0.75f + 0.04f * (0.35f - 0.75f), 1e-4f);
    RunFrames(10);
    EXPECT_NEAR(bar->value(), 0.75f + 0.44f * (0.35f - 0.75f), 1e-3f);
    // Twenty more steps would carry the progress to 1.24; it has to stop at 1, exactly on the
    // base.
    RunFrames(20);
    EXPECT_EQ(bar->value(), 0.35f);
    EXPECT_FALSE(controller->isAnimatingBarReset);
}

// Two resets running together would pull the bar towards 0.2 and 0.35 at once, so the first has to
// be stopped. Stopping it must not leave isAnimatingBarReset set for good either, or later value
// updates would be ignored.
TEST_F(ProgressBarTest, SecondStageChangeReplacesTheRunningBarReset) {
    SettleAtStage(0);
    controller->UpdateGameProgressSlider(1.0f, 0);
    controller->UpdateStages(1);
    ASSERT_TRUE(RunUntilResetAnimates());
    const engine::RoutineHandle first = controller->barResetCor;
    controller->UpdateStages(2);
    EXPECT_FALSE(engine.Routines().IsRunning(first));
    RunFrames(kFramesToSettle);
    EXPECT_EQ(bar->value(), 0.35f);
    EXPECT_FALSE(controller->isAnimatingBarReset);
}

// InitBar joins a stage change, a value update and the world icons. The value shows at once
// because the reset it starts is still in its delay. Icon 1 stays empty, since at 0.475 the bar is
// well short of 0.75 - 0.08 = 0.67.
TEST_F(ProgressBarTest, InitBarSetsStageValueAndWorldIcons) {
    controller->InitBar(1, 0.5f, "world_2", "world_3");
    EXPECT_EQ(controller->currentCompletedStages, 1);
    EXPECT_NEAR(bar->value(), 0.475f, 1e-6f);
    EXPECT_EQ(icons[0]->fillAmount(), 1.0f);
    EXPECT_EQ(icons[1]->fillAmount(), 0.0f);
    EXPECT_EQ(firstWorld->sprite, "world_2");
    EXPECT_EQ(secondWorld->sprite, "world_3");
    RunFrames(kFramesToSettle);
    EXPECT_EQ(fronts[0]->anchoredPosition(), models[0].completedPos);
    EXPECT_EQ(fronts[1]->anchoredPosition(), models[1].notCompletedPos);
    // The stage change's reset brings the bar back to the stage's start until the next update.
    EXPECT_EQ(bar->value(), 0.2f);

    controller->UpdateSliderIcones("world_5", "world_6");
    EXPECT_EQ(firstWorld->sprite, "world_5");
    EXPECT_EQ(secondWorld->sprite, "world_6");
}

TEST_F(ProgressBarTest, MissingElementsAndBadNumbersGiveErrorsAndNoCrash) {
    SettleAtStage(0);
    controller->UpdateGameProgressSlider(0.5f, 0);
    const float before = bar->value();
    // The bar has to keep its old value: comparisons with a NaN are false, so limiting the range
    // by comparing would not be a dependable way to stop it.
    controller->UpdateGameProgressSlider(std::nanf(""), 0);
    EXPECT_EQ(bar->value(), before);
    EXPECT_TRUE(log.Mentions(LogType::Error, "not a number"));

    // Breaks several fields at once to show that one bad entry does not stop the work on the
    // others. The extra foreground holder gets index 4, while the models end at 3.
    controller->backgroundItemHolders[2] = nullptr;
    controller->foregroundItemHolders.push_back(&canvas.AddChild<uikit::Element>("Extra"));
    controller->stageFillImages[3] = nullptr;
    controller->firstWorldIcone = nullptr;
    controller->stageHolderAnimationSpeed = 0.0f;
    controller->ResetBar();
    EXPECT_TRUE(log.Mentions(LogType::Error, "background holder 2 is not set"));
    EXPECT_TRUE(log.Mentions(LogType::Error, "foreground holder 4 has no stage holder position model"));
    // Stage 5 is outside the table but still counts holders 0 to 3 as completed, so their slides
    // start and meet the speed of 0, which would make no progress by itself.
    controller->UpdateStages(5);
    EXPECT_TRUE(log.Mentions(LogType::Error, "stageHolderAnimationSpeed 0 is not a positive number"));
    controller->UpdateSliderIcones("a", "b");
    EXPECT_TRUE(log.Mentions(LogType::Error, "firstWorldIcone is not set"));
    EXPECT_EQ(secondWorld->sprite, "b");
    RunFrames(kFramesToSettle);
    // Speed 1 stands in for the bad speed, so the slides and the reset still finish.
    EXPECT_EQ(fronts[3]->anchoredPosition(), models[3].completedPos);
    EXPECT_FALSE(controller->isAnimatingBarReset);

    controller->progressBar = nullptr;
    controller->UpdateGameProgressSlider(0.5f, 0);
    EXPECT_TRUE(log.Mentions(LogType::Error, "progressBar is not set"));
    // With no bar to move, the reset started here still has to end with the flag cleared.
    controller->UpdateStages(0);
    RunFrames(kFramesToSettle);
    EXPECT_FALSE(controller->isAnimatingBarReset);
}

}  // namespace
}  // namespace vc::game
