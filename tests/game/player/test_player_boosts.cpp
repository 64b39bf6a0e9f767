/*
 * Steps a small engine scene at a fixed 60 frames a second to check the player's timed boosts: the
 * auto clicker, the earnings and speed multipliers and the growth of the holder. A test sets boost
 * values on the player, starts a boost by a direct call, runs frames, then reads the player's
 * fields, the holder's scale or what the two subscriptions recorded. The auto clicker and the
 * growth boost take their first step inside the call that starts them, so their counts run one
 * step ahead of the frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "support/TempFolder.h"

namespace vc::game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The player inside its holder, as the game scene builds them, with the game in play. Taps are
// counted by the frame they came in.
class PlayerBoostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder.path());
        engine::AppPrefs::OpenAt(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        engine::Random::InitState(5);
        engine::Screen::SetSize(1000, 2000);
        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        holder = engine::GameObject::Create("Player Holder");
        player = engine::GameObject::Create("Player", &holder->transform())->AddComponent<PlayerController>();
        taps = PlayerController::OnTapIncome.AddScoped([this] { tapFrames.push_back(frame); });
        started =
            PlayerController::OnAutoClickerStarted.AddScoped([this](float seconds) { starts.push_back(seconds); });
        // Leaves frame at 1 before a test begins, so tap positions are measured from a saved start
        // frame and not from zero.
        RunFrames(1);
        game->gameState = GameState::Started;
    }

    void TearDown() override {
        // Both callbacks capture this fixture and hang on static events, so they are dropped
        // first, before the engine and the fixture go.
        taps.Reset();
        started.Reset();
        engineInstance.reset();
        engine::AppPrefs::Close();
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counted up before the engine steps: a tap raised inside a frame carries that frame's
            // number, and one raised between frames carries the number of the last frame run.
            ++frame;
            engineInstance->Frame(kFrame);
        }
    }
    // Rounds to the nearest frame, so 1.1 seconds is 66 frames even if the product lands a hair
    // beside 66.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60.0))); }
    float HolderScale() const { return holder->transform().localScale.x; }

    // Declared first and so destroyed last, after everything that may still use the folder.
    vc::test::TempFolder folder;
    std::unique_ptr<engine::Engine> engineInstance;
    GameManager* game = nullptr;
    engine::GameObject* holder = nullptr;
    PlayerController* player = nullptr;
    int frame = 0;
    std::vector<int> tapFrames;
    std::vector<float> starts;
    engine::ScopedSubscription taps;
    engine::ScopedSubscription started;
};

TEST_F(PlayerBoostsTest, TheAutoClickerTapsEverySeventhFrameAtSixtyFramesASecond) {
    // The defaults: one second, a tap once more than 0.1 s has gathered.
    const int startFrame = frame;
    player->OnAutoClickerStart();
    EXPECT_TRUE(player->isAutoClickerActive);
    EXPECT_EQ(starts, std::vector<float>{1.0f}) << "the reward options hear its length";
    // Only the first second holds taps: its 60 steps make 8 groups of 7 with 4 steps left over.
    // The other second shows that none follow.
    RunSeconds(2.0);
    EXPECT_FALSE(player->isAutoClickerActive);
    ASSERT_EQ(tapFrames.size(), 8u);
    // The first step runs as it starts, so its seventh step is six frames later.
    EXPECT_EQ(tapFrames.front(), startFrame + 6);
    for (std::size_t i = 1; i < tapFrames.size(); ++i) EXPECT_EQ(tapFrames[i] - tapFrames[i - 1], 7) << i;
}

TEST_F(PlayerBoostsTest, TheAutoClickerTapsAtMostOnceAFrame) {
    player->timeBettwenClick = 0.0f;
    player->autoClickerTime = 0.5f;
    player->OnAutoClickerStart();
    // Half a second is 30 steps, so 30 taps; the rest of the run must add none.
    RunSeconds(1.0);
    EXPECT_EQ(tapFrames.size(), 30u) << "one tap per step, however short the spacing";
}

TEST_F(PlayerBoostsTest, ASecondAutoClickerStartWhileOneRunsDoesNothing) {
    player->OnAutoClickerStart();
    RunFrames(10);
    player->OnAutoClickerStart();
    // A restart after ten frames would give 9 taps, 1 from the steps already run and 8 from a
    // fresh second. Staying at 8 shows the first run went on undisturbed.
    RunSeconds(2.0);
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_EQ(tapFrames.size(), 8u);
    player->OnAutoClickerStart();
    EXPECT_EQ(starts.size(), 2u) << "once ended it may start again";
}

TEST_F(PlayerBoostsTest, ALevelTransitionEndsTheAutoClicker) {
    player->OnAutoClickerStart();
    // With the step taken at the start this makes 21 steps, or 3 taps, so the clicker still has
    // most of its second left when it is cut.
    RunFrames(20);
    const std::size_t tapsBefore = tapFrames.size();
    player->ToogleBoostState(true);
    RunFrames(1);
    EXPECT_FALSE(player->isAutoClickerActive);
    RunSeconds(1.0);
    EXPECT_EQ(tapFrames.size(), tapsBefore);

    // Started while a transition runs, it ends on its first step.
    player->OnAutoClickerStart();
    EXPECT_FALSE(player->isAutoClickerActive);
    EXPECT_EQ(tapFrames.size(), tapsBefore);
}

TEST_F(PlayerBoostsTest, EachMultiplierHoldsForItsTimeAndOtherTypesDoNothing) {
    player->earningsBoost = 2.0f;
    player->earningsBoostTime = 1.0f;
    player->speedBoost = 1.5f;
    player->speedBoostTime = 2.0f;
    player->OnRewardValueBoost(RewardOptionsType::EarningBoost);
    player->OnRewardValueBoost(RewardOptionsType::SpeedBoost);
    // Growth and the auto clicker have start calls of their own; sent through this one, their
    // types must leave both flags down.
    player->OnRewardValueBoost(RewardOptionsType::ScaleBoost);
    player->OnRewardValueBoost(RewardOptionsType::AutoClick);
    EXPECT_FLOAT_EQ(player->earningsMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(player->speedMultiplier, 1.5f);
    EXPECT_FALSE(player->isScaleBoostActive);
    EXPECT_FALSE(player->isAutoClickerActive);
    // Past the earnings boost's 1 second but short of the speed boost's 2. The two half seconds
    // below bring the clock to 1.6 and then 2.1, either side of the speed boost's end.
    RunSeconds(1.1);
    EXPECT_FLOAT_EQ(player->earningsMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(player->speedMultiplier, 1.5f);
    // A transition does not touch the multipliers.
    player->ToogleBoostState(true);
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(player->speedMultiplier, 1.5f);
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(player->speedMultiplier, 1.0f);
}

TEST_F(PlayerBoostsTest, TheFirstOfTwoEarningsBoostsToEndResetsTheMultiplier) {
    player->earningsBoost = 2.0f;
    player->earningsBoostTime = 1.0f;
    player->OnRewardValueBoost(RewardOptionsType::EarningBoost);
    RunSeconds(0.5);
    player->OnRewardValueBoost(RewardOptionsType::EarningBoost);
    // Now at 1.1 seconds: the first boost ended at 1.0, while the second, begun at 0.5, lasts
    // until 1.5.
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(player->earningsMultiplier, 1.0f) << "the second boost still runs, yet the first reset it";
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(player->earningsMultiplier, 1.0f);
}

TEST_F(PlayerBoostsTest, TheGrowthBoostGrowsHoldsAndShrinksTheHolder) {
    player->scaleBoost = 1.5f;
    player->scaleBoostTime = 2.0f;
    player->scaleTransitionSpeed = 2.0f;
    // Whatever the holder's size, the boost goes from and back to 1.
    holder->transform().localScale = glm::vec3(3.0f);
    player->OnTornadoSacaleBoost();
    EXPECT_TRUE(player->isScaleBoostActive);
    EXPECT_NEAR(HolderScale(), 1.0f + 0.5f * 2.0f / 60.0f, 1e-4f) << "the first step grows by one frame's share";
    // 15 frames plus the first step make 16 steps of 2/60, or 0.533 of the way: 1.267, which the
    // tolerance of 0.02 around 1.25 lets through.
    RunSeconds(0.25);
    EXPECT_NEAR(HolderScale(), 1.25f, 0.02f) << "halfway up after half of 1 / speed";
    RunSeconds(0.3);
    EXPECT_FLOAT_EQ(HolderScale(), 1.5f);
    EXPECT_FLOAT_EQ(player->transform().localScale.x, 1.0f) << "the player inside is left to the taps";
    player->OnTornadoSacaleBoost();
    // Growth takes half a second and the hold 2 more, so shrinking begins near 2.5. This check
    // falls at 2.05 seconds, the next at 2.55 and the last at 3.05, just after the half second of
    // shrinking.
    RunSeconds(1.5);
    EXPECT_FLOAT_EQ(HolderScale(), 1.5f) << "still held; a second start changed nothing";
    RunSeconds(0.5);
    EXPECT_LT(HolderScale(), 1.5f) << "shrinking";
    EXPECT_GT(HolderScale(), 1.0f);
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(HolderScale(), 1.0f);
    EXPECT_FALSE(player->isScaleBoostActive);
}

TEST_F(PlayerBoostsTest, ATransitionCutsTheHoldButNotTheShrinking) {
    player->scaleBoost = 2.0f;
    player->scaleBoostTime = 20.0f;
    player->scaleTransitionSpeed = 1.0f;
    player->OnTornadoSacaleBoost();
    RunSeconds(3.0);
    ASSERT_FLOAT_EQ(HolderScale(), 2.0f);
    // About 2 of the 20 seconds of hold have passed, so only the transition can explain shrinking
    // from here on. At speed 1 it takes a full second: 1.5 at the half, done by 1.1.
    player->ToogleBoostState(true);
    RunSeconds(0.5);
    EXPECT_NEAR(HolderScale(), 1.5f, 0.03f) << "shrinking at its own pace, transition or not";
    EXPECT_TRUE(player->isScaleBoostActive);
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(HolderScale(), 1.0f);
    EXPECT_FALSE(player->isScaleBoostActive);
}

}  // namespace
}  // namespace vc::game
