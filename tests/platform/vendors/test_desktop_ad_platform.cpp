/*
 * Drives the desktop advert platform frame by frame on a clock of the tests' own and checks which
 * events it raises, in what order and at what second. Start builds the platform with one chosen
 * behaviour and hooks a recorder onto each advert format. The tests then load, Run, show and Run
 * again, because the answer to a load arrives during a later Update and not inside the request.
 * The recorder fills two lists that share an index, and When and Since read them back. Two plain
 * tests at the end cover the null platform and the names of the behaviours.
 */
#include "platform/vendors/DesktopAdPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vendors/NullAdPlatform.h"
#include "support/LogCapture.h"

namespace vc::vendors {
namespace {

// An 86-character key passes the platform's check of form; the 22-character text in the wrong-key
// test does not.
const std::string kKey(86, 'K');

// The durations all differ, so a measured time points to the setting that caused it: a rewarded
// advert that closes after 2 s was closed early, one that closes after 8 s ran out.
DesktopAdSettings SettingsFor(DesktopAdBehaviour behaviour) {
    DesktopAdSettings settings;
    settings.behaviour = behaviour;
    settings.loadSeconds = 1.0f;
    settings.interstitialSeconds = 5.0f;
    settings.rewardedSeconds = 8.0f;
    settings.earlyCloseSeconds = 2.0f;
    settings.slowLoadSeconds = 6.0f;
    settings.lateRewardSeconds = 1.5f;
    settings.bannerRefreshSeconds = 30.0f;
    return settings;
}

// The desktop platform, started with a proper key, and everything it raises, in order, with
// the second of unscaled time it came at.
class DesktopAdPlatformTest : public ::testing::Test {
protected:
    // The listeners go on before InitializeSdk, so nothing raised from then on is missed, and the
    // key is set first because initialising depends on it.
    void Start(DesktopAdBehaviour behaviour, const std::string& key = kKey) {
        platform = std::make_unique<DesktopAdPlatform>(SettingsFor(behaviour));
        Listen(platform->Interstitial, "inter");
        Listen(platform->Rewarded, "rv");
        Listen(platform->Banner, "banner");
        platform->SetSdkKey(key);
        platform->InitializeSdk();
    }
    void Listen(AdFormatEvents& events, const std::string& format) {
        // The format is captured by value, since the handlers outlive this call and its argument;
        // `this` is enough for the lists, as the fixture owns the subscriptions.
        auto note = [this, format](const std::string& what) {
            heard.push_back(format + " " + what);
            when.push_back(clock);
        };
        subscriptions.push_back(
            events.OnAdLoaded.AddScoped([note](const std::string&, const AdRecord&) { note("loaded"); }));
        subscriptions.push_back(events.OnAdLoadFailed.AddScoped(
            [note](const std::string&, const AdError& error) { note("load failed " + std::to_string(error.code)); }));
        subscriptions.push_back(
            events.OnAdDisplayed.AddScoped([note](const std::string&, const AdRecord&) { note("displayed"); }));
        subscriptions.push_back(events.OnAdDisplayFailed.AddScoped(
            [note](const std::string&, const AdError&, const AdRecord&) { note("display failed"); }));
        subscriptions.push_back(
            events.OnAdHidden.AddScoped([note](const std::string&, const AdRecord&) { note("hidden"); }));
        subscriptions.push_back(
            events.OnAdClicked.AddScoped([note](const std::string&, const AdRecord&) { note("clicked"); }));
        subscriptions.push_back(events.OnAdReceivedReward.AddScoped(
            [note](const std::string&, const AdReward&, const AdRecord&) { note("reward"); }));
        subscriptions.push_back(events.OnAdRevenuePaid.AddScoped([this, note](const std::string&, const AdRecord& ad) {
            revenues.push_back(ad);
            note("revenue");
        }));
    }
    // Frames of a sixtieth of a second.
    void Run(float seconds) {
        const float frame = 1.0f / 60.0f;
        // Repeated float subtraction rarely ends on exactly zero, so a remainder under 1e-4 counts
        // as done; without that margin a tiny leftover would add a whole extra frame. Run(1.1f)
        // makes 66 updates.
        for (float left = seconds; left > 1e-4f; left -= frame) {
            // The clock moves before the update, so an event is stamped with the end of the frame
            // that raised it. That is why the tests allow 0.05 s, three frames, around expected
            // times.
            clock += frame;
            platform->Update(frame);
        }
    }
    // Gives the time of the first matching event only. The clock starts at 0 and only grows, so -1
    // can't be a real time and stands for "never heard".
    float When(const std::string& event) const {
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (heard[i] == event) return when[i];
        }
        return -1.0f;
    }
    // `first` is a size of `heard` taken earlier, so it can't lie past the end; if nothing came
    // since, the result is empty.
    std::vector<std::string> Since(std::size_t first) const {
        return {heard.begin() + static_cast<long>(first), heard.end()};
    }

