/*
 * Drives the advert manager through whole adverts: the mediation says what is loaded, the recorder
 * keeps each request, and the test ends a request with a status string. The checks then look at
 * the game state, the player's boosts and the elements on screen. Timed behaviour is checked just
 * before and just after the moment it is due, by running frames up to it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/player/PlayerController.h"
#include "game/rewards/RewardsFixture.h"
#include "game/sdk/VTRemoteConfig.h"
#include "support/TestMediation.h"

namespace vc::game::test {
namespace {

using Type = RewardOptionsType;

// The reward layer with a mediation that has every format loaded and a provider that keeps
// the adverts it is asked for, and the player whose boosts the adverts grant.
class AdsManagerTest : public RewardsTest {
protected:
    // The base set-up must come first, since it makes the engine in which the player is created.
    // The last frame lets the player start before a test uses it.
    void SetUp() override {
        RewardsTest::SetUp();
        player = engine::GameObject::Create("Player")->AddComponent<PlayerController>();
        player->earningsBoost = 2.0f;
        player->earningsBoostTime = 30.0f;
        RunFrames(1);
    }

    // Frames until the interstitial timer has reached `seconds` of play, or an interstitial
    // has been asked for.
    void PlayUntil(float seconds) {
        // An interstitial sets the timer back to zero, so a target of 60 might never be seen by
        // the timer check alone; the changed request count ends the loop instead.
        const std::size_t asked = adverts.interstitials.size();
        // The limit of 20000 frames, about 333 seconds of play, ends the loop when the timer
        // stands still.
        for (int frame = 0; frame < 20000 && ads->interstitialAdTimer < seconds; ++frame) {
            RunFrames(1);
            if (adverts.interstitials.size() != asked) return;
        }
    }

    // Optional so that a test can destroy it midway. As a member it exists before SetUp runs, so
    // the managers find a mediation from their first frame.
    std::optional<vc::test::ReadyMediation> mediation{std::in_place};
    vc::test::AdvertRecorder adverts;
    PlayerController* player = nullptr;
};

TEST_F(AdsManagerTest, TheWarningCountsDownFiveSecondsBeforeTheInterstitial) {
    PlayUntil(54.9f);
    EXPECT_FALSE(warning->activeSelf());
    // The warning opens at 60 - 5 = 55 s. The timer stops at most one frame past 55.02, so the
    // fill is still at least about 4.96 / 5 = 0.992, which is why 0.99 serves as the bound below.
    PlayUntil(55.02f);
    EXPECT_TRUE(warning->activeSelf());
    EXPECT_EQ(warningText->text, "4") << "4.98 s cut towards zero";
    EXPECT_NEAR(warningFill->fillAmount(), (60.0f - ads->interstitialAdTimer) / 5.0f, 1e-5f);
    EXPECT_GT(warningFill->fillAmount(), 0.99f);
    // With less than a second left the cut gives 0, so the last second shows "0" before the advert
    // appears.
    PlayUntil(59.1f);
    EXPECT_EQ(warningText->text, "0");
    EXPECT_TRUE(adverts.interstitials.empty());
    PlayUntil(60.0f);
    ASSERT_EQ(adverts.interstitials.size(), 1u);
    EXPECT_EQ(adverts.interstitials[0].placement, "interstitial");
    EXPECT_EQ(adverts.interstitials[0].argString, "");
    EXPECT_FALSE(warning->activeSelf());
    EXPECT_EQ(game->gameState, GameState::ShowingAD);
    EXPECT_FLOAT_EQ(ads->interstitialAdTimer, 0.0f);
    // Longer than the 60 s spacing, so a timer that ran on during the advert would have asked for
    // a second one.
    RunSeconds(100.0);
    EXPECT_EQ(adverts.interstitials.size(), 1u) << "the advert's time counts for nothing";
    adverts.interstitials[0].Finish("success");
    EXPECT_EQ(game->gameState, GameState::Started);
    EXPECT_FALSE(ads->isShowingAD);
    adverts.interstitials[0].Finish("fail");
    EXPECT_EQ(game->gameState, GameState::Started) << "a second call back changes nothing";
}

TEST_F(AdsManagerTest, ADueInterstitialWaitsFrameByFrameForOneToBeReady) {
    mediation->interstitialReady = false;
    PlayUntil(61.0f);
    EXPECT_TRUE(adverts.interstitials.empty());
    EXPECT_FALSE(warning->activeSelf()) << "no warning while none is ready";
    mediation->interstitialReady = true;
    // A single frame is enough: a due interstitial is tried again on the next frame and does not
    // wait for another full interval.
    RunFrames(1);
    ASSERT_EQ(adverts.interstitials.size(), 1u);
    EXPECT_FLOAT_EQ(ads->interstitialAdTimer, 0.0f);
}

TEST_F(AdsManagerTest, ALevelFinishedAt58SecondsHoldsTheTimerUntilTheNextLevel) {
    // 58 s lies inside the warning window, so finishing the level has to hide a warning that is
    // already showing.
    PlayUntil(58.0f);
    const float atFinish = ads->interstitialAdTimer;
    LevelManager::OnLevelFinished.Raise();
    EXPECT_FALSE(ads->showAdState);
    EXPECT_FALSE(warning->activeSelf());
    RunSeconds(10.0);
    EXPECT_FLOAT_EQ(ads->interstitialAdTimer, atFinish);
    EXPECT_TRUE(adverts.interstitials.empty());
    LevelTransitionController::OnTransitionFinished.Raise();
    // The held timer goes on from 58 s, so after one frame a little under 2 s is left and the text
    // is cut to "1". The 2.1 s that follow carry it past 60.
    RunFrames(1);
    EXPECT_TRUE(warning->activeSelf()) << "the warning resumes in the next level";
    EXPECT_EQ(warningText->text, "1");
    RunSeconds(2.1);
    EXPECT_EQ(adverts.interstitials.size(), 1u);
}

TEST_F(AdsManagerTest, OnlySuccessGrantsAndEveryEndingLeavesTheGameRunning) {
    struct Case {
        std::vector<std::string> endings;
        bool granted;
    };
    // The first ending decides. A success after a fail grants nothing, a second success leaves the
    // multiplier at 2, and an unknown status counts as not watched.
    const Case cases[] = {
        {{"success"}, true},
        {{"fail"}, false},
        // Closed before the end, then a late report of the reward.
        {{"fail", "success"}, false},
        {{"success", "success"}, true},
        {{"closed"}, false},
    };
    for (const Case& c : cases) {
        // All cases share one fixture, so the requests, the multiplier and the recorded panels are
        // put back before each.
        adverts.rewarded.clear();
        player->earningsMultiplier = 1.0f;
        panelsAsked.clear();
        ads->ShowRewardOptionAd(static_cast<int>(Type::EarningBoost));
        ASSERT_EQ(adverts.rewarded.size(), 1u);
        EXPECT_EQ(adverts.rewarded[0].placement, "rewardOption");
        EXPECT_EQ(adverts.rewarded[0].argString, "gained");
        EXPECT_EQ(adverts.rewarded[0].argInt, static_cast<int>(Type::EarningBoost));
        EXPECT_EQ(game->gameState, GameState::ShowingAD) << "on screen: the game stands still";
        EXPECT_TRUE(ads->isShowingAD);
        for (const std::string& ending : c.endings) adverts.rewarded[0].Finish(ending);
        EXPECT_EQ(player->earningsMultiplier, c.granted ? 2.0f : 1.0f) << c.endings.size() << c.endings[0];
        EXPECT_EQ(game->gameState, GameState::Started);
        EXPECT_FALSE(ads->isShowingAD);
        // One entry with the value 0, even for the cases with two endings.
        EXPECT_EQ(panelsAsked, std::vector<int>{0}) << "the pop-ups close once, whatever the ending";
    }
}

TEST_F(AdsManagerTest, TheWheelHearsWhetherItsSpinAdvertWasWatched) {
    std::vector<bool> ended;
    // The subscription must be kept in a variable to go on listening. It is declared after the
    // vector it writes to, so it ends first.
    auto listening = ads->fortuneWheelAdEnded.AddScoped([&](bool watched) { ended.push_back(watched); });
    ads->ShowFortuneWheelSpinAd();
    ASSERT_EQ(adverts.rewarded.size(), 1u);
    EXPECT_EQ(adverts.rewarded[0].placement, "fortuneWheel");
    EXPECT_EQ(adverts.rewarded[0].argInt, 0);
    adverts.rewarded[0].Finish("fail");
    ads->ShowFortuneWheelSpinAd();
    ASSERT_EQ(adverts.rewarded.size(), 2u);
    adverts.rewarded[1].Finish("success");
    EXPECT_EQ(ended, (std::vector<bool>{false, true}));
    EXPECT_EQ(game->gameState, GameState::Started);
}

TEST_F(AdsManagerTest, TwoQuickPressesStartOneAdvert) {
    ads->ShowRewardOptionAd(static_cast<int>(Type::EarningBoost));
    // The three kinds of rewarded advert share one guard, so an option, a wheel spin and an
    // upgrade all block each other. Blocked presses are dropped, not queued: after the ending, one
    // more press brings the count to 2.
    ads->ShowRewardOptionAd(static_cast<int>(Type::EarningBoost));
    ads->ShowFortuneWheelSpinAd();
    ads->ShowRewardAd(UpgradeType::Speed);
    EXPECT_EQ(adverts.rewarded.size(), 1u);
    adverts.rewarded[0].Finish("success");
    ads->ShowRewardOptionAd(static_cast<int>(Type::EarningBoost));
    EXPECT_EQ(adverts.rewarded.size(), 2u) << "the next press after the ending starts the next";
}

TEST_F(AdsManagerTest, WithoutARewardedAdvertTheNoticeShowsForASecond) {
    mediation->rewardedReady = false;
    ads->ShowRewardOptionAd(static_cast<int>(Type::EarningBoost));
    EXPECT_TRUE(adverts.rewarded.empty());
    EXPECT_TRUE(noAdNotice->activeSelf());
    // With nothing to show, the game must not enter ShowingAD, because no ending would come to
    // lead it out again.
    EXPECT_EQ(game->gameState, GameState::Started);
    EXPECT_FALSE(ads->isShowingAD);
    RunSeconds(0.9);
    EXPECT_TRUE(noAdNotice->activeSelf());
    RunSeconds(0.2);
    EXPECT_FALSE(noAdNotice->activeSelf());
}

TEST_F(AdsManagerTest, AdvertsAreHeldWhileSwitchedOff) {
    ads->ToggleCanShowAds(false);
    ads->ShowRewardOptionAd(static_cast<int>(Type::EarningBoost));
    // 70 s is past the 60 s spacing, so an interstitial would have come due in this time.
    RunSeconds(70.0);
    EXPECT_TRUE(adverts.rewarded.empty());
    EXPECT_TRUE(adverts.interstitials.empty());
    // A press while adverts are switched off is ignored silently; the notice is for adverts that
    // failed to load.
    EXPECT_FALSE(noAdNotice->activeSelf());
    // Switched on again first, so that in the second half canShowAds alone holds the adverts back.
    ads->ToggleCanShowAds(true);
    ads->canShowAds = false;
    ads->ShowRewardOptionAd(static_cast<int>(Type::EarningBoost));
    RunSeconds(70.0);
    EXPECT_TRUE(adverts.rewarded.empty());
    EXPECT_TRUE(adverts.interstitials.empty());
}

TEST_F(AdsManagerTest, TheBannerShowsThreeSecondsAfterStartAndIsRetriedUntilLoaded) {
    std::vector<bool> raised;
    auto buttons = AdsManager::OnBannerShown.AddScoped([&](bool shown) { raised.push_back(shown); });
    mediation->bannerReady = false;
    ads->ShowBannerDelayed();
    RunSeconds(8.0);
    EXPECT_EQ(adverts.bannersShown, 0);
    // Loading at 8 s does not show the banner at once. There is none at 8.9 s and one at 9.1 s,
    // which brackets the next try.
    mediation->bannerReady = true;
    RunSeconds(0.9);
    EXPECT_EQ(adverts.bannersShown, 0) << "the next try is at 9 s";
    RunSeconds(0.2);
    EXPECT_EQ(adverts.bannersShown, 1);
    EXPECT_EQ(raised, std::vector<bool>{true}) << "the upgrade buttons rise";
    ads->HideBanner();
    EXPECT_EQ(adverts.bannersHidden, 1);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST_F(AdsManagerTest, WithoutMediationNothingIsEverReady) {
    // Destroys the mediation while the manager lives on; a press then ends in the same notice as
    // an advert that is not loaded.
    mediation.reset();
    ads->ShowRewardOptionAd(static_cast<int>(Type::EarningBoost));
    EXPECT_TRUE(noAdNotice->activeSelf());
    PlayUntil(61.0f);
    EXPECT_TRUE(adverts.interstitials.empty());
    EXPECT_TRUE(adverts.rewarded.empty());
}

TEST_F(AdsManagerTest, ARemoteSpacingAboveZeroReplacesTheInterstitialTime) {
    // Zero stands for no remote value and leaves the 60 s in place. The value is set before the
    // event is raised, as the manager takes it up on that event.
    VTRemoteConfig::SetIntValue("rv_interstitial_time", 0);
    VTRemoteConfig::OnValueFetched.Raise();
    EXPECT_FLOAT_EQ(ads->adInterstitialTime, 60.0f);
    VTRemoteConfig::SetIntValue("rv_interstitial_time", 90);
    VTRemoteConfig::OnValueFetched.Raise();
    EXPECT_FLOAT_EQ(ads->adInterstitialTime, 90.0f);
    // The setting is static and outlives this test, so it is put back to zero for the tests that
    // follow in the same process.
    VTRemoteConfig::SetIntValue("rv_interstitial_time", 0);
}

TEST_F(AdsManagerTest, AWheelRewardIsGrantedAndCountsDownOnTheWheelsButton) {
    ads->GiveFortuneWheelReward(Type::EarningBoost);
    EXPECT_FLOAT_EQ(player->earningsMultiplier, 2.0f);
    // The active flag belongs to the wheel's option, while currentReward tells which boost its
    // button is counting down.
    EXPECT_TRUE(Option(Type::FortuneWheel).isRewardActive);
    EXPECT_EQ(Button(Type::FortuneWheel).currentReward, Type::EarningBoost);
    // With "01" left at 59 s the countdown lasts 60 s, not the 30 set in earningsBoostTime; by
    // 60.5 s it has ended.
    RunSeconds(59.0);
    EXPECT_EQ(Button(Type::FortuneWheel).timerTMP->text, "01");
    RunSeconds(1.5);
    EXPECT_FALSE(Option(Type::FortuneWheel).isRewardActive);
}

TEST_F(AdsManagerTest, AnAutoClickAdvertStartsTheAutoClickerAndItsCountdown) {
    player->autoClickerTime = 15.0f;
    ads->ShowRewardOptionAd(static_cast<int>(Type::AutoClick));
    adverts.rewarded[0].Finish("success");
    EXPECT_TRUE(player->isAutoClickerActive);
    EXPECT_TRUE(Option(Type::AutoClick).isRewardActive);
    // No frame has run since the ending, so the text must be written as the reward is granted and
    // show the full 15 s.
    EXPECT_EQ(Button(Type::AutoClick).timerTMP->text, "15");
}

}  // namespace
}  // namespace vc::game::test
