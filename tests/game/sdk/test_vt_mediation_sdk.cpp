/*
 * Drives the advert mediation through its facade, VTMediation, over a fake platform that records
 * calls and lets each test raise the platform's events by hand. A request goes from the facade to
 * the driver and on to the platform; the answers come back as events, which the driver turns into
 * status texts, analytics events and new loads. The fixture gathers all of these in vectors whose
 * order is part of what is checked. Time moves only through sdk.Update, so retry waits run without
 * real delays.
 */
#include "game/sdk/VTMediationSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sdk/FakeAdPlatform.h"
#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTMediation.h"

namespace vc::game {
namespace {

using test::FakeAdPlatform;

// The iOS and Android interstitial units differ, so a test can tell which platform's set the
// driver picked.
VTMediationSdkSettings Settings() {
    VTMediationSdkSettings settings;
    settings.mediationSdkKey = std::string(86, 'k');
    settings.iOSInterstitialAdUnitId = "ios-inter";
    settings.androidInterstitialAdUnitId = "inter";
    settings.androidRewardedAdUnitId = "rv";
    settings.androidBannerAdUnitId = "banner";
    return settings;
}

// The driver over a platform the test answers for, wired and started through the facade, with
// the analytics it sends and the statuses its requester hears.
class MediationSdkTest : public ::testing::Test {
protected:
    MediationSdkTest() : sdk(platform, Settings()) {
        // Listening begins before the driver starts, so events sent during start-up would be
        // recorded too. The scoped handles end the listening together with the fixture.
        subscriptions.push_back(VTAnalytics::DesignEventSimple.AddScoped(
            [this](const std::string& id, float /*value*/) { designEvents.push_back(id); }));
        subscriptions.push_back(VTAnalytics::AdEvent.AddScoped(
            [this](AdAction action, AdType type, const std::string& network, const std::string& placement) {
                adEvents.push_back(std::string(AdActionName(action)) + " " + std::string(AdTypeName(type)) + " " +
                                   network + " " + placement);
            }));
        sdk.InitializeCallbacks();
        VTMediation::Initialize();
    }

    // The callback writes to the fixture's members, so it must not be called after the fixture is
    // gone.
    AdCallback Requester() {
        return [this](const std::string& status, const std::string& argString, int argInt) {
            statuses.push_back(status);
            lastArgString = argString;
            lastArgInt = argInt;
        };
    }
    void ShowRewarded() { VTMediation::ShowRewarded(Requester(), "rewardOption", "gained", 3); }
    // Time passes in small frames, as a game's would.
    void Wait(float seconds) {
        // The last frame is cut to what is left, and the small limit stops float rounding from
        // adding a tiny extra frame.
        for (float left = seconds; left > 1e-4f; left -= 0.05f) sdk.Update(std::min(0.05f, left));
    }
    vendors::AdRecord Record(const std::string& unit) {
        vendors::AdRecord record;
        record.adUnitIdentifier = unit;
        record.networkName = "Net";
        return record;
    }