    // Declared before the subscriptions and so destroyed after them: the events still exist when
    // the scoped subscriptions let go.
    std::unique_ptr<DesktopAdPlatform> platform;
    std::vector<engine::ScopedSubscription> subscriptions;
    // Entry i here happened at when[i]; both lists must always be appended to together.
    std::vector<std::string> heard;
    std::vector<float> when;
    std::vector<AdRecord> revenues;
    float clock = 0.0f;
};

TEST_F(DesktopAdPlatformTest, AnAdvertTakesAMomentToLoadAndNothingAnswersInsideARequest) {
    Start(DesktopAdBehaviour::Normal);
    bool initialised = false;
    // Subscribed after Start has already called InitializeSdk, and still in time, because the
    // event is raised in a later update.
    auto started = platform->OnSdkInitialized.AddScoped([&](const SdkConfiguration&) { initialised = true; });
    platform->LoadRewardedAd("rv");
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(platform->IsRewardedAdReady("rv"));
    // 0.9 s and then 0.2 s put the checks on either side of the 1 s load time.
    Run(0.9f);
    EXPECT_FALSE(platform->IsRewardedAdReady("rv"));
    EXPECT_TRUE(initialised);
    Run(0.2f);
    EXPECT_TRUE(platform->IsRewardedAdReady("rv"));
    EXPECT_FALSE(platform->IsRewardedAdReady("another unit"));
    EXPECT_EQ(heard, (std::vector<std::string>{"rv loaded"}));
}

TEST_F(DesktopAdPlatformTest, ARewardedAdvertRunsItsCountdownRewardsAndClosesByItself) {
    Start(DesktopAdBehaviour::Normal);
    platform->LoadRewardedAd("rv");
    Run(1.1f);
    platform->ShowRewardedAd("rv", "rewardOption");
    EXPECT_TRUE(platform->advertShowing());
    EXPECT_TRUE(platform->screen().advertShown());
    EXPECT_FALSE(platform->IsRewardedAdReady("rv")) << "the advert on screen is not ready a second time";
    const std::size_t first = heard.size();
    // 8 - 4.2 leaves 3.8 s, which the countdown rounds up to 4.
    Run(4.2f);
    EXPECT_EQ(platform->screen().countdownText().text, "Reward in 4 s");
    // 4.2 + 3.9 = 8.1 s, just past the end of the 8 s advert, so it closes with no click.
    Run(3.9f);
    EXPECT_EQ(Since(first), (std::vector<std::string>{"rv displayed", "rv revenue", "rv reward", "rv hidden"}));
    EXPECT_NEAR(When("rv hidden") - When("rv displayed"), 8.0f, 0.05f);
    EXPECT_FALSE(platform->screen().advertShown());
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_EQ(revenues[0].placement, "rewardOption");
    EXPECT_EQ(revenues[0].format, "REWARDED");
    // The revenue may vary inside this band, so the test checks its bounds and not one value.
    EXPECT_GE(revenues[0].revenue, 0.008);
    EXPECT_LE(revenues[0].revenue, 0.025);
    EXPECT_FALSE(revenues[0].networkName.empty());
    EXPECT_EQ(revenues[0].revenuePrecision, "estimated");
}

TEST_F(DesktopAdPlatformTest, TheCloseControlEndsTheAdvertWithoutAReward) {
    Start(DesktopAdBehaviour::Normal);
    platform->LoadRewardedAd("rv");
    Run(1.1f);
    platform->ShowRewardedAd("rv", "rewardAD");
    Run(3.0f);
    EXPECT_TRUE(platform->screen().closeButton().Click());
    // Three frames are enough to deliver the events the click caused.
    Run(0.05f);
    EXPECT_EQ(When("rv reward"), -1.0f);
    EXPECT_NE(When("rv hidden"), -1.0f);
    EXPECT_FALSE(platform->advertShowing());
    // Runs well past the 8 s the advert would have lasted, so a reward still on a timer would show
    // up here.
    Run(10.0f);
    EXPECT_EQ(When("rv reward"), -1.0f) << "and none comes later";
}

TEST_F(DesktopAdPlatformTest, PressingTheCreativeCountsAClick) {
    Start(DesktopAdBehaviour::Normal);
    platform->LoadInterstitial("inter");
    Run(1.1f);
    platform->ShowInterstitial("inter", "interstitial");
    Run(0.1f);
    platform->screen().creativeButton().Click();
    Run(0.1f);
    EXPECT_NE(When("inter clicked"), -1.0f);
    // Only about 0.2 s of the 5 s interstitial has passed, so an advert gone by now would mean the
    // click had closed it.
    EXPECT_TRUE(platform->advertShowing());
}

TEST_F(DesktopAdPlatformTest, UnderEarlyEveryAdvertIsQuitBeforeItsEnd) {
    Start(DesktopAdBehaviour::Early);
    platform->LoadRewardedAd("rv");
    Run(1.1f);
    platform->ShowRewardedAd("rv", "fortuneWheel");
    // Ten seconds would cover a full 8 s advert and its reward; the close has to come at 2 s all
    // the same.
    Run(10.0f);
    EXPECT_EQ(When("rv reward"), -1.0f);
    EXPECT_NEAR(When("rv hidden") - When("rv displayed"), 2.0f, 0.05f);
}

TEST_F(DesktopAdPlatformTest, UnderSlowLoadsTakeLongAndTheRewardComesAfterTheClose) {
    Start(DesktopAdBehaviour::Slow);
    platform->LoadRewardedAd("rv");
    // 5.5 s and then 6.1 s in total bracket the 6 s slow load; the normal 1 s load would already
    // be ready at the first check.
    Run(5.5f);
    EXPECT_FALSE(platform->IsRewardedAdReady("rv"));
    Run(0.6f);
    ASSERT_TRUE(platform->IsRewardedAdReady("rv"));
    platform->ShowRewardedAd("rv", "rewardOption");
    // The advert takes 8 s and the late reward another 1.5 s, so 12 s leaves room for both.
    Run(12.0f);
    const float hidden = When("rv hidden");
    // Stops here if the advert never closed, since the subtraction below would otherwise work with
    // the -1 marker.
    ASSERT_NE(hidden, -1.0f);
    EXPECT_NEAR(When("rv reward") - hidden, 1.5f, 0.05f);
}

TEST_F(DesktopAdPlatformTest, UnderFailNothingEverLoadsAndTheBannerFailsToo) {
    Start(DesktopAdBehaviour::Fail);
    platform->LoadInterstitial("inter");
    platform->CreateBanner("banner", BannerPosition::BottomCenter);
    platform->ShowBanner("banner");
    Run(1.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"inter load failed 204", "banner load failed 204"}));
    EXPECT_FALSE(platform->IsInterstitialReady("inter"));
    EXPECT_FALSE(platform->bannerOnScreen());
    // Showing an advert that never loaded is answered with a display failure event; nothing is put
    // on screen.
    platform->ShowInterstitial("inter", "interstitial");
    Run(0.05f);
    EXPECT_EQ(heard.back(), "inter display failed");
    EXPECT_FALSE(platform->advertShowing());
}

