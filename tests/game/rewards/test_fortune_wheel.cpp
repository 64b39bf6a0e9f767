/*
 * Drives a FortuneWheelController frame by frame through the engine at 60 frames a second and
 * checks what a spin does to the strip, the entry colours and the grant and close events. The
 * fixture builds one wheel and records its grants and close requests in vectors. A test calls
 * SpinWheel, runs frames for a known time or until isSpinning drops, then compares those records
 * with the positions and colours of the strip. Tests that need particular draws call SeedDraws
 * first; the others assert only what holds whichever entry wins.
 */
#include "game/rewards/FortuneWheelController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "game/rewards/AdsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/Text.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

constexpr double kFrame = 1.0 / 60.0;
const glm::vec4 kWhite{1.0f};
const glm::vec4 kGold{1.0f, 0.8f, 0.1f, 1.0f};

// A wheel of six entries whose reward types are their places in the strip (0 to 5), so a grant
// names the entry that won.
class FortuneWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        granted = FortuneWheelController::OnSpinGranted.AddScoped(
            [this](RewardOptionsType reward) { grantedWheelRewards.push_back(reward); });
        engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
        strip = &canvas.AddChild<uikit::Panel>("Strip");
        engine::GameObject* holder = engine::GameObject::Create("Wheel");
        // The object stays off until its fields are filled, so that switching it on below finds
        // the strip and all six entries in place.
        holder->SetActive(false);
        wheel = holder->AddComponent<FortuneWheelController>();
        wheel->minY = -100.0f;
        wheel->maxY = 550.0f;
        wheel->winColor = kGold;
        wheel->rectTransform = strip;
        for (int i = 0; i < 6; ++i) {
            auto& text = strip->AddChild<uikit::Text>("Entry", "entry");
            // Neither white nor gold, so an entry that enabling the wheel does not whiten fails
            // the colour checks.
            text.color = glm::vec4(0.2f, 0.3f, 0.4f, 1.0f);
            wheel->fortuneWheelElements.push_back({static_cast<RewardOptionsType>(i), &text});
        }
        holder->SetActive(true);
        closeAsks = FortuneWheelController::OnGamePlayPanelsAsked.AddScoped([this](int index) {
            closeRequests.push_back(index);
            closeTime = engine::Time::time();
        });
        RunFrames(1);
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    // Runs until the wheel has stopped and asked for the pop-ups to close; the grant's time.
    double SpinToTheEnd() {
        // Stays at -1 when no grant is seen, which no clock reading taken after a grant would
        // give.
        double grantTime = -1.0;
        // Ten seconds of frames at most, against 5.5 for a default spin: a wheel that never stops
        // ends the loop instead of hanging the test.
        for (int frame = 0; frame < 60 * 10 && wheel->isSpinning; ++frame) {
            const std::size_t grants = grantedWheelRewards.size();
            RunFrames(1);
            if (grantedWheelRewards.size() > grants) grantTime = engine::Time::time();
        }
        return grantTime;
    }
    // Turns the reward type back into a strip index. At least one grant must have been recorded,
    // since back() on an empty vector is undefined.
    int LastWinner() const { return static_cast<int>(grantedWheelRewards.back()); }
    uikit::Text& EntryText(int index) {
        return *wheel->fortuneWheelElements[static_cast<std::size_t>(index)].rewardTMP;
    }

    test::LogCapture log;
    // Declared ahead of its subscription and of the engine, so it is destroyed after both and a
    // grant raised during teardown would still find a live vector.
    std::vector<RewardOptionsType> grantedWheelRewards;
    engine::ScopedSubscription granted;
    engine::Engine engine;
    uikit::Canvas canvas;
    uikit::Panel* strip = nullptr;
    FortuneWheelController* wheel = nullptr;
    engine::ScopedSubscription closeAsks;
    std::vector<int> closeRequests;
    double closeTime = -1.0;
};

TEST_F(FortuneWheelTest, EnablingTheWheelWhitensEveryEntry) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(EntryText(i).color, kWhite) << i;
}

// Many seeds: the first and the last entries never win, each of the others does, and the strip
// stops where the winner sits: minY + elementStep * (winner - 1).
TEST_F(FortuneWheelTest, OnlyTheInnerEntriesWinAndTheStripStopsOnTheWinner) {
    std::set<int> winners;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        wheel->SeedDraws(seed);
        wheel->SpinWheel();
        SpinToTheEnd();
        // Seeds count up from 1 and each round must add exactly one grant, so the number of grants
        // equals the seed.
        ASSERT_EQ(grantedWheelRewards.size(), seed);
        const int winner = LastWinner();
        winners.insert(winner);
        EXPECT_FLOAT_EQ(strip->anchoredPosition().y, wheel->minY + wheel->elementStep * static_cast<float>(winner - 1))
            << "seed " << seed;
        // The wheel is not rebuilt between rounds, so this also proves that the gold of the
        // previous winner has gone back to white.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(EntryText(i).color, i == winner ? kGold : kWhite) << i;
    }
    EXPECT_EQ(winners, (std::set<int>{1, 2, 3, 4}));
    // Entry 3 in particular stops two steps above minY.
    EXPECT_TRUE(winners.contains(3));
}