    // Must stay above sdk: members are built in this order, and the driver's constructor is handed
    // the platform.
    FakeAdPlatform platform;
    VTMediationSdk sdk;
    std::vector<engine::ScopedSubscription> subscriptions;
    std::vector<std::string> statuses;
    std::vector<std::string> designEvents;
    std::vector<std::string> adEvents;
    std::string lastArgString;
    // Starts at -1, a value no test passes, so an argument that never arrived would show.
    int lastArgInt = -1;
};

TEST_F(MediationSdkTest, StartsThePlatformWithTheConsentFlagsFirstAndLoadsEveryFormat) {
    EXPECT_EQ(VTMediationSdk::Current(), &sdk);
    EXPECT_EQ(platform.sdkKey, std::string(86, 'k'));
    EXPECT_FALSE(platform.userId.empty());
    // Nobody has consented until the consent step says so.
    const std::vector<std::string> expected{
        "consent:no", "age:free", "sell:no", "initialize", "load inter inter", "load rv rv", "create banner banner"};
    // Comparing the whole list also fixes the order: the three consent flags must reach the
    // platform before "initialize", and the loads follow it.
    EXPECT_EQ(platform.calls, expected);
    EXPECT_EQ(sdk.interstitialAdUnitId, "inter") << "the Android units are the game's";
}

TEST_F(MediationSdkTest, FailedInterstitialLoadsWaitTwoFourAndEightSecondsAndASuccessStartsOver) {
    // The wait is 2 to the power of the failures in a row: 2, 4, then 8 s.
    for (const float wait : {2.0f, 4.0f, 8.0f}) {
        const int loads = platform.interstitialLoads;
        platform.Interstitial.OnAdLoadFailed.Raise("inter", {204, "no fill"});
        // Stops 0.1 s short of the retry; the later 0.15 s carries the clock 0.05 s past it, so
        // both sides of the limit are tested without relying on exact float sums.
        Wait(wait - 0.1f);
        EXPECT_EQ(platform.interstitialLoads, loads) << "still waiting before the " << wait << " s retry";
        Wait(0.15f);
        EXPECT_EQ(platform.interstitialLoads, loads + 1) << "loaded again after " << wait << " s";
    }
    EXPECT_EQ(sdk._interstitialRetryAttempt, 3);
    platform.Interstitial.OnAdLoaded.Raise("inter", Record("inter"));
    // A successful load clears the count, so the next failure is number one again and waits 2 s.
    EXPECT_EQ(sdk._interstitialRetryAttempt, 0);
    const int loads = platform.interstitialLoads;
    platform.Interstitial.OnAdLoadFailed.Raise("inter", {204, "no fill"});
    Wait(2.05f);
    EXPECT_EQ(platform.interstitialLoads, loads + 1) << "the first wait after a success is 2 s again";
    // A failed load is reported as "FailedShow" with the network "FAKE". The placement is empty,
    // which leaves the space at the end.
    EXPECT_EQ(adEvents.front(), "FailedShow Interstitial FAKE ");
}

TEST_F(MediationSdkTest, ARewardedAdvertClosedEarlyCallsBackSucceededThenFailAndLoadsAnother) {
    platform.rewardedReady = true;
    ShowRewarded();
    // "succeeded" only means that the show was started. The outcome comes later as "success" for
    // an earned reward or "fail" for a close without one.
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded"}));
    EXPECT_TRUE(platform.Called("show rv rv rewardOption"));
    EXPECT_EQ(designEvents, (std::vector<std::string>{"RewardedrewardOption:succeeded"}));
    const int loads = platform.rewardedLoads;
    platform.Rewarded.OnAdHidden.Raise("rv", Record("rv"));
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded", "fail"}));
    // The text and number given with the request come back unchanged with the status, so the
    // requester can tell what was asked for.
    EXPECT_EQ(lastArgString, "gained");
    EXPECT_EQ(lastArgInt, 3);
    EXPECT_EQ(platform.rewardedLoads, loads + 1);
    EXPECT_FLOAT_EQ(VTMediationSdk::timeSinceLastAd(), 0.0f);
}

TEST_F(MediationSdkTest, ARewardedAdvertWatchedToTheEndCallsBackSuccessAndNothingMoreAtItsClose) {
    platform.rewardedReady = true;
    ShowRewarded();
    platform.Rewarded.OnAdDisplayed.Raise("rv", Record("rv"));
    platform.Rewarded.OnAdReceivedReward.Raise("rv", {"coins", 1}, Record("rv"));
    // The close still arrives after the reward, but the request was already answered, so no "fail"
    // may follow "success".
    platform.Rewarded.OnAdHidden.Raise("rv", Record("rv"));
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded", "success"}));
    EXPECT_EQ(adEvents, (std::vector<std::string>{"Show RewardedVideo Net rewardOption",
                                                  "RewardReceived RewardedVideo Net rewardOption"}));
}

// The close settles the request as failed and nothing is pending any more, so the late reward has
// nobody to go to.
TEST_F(MediationSdkTest, ARewardThatComesAfterTheCloseGrantsNothing) {
    platform.rewardedReady = true;
    ShowRewarded();
    platform.Rewarded.OnAdHidden.Raise("rv", Record("rv"));
    platform.Rewarded.OnAdReceivedReward.Raise("rv", {"coins", 1}, Record("rv"));
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded", "fail"}));
}

// The driver must let go of the old request before it calls back. Clearing it afterwards would
// wipe the new request made inside the callback, and the reward would then be lost.
TEST_F(MediationSdkTest, ARequestMadeFromInsideACallbackIsTheOneStillPending) {
    platform.rewardedReady = true;
    bool askedAgain = false;
    const AdCallback again = [this](const std::string& status, const std::string& /*argString*/, int argInt) {
        statuses.push_back("again:" + status + ":" + std::to_string(argInt));
    };
    VTMediation::ShowRewarded(
        [&](const std::string& status, const std::string& /*argString*/, int argInt) {
            statuses.push_back(status + ":" + std::to_string(argInt));
            // Only the first "fail" asks again.
            if (status == "fail" && !askedAgain) {
                askedAgain = true;
                VTMediation::ShowRewarded(again, "rewardAD", "gained", 9);
            }
        },
        "rewardOption", "gained", 3);
    // The close gives "fail:3", and the nested request at once gives "again:succeeded:9". The
    // reward raised next belongs to that second request, hence "again:success:9".
    platform.Rewarded.OnAdHidden.Raise("rv", Record("rv"));
    platform.Rewarded.OnAdReceivedReward.Raise("rv", {"coins", 1}, Record("rv"));
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded:3", "fail:3", "again:succeeded:9", "again:success:9"}));
}

TEST_F(MediationSdkTest, NoRewardedAdvertReadyFailsAtOnceWithItsDesignEvent) {
    ShowRewarded();
    EXPECT_EQ(statuses, (std::vector<std::string>{"fail"}));
    // This id is built with the argument text "gained", whereas the id of a started show carries
    // the placement "rewardOption".
    EXPECT_EQ(designEvents, (std::vector<std::string>{"RewardedNoAdgained:NoAdReady"}));
    // A request that fails at once must leave no callback behind, or the close raised below would
    // answer it a second time.
    EXPECT_TRUE(sdk._rewardedCallback.empty());
    EXPECT_FALSE(platform.Called("show rv rv rewardOption"));
    // A later close of some advert reaches nobody.
    platform.Rewarded.OnAdHidden.Raise("rv", Record("rv"));
    EXPECT_EQ(statuses.size(), 1u);
}

// A show can still fail after "succeeded" was reported. The request then ends with "fail", and a
// new advert is loaded just as after a close.
TEST_F(MediationSdkTest, ARewardedDisplayFailureFailsThePendingRequestAndLoadsAgain) {
    platform.rewardedReady = true;
    ShowRewarded();
    const int loads = platform.rewardedLoads;
    platform.Rewarded.OnAdDisplayFailed.Raise("rv", {-24, "not ready"}, Record("rv"));
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded", "fail"}));
    EXPECT_EQ(platform.rewardedLoads, loads + 1);
}

TEST_F(MediationSdkTest, AnInterstitialSucceedsWhenClosedAndLoadsAnother) {
    platform.interstitialReady = true;
    // Unlike a rewarded request, this one gives no status when the show starts; its single answer
    // comes at the close.
    VTMediation::ShowInterstial(Requester(), "interstitial", "", 0);
    EXPECT_TRUE(statuses.empty()) << "nothing until it is on screen";
    platform.Interstitial.OnAdDisplayed.Raise("inter", Record("inter"));
    EXPECT_TRUE(statuses.empty()) << "the game stays paused while the advert is on screen";
    EXPECT_FLOAT_EQ(VTMediationSdk::timeSinceLastAd(), 0.0f);
    const int loads = platform.interstitialLoads;
    platform.Interstitial.OnAdHidden.Raise("inter", Record("inter"));
    EXPECT_EQ(statuses, (std::vector<std::string>{"success"}));
    EXPECT_EQ(platform.interstitialLoads, loads + 1);
    EXPECT_EQ(designEvents, (std::vector<std::string>{"InterstitialComplete", "Interstitial:Dismissed"}));
    // The time since the last advert grows by the frame times given to Update, here from 0 to 0.5
    // s.
    sdk.Update(0.5f);
    EXPECT_FLOAT_EQ(VTMediationSdk::timeSinceLastAd(), 0.5f);
}

TEST_F(MediationSdkTest, NoInterstitialReadyFailsAtOnce) {
    VTMediation::ShowInterstial(Requester(), "interstitial", "", 0);
    EXPECT_EQ(statuses, (std::vector<std::string>{"fail"}));
    EXPECT_TRUE(sdk._interstitialCallback.empty());
}

TEST_F(MediationSdkTest, ABannerAskedForBeforeItLoadedShowsOnceItLoads) {
    VTMediation::ShowBanner();
    EXPECT_FALSE(platform.Called("show banner banner"));
    // The wish to show is remembered, since the banner cannot be shown yet; the load event below
    // then carries it out.
    EXPECT_TRUE(sdk._showBannerAsked);
    platform.Banner.OnAdLoaded.Raise("banner", Record("banner"));
    EXPECT_TRUE(platform.Called("show banner banner"));
    EXPECT_TRUE(sdk._isBannerShowing);
    EXPECT_TRUE(sdk.IsBannerAdReady());
    // The load event names the network from the platform's record, while the show event carries
    // the fixed text "FAKE".
    EXPECT_EQ(adEvents, (std::vector<std::string>{"Loaded Banner Net default", "Show Banner FAKE default"}));
    VTMediation::HideBanner();
    EXPECT_TRUE(platform.Called("hide banner banner"));
    EXPECT_FALSE(sdk._isBannerShowing);
}

TEST_F(MediationSdkTest, ABannerHiddenBeforeItLoadedStaysHiddenWhenItLoads) {
    VTMediation::ShowBanner();
    // Hiding also withdraws a wish that is still waiting, so the later load must not bring the
    // banner up.
    VTMediation::HideBanner();
    platform.Banner.OnAdLoaded.Raise("banner", Record("banner"));
    EXPECT_FALSE(platform.Called("show banner banner"));
    EXPECT_FALSE(sdk._isBannerShowing);
}

TEST_F(MediationSdkTest, RevenueReportsReachTheFacadeWithTheirAdTypeText) {
    std::vector<std::string> heard;
    // The handle is declared after the vector it fills, so the listening ends before the vector is
    // destroyed.
    auto subscription =
        VTMediation::OnRewardedAdRevenuePaidEvent.AddScoped([&heard](const std::string& adType, const VTadInfo& info) {
            heard.push_back(adType + " " + info.NetworkName + " " + std::to_string(info.Revenue));
        });
    auto banner = VTMediation::OnBannerAdRevenuePaidEvent.AddScoped(
        [&heard](const std::string& adType, const VTadInfo& /*info*/) { heard.push_back(adType); });
    vendors::AdRecord record = Record("rv");
    record.revenue = 0.02;
    platform.Rewarded.OnAdRevenuePaid.Raise("rv", record);
    platform.Banner.OnAdRevenuePaid.Raise("banner", Record("banner"));
    // std::to_string writes six decimals, so 0.02 is heard as "0.020000". The type texts are upper
    // case here, unlike the "RewardedVideo" and "Banner" of the analytics events.
    EXPECT_EQ(heard, (std::vector<std::string>{"REWARDED Net 0.020000", "BANNER"}));
}

// Without a platform no event would ever answer a request, so the driver has to fail it within the
// call itself; otherwise the requester would wait forever.
TEST(MediationSdkWithoutPlatform, NothingIsEverReadyAndEveryRequestFails) {
    VTMediationSdk sdk;
    sdk.InitializeCallbacks();
    VTMediation::Initialize();
    std::vector<std::string> statuses;
    VTMediation::ShowRewarded([&](const std::string& status, const std::string&, int) { statuses.push_back(status); },
                              "rewardAD", "gained", 1);
    EXPECT_EQ(statuses, (std::vector<std::string>{"fail"}));
    EXPECT_FALSE(sdk.IsInterstitialReady());
    EXPECT_FALSE(sdk.IsBannerAdReady());
}

TEST(MediationSdkRetries, EachWaitDoublesWithoutBound) {
    EXPECT_FLOAT_EQ(VTMediationSdk::RetryDelay(1), 2.0f);
    EXPECT_FLOAT_EQ(VTMediationSdk::RetryDelay(3), 8.0f);
    // 2 to the power of 20, about twelve days: the delay is not capped.
    EXPECT_FLOAT_EQ(VTMediationSdk::RetryDelay(20), 1048576.0f);
}

}  // namespace
}  // namespace vc::game