TEST_F(DesktopAdPlatformTest, AKeyOfTheWrongFormLoadsNothingAndIsNeverLogged) {
    // Must exist before Start, so that whatever is logged while the key is set and checked is
    // captured too.
    test::LogCapture log;
    const std::string key = "not-a-key-but-a-secret";
    Start(DesktopAdBehaviour::Normal, key);
    EXPECT_FALSE(platform->sdkKeyValid());
    platform->LoadInterstitial("inter");
    Run(1.1f);
    // A refused key still gives the caller an answer: the load fails through the usual event, with
    // a code other than the 204 of the Fail behaviour.
    EXPECT_EQ(heard, (std::vector<std::string>{"inter load failed -5"}));
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "SDK key"));
    for (const engine::LogLine& line : log.lines) EXPECT_EQ(line.message.find(key), std::string::npos);
}

TEST_F(DesktopAdPlatformTest, TheBannerShowsOnceLoadedPaysAndRefreshes) {
    Start(DesktopAdBehaviour::Normal);
    platform->CreateBanner("banner", BannerPosition::BottomCenter);
    platform->ShowBanner("banner");
    // Showing before the load has finished is allowed; the wish is kept and the banner appears
    // once it is loaded.
    EXPECT_FALSE(platform->bannerOnScreen());
    Run(1.1f);
    EXPECT_TRUE(platform->bannerOnScreen());
    Run(0.05f);
    EXPECT_EQ(heard, (std::vector<std::string>{"banner loaded", "banner revenue"}));
    // The first banner loads at about 1 s and the refresh follows 30 s later, at about 31 s; the
    // clock now stands at 31.15 s, so exactly one refresh fits and the two events become four.
    Run(30.0f);
    EXPECT_EQ(heard.size(), 4u) << "a fresh banner after the refresh time";
    platform->screen().bannerButton().Click();
    Run(0.05f);
    EXPECT_EQ(heard.back(), "banner clicked");
    platform->HideBanner("banner");
    EXPECT_FALSE(platform->bannerOnScreen());
    ASSERT_FALSE(revenues.empty());
    // A banner pays far less than the rewarded advert, whose lowest value is 0.008.
    EXPECT_LT(revenues[0].revenue, 0.001);
}

