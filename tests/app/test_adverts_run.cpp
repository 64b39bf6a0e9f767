/*
 * Tests which runs get desktop adverts and how a rewarded advert plays out in a headless run. The
 * tests build an AdvertsRun over a real Engine and step it by hand at 60 frames a second, so
 * waiting times become frame counts. Those counts rest on the load and play times set in Content.
 */
#include "app/AdvertsRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sdk/VTMediation.h"
#include "game/sdk/VTMediationSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/vendors/DesktopAdPlatform.h"
#include "support/LogCapture.h"

namespace vc::app {
namespace {

// One second to load and three to play: the frame counts in the tests below follow from these two
// values and must change with them.
scenes::AdsContent Content() {
    scenes::AdsContent ads;
    ads.desktop.loadSeconds = 1.0f;
    ads.desktop.rewardedSeconds = 3.0f;
    ads.mediation.mediationSdkKey = std::string(86, 'k');
    ads.mediation.androidInterstitialAdUnitId = "inter";
    ads.mediation.androidRewardedAdUnitId = "rv";
    ads.mediation.androidBannerAdUnitId = "banner";
    return ads;
}

TEST(AdvertsRun, WhichRunsHaveTheDesktopAdverts) {
    struct Case {
        bool headless;
        bool ads;
        bool autoplay;
        bool expected;
    };
    // A run with a window has adverts without further options; a headless one needs either an
    // advert behaviour or autoplay.
    const Case cases[] = {
        {false, false, false, true},
        {true, false, false, false},
        {true, true, false, true},
        // Interstitials come to every player, whatever the policy.
        {true, false, true, true},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.headless = c.headless;
        options.autoplay = c.autoplay;
        // Without adverts the option stays unset, which is different from choosing a behaviour.
        if (c.ads) options.ads = vendors::DesktopAdBehaviour::Slow;
        EXPECT_EQ(RunHasDesktopAdverts(options), c.expected) << c.headless << c.ads << c.autoplay;
    }
}

// A headless run with --ads: frames go on while the game's clock stands still, the advert counts
// down on unscaled time, and its requester hears the end without any frame waiting for it.
TEST(AdvertsRun, ARewardedAdvertPlaysOutWhileTheGameStandsStillAndNoFrameWaits) {
    test::LogCapture log;
    engine::Engine engine;
    RunOptions options;
    options.headless = true;
    options.ads = vendors::DesktopAdBehaviour::Normal;
    AdvertsRun adverts(engine, options, Content());
    ASSERT_NE(adverts.desktop(), nullptr);
    // ShowRewarded is called below without an instance, so the current one has to be this run's.
    ASSERT_EQ(game::VTMediationSdk::Current(), &adverts.mediation());

    const double frame = 1.0 / 60.0;
    // 70 frames are about 1.17 s, just past the one second of loading.
    for (int i = 0; i < 70; ++i) engine.Frame(frame);
    ASSERT_TRUE(adverts.mediation().IsRewardedAdReady());

    engine::Time::SetTimeScale(0.0f);
    std::vector<std::string> statuses;
    game::VTMediation::ShowRewarded(
        [&statuses](const std::string& status, const std::string&, int) { statuses.push_back(status); }, "rewardAD",
        "gained", 2);
    // The first status arrives within the call itself, before another frame has run.
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded"}));
    int frames = 0;
    // The limit of 600 frames makes an advert that never ends fail the test instead of hanging it.
    while (statuses.size() < 2 && frames < 600) {
        engine.Frame(frame);
        ++frames;
    }
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded", "success"}));
    // 3 s at 60 frames a second are 180 frames, give or take three for rounding and the frames at
    // either end.
    EXPECT_NEAR(frames, 180, 3) << "three seconds of frames";
    EXPECT_NEAR(engine.GetTime().time, 70 * frame, 1e-6) << "game time stood still throughout";
    EXPECT_FALSE(adverts.desktop()->advertShowing());
}

TEST(AdvertsRun, AHeadlessRunWithoutAdvertsNeverHasOneReady) {
    test::LogCapture log;
    engine::Engine engine;
    RunOptions options;
    options.headless = true;
    AdvertsRun adverts(engine, options, Content());
    EXPECT_EQ(adverts.desktop(), nullptr);
    // Five seconds, five times what an advert would need to load.
    for (int i = 0; i < 300; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_FALSE(adverts.mediation().IsRewardedAdReady());
    EXPECT_FALSE(adverts.mediation().IsInterstitialReady());
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "no advert will ever load"));
}

}  // namespace
}  // namespace vc::app