TEST_F(FortuneWheelTest, TheStripSweepsSpinSpeedTimesASecondBetweenItsEnds) {
    wheel->SpinWheel();
    std::vector<float> ys{strip->anchoredPosition().y};
    // 179 frames keep the samples just inside the three seconds of spin, before the strip is
    // placed on the winner.
    for (int frame = 0; frame < 3 * 60 - 1; ++frame) {
        RunFrames(1);
        ys.push_back(strip->anchoredPosition().y);
    }
    int sweeps = 0;
    for (std::size_t i = 1; i < ys.size(); ++i) {
        // The strip climbs and then jumps back to the bottom, so one fall between neighbouring
        // samples stands for one finished sweep. At ten sweeps a second a sweep lasts about six
        // frames, enough samples not to miss a jump.
        if (ys[i] < ys[i - 1]) ++sweeps;
    }
    EXPECT_NEAR(sweeps, 30, 1) << "ten sweeps a second for three seconds";
    EXPECT_GE(*std::min_element(ys.begin(), ys.end()), wheel->minY);
    EXPECT_LE(*std::max_element(ys.begin(), ys.end()), wheel->maxY);
}

// Three seconds of spin, two of flashing, then the grant; half a second later the pop-ups close:
// 5.5 seconds in all with the defaults.
TEST_F(FortuneWheelTest, TheSpinGrantsAfterTheFlashingAndClosesThePopUpsHalfASecondLater) {
    const double start = engine::Time::time();
    wheel->SpinWheel();
    RunFrames(static_cast<int>(4.0 * 60));
    // Four seconds in, the winner is still flashing: nothing granted yet.
    EXPECT_TRUE(grantedWheelRewards.empty());
    const double grantTime = SpinToTheEnd();
    ASSERT_EQ(grantedWheelRewards.size(), 1u);
    // 3 + 2 = 5 seconds, with three frames (0.05 s) of slack for phases that can only end on a
    // frame.
    EXPECT_NEAR(grantTime - start, wheel->spinTime + FortuneWheelController::kFlashSeconds, 3 * kFrame);
    EXPECT_EQ(closeRequests, (std::vector<int>{0}));
    EXPECT_NEAR(closeTime - grantTime, FortuneWheelController::kCloseDelaySeconds, 1.5 * kFrame);
    // The 2.5 is two seconds of flashing plus the half second before closing, which makes 5.5 with
    // the default spinTime.
    EXPECT_NEAR(closeTime - start, static_cast<double>(wheel->spinTime) + 2.5, 3 * kFrame) << "the whole spin";
    EXPECT_FALSE(wheel->isSpinning);
}

TEST_F(FortuneWheelTest, TheWinnerFlashesTowardsTheWinColourWhileTheOthersStayWhite) {
    wheel->SeedDraws(7);
    wheel->SpinWheel();
    // Two frames past the three seconds of spin, so the strip already rests on the winner. Its
    // index is then the stop formula turned round: two steps above minY gives 2 + 1 = 3.
    RunFrames(3 * 60 + 2);
    // The winner is the entry the strip stopped on.
    const int winner =
        static_cast<int>(std::lround((strip->anchoredPosition().y - wheel->minY) / wheel->elementStep)) + 1;
    float highest = 0.0f;
    float lowest = 1.0f;
    // 182 + 110 = 292 frames, short of the 300 at which the flashing ends, so the samples all
    // belong to the flashing. A green of 0.9 counts as 0.5 of the way to gold, 0.8 as 1.
    for (int frame = 0; frame < 110; ++frame) {
        RunFrames(1);
        // Green runs from white's 1 towards the gold's 0.8.
        const float towardsGold = (1.0f - EntryText(winner).color.g) / 0.2f;
        highest = std::max(highest, towardsGold);
        lowest = std::min(lowest, towardsGold);
        for (int i = 0; i < 6; ++i) {
            if (i != winner) {
                EXPECT_EQ(EntryText(i).color, kWhite);
            }
        }
    }
    EXPECT_GT(highest, 0.95f) << "reaches the win colour";
    EXPECT_LT(lowest, 0.1f) << "and comes back to white";
}

TEST_F(FortuneWheelTest, ASecondSpinWhileSpinningIsIgnored) {
    wheel->SpinWheel();
    RunFrames(30);
    const float y = strip->anchoredPosition().y;
    wheel->SpinWheel();
    EXPECT_EQ(strip->anchoredPosition().y, y) << "no second routine stepped";
    SpinToTheEnd();
    // Seven seconds outlast a whole spin, so a second routine would have had time to add its own
    // grant and close request.
    RunFrames(60 * 7);
    EXPECT_EQ(grantedWheelRewards.size(), 1u);
    EXPECT_EQ(closeRequests.size(), 1u);
}

TEST_F(FortuneWheelTest, AStripOfFewerThanThreeEntriesRefusesToSpin) {
    // With the first and last entries barred from winning, two entries leave nothing to draw;
    // three would leave just the middle one.
    wheel->fortuneWheelElements.resize(2);
    wheel->SpinWheel();
    EXPECT_FALSE(wheel->isSpinning);
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "needs at least 3"));
    RunFrames(60 * 7);
    EXPECT_TRUE(grantedWheelRewards.empty());
}

TEST_F(FortuneWheelTest, AWheelSwitchedOffMidSpinCanSpinAgainLater) {
    wheel->SpinWheel();
    RunFrames(30);
    wheel->gameObject().SetActive(false);
    // Checked before another frame runs: the flag must drop with the switch-off itself, or the
    // SpinWheel below would be ignored as a second spin.
    EXPECT_FALSE(wheel->isSpinning);
    wheel->gameObject().SetActive(true);
    wheel->SpinWheel();
    SpinToTheEnd();
    // One grant, from the second spin; the interrupted one never pays out.
    EXPECT_EQ(grantedWheelRewards.size(), 1u);
}

}  // namespace
}  // namespace vc::game