TEST_F(DesktopAdPlatformTest, AShowWhileAnotherAdvertIsOnScreenFailsToDisplay) {
    Start(DesktopAdBehaviour::Normal);
    platform->LoadInterstitial("inter");
    platform->LoadRewardedAd("rv");
    Run(1.1f);
    platform->ShowInterstitial("inter", "interstitial");
    // The rewarded advert has had its 1 s to load, but an advert on screen makes every other one
    // not ready.
    EXPECT_FALSE(platform->IsRewardedAdReady("rv"));
    platform->ShowRewardedAd("rv", "rewardOption");
    Run(0.05f);
    EXPECT_NE(When("rv display failed"), -1.0f);
    EXPECT_NE(When("inter displayed"), -1.0f);
}

TEST(NullAdPlatform, NothingEverLoadsAndItSaysSoOnce) {
    test::LogCapture log;
    NullAdPlatform platform;
    bool loaded = false;
    auto subscription =
        platform.Rewarded.OnAdLoaded.AddScoped([&](const std::string&, const AdRecord&) { loaded = true; });
    platform.InitializeSdk();
    platform.LoadRewardedAd("rv");
    platform.LoadInterstitial("inter");
    platform.CreateBanner("banner", BannerPosition::BottomCenter);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(platform.IsRewardedAdReady("rv"));
    EXPECT_FALSE(platform.IsInterstitialReady("inter"));
    // Four calls were made on the platform, yet only one line is logged, so the notice isn't
    // repeated for each request.
    EXPECT_EQ(log.Count(engine::LogType::Log), 1);
}

TEST(DesktopAdBehaviours, NamesGoBothWays) {
    for (const DesktopAdBehaviour behaviour :
         {DesktopAdBehaviour::Normal, DesktopAdBehaviour::Fail, DesktopAdBehaviour::Early, DesktopAdBehaviour::Slow}) {
        EXPECT_EQ(BehaviourNamed(BehaviourName(behaviour)), behaviour);
    }
    // An unknown name gives no value instead of falling back to one of the behaviours.
    EXPECT_EQ(BehaviourNamed("sometimes"), std::nullopt);
}

}  // namespace
}  // namespace vc::vendors
