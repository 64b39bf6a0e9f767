/*
 * Tests what the attribution module sends and stores over several starts of the game: retention
 * days, sessions per day, rewarded-ad milestones and ad revenue. StartGame replaces the module and
 * its platform, while the preferences and the manual clock carry on, so Wait followed by StartGame
 * is a later start by the same player. The recording platform shows what the module asked for. The
 * last test uses the desktop platform and follows its records to the service's store.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/sdk/TelemetryFixture.h"
#include "game/sdk/VTAttributionSdk.h"
#include "game/sdk/VTAttributionSdkSettings.h"
#include "game/sdk/VTMMPManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/DateTime.h"
#include "platform/vendors/attribution/DesktopAttribution.h"
#include "services/TrackingStore.h"

namespace vc::game {
namespace {

// Writes down what the attribution module asks of its platform.
class RecordingAttribution final : public vendors::AttributionPlatform {
public:
    std::string Name() const override { return "RecordingAttribution"; }
    // Keeps the whole configuration, so that a test can later call the attributionChanged callback
    // in it as a platform would.
    void Start(const vendors::AttributionConfig& given) override {
        started = true;
        config = given;
    }
    bool IsStarted() const override { return started; }
    void TrackThirdPartySharing(bool enabled) override { sharing.push_back(enabled); }
    void TrackEvent(const std::string& token, std::optional<double> revenue, const std::string&) override {
        // The "$" marks an event that carries revenue: an interstitial event is kept as "inter$",
        // a milestone as "rv1". The amount is not kept here.
        events.push_back(revenue ? token + "$" : token);
    }
    void TrackAdRevenue(const vendors::AdRevenueRecord& record) override { revenues.push_back(record); }

    bool started = false;
    vendors::AttributionConfig config;
    std::vector<bool> sharing;
    std::vector<std::string> events;
    std::vector<vendors::AdRevenueRecord> revenues;
};

class Attribution : public test::TelemetryFixture {
protected:
    Attribution() {
        // Set before any module is created, so the dates the module stores come from the manual
        // clock.
        engine::Clock::SetCurrent(&clock);
        VTAttributionSdkSettings& settings = VTAttributionSdkSettings::Current();
        // The settings object is shared by the whole process, so it is emptied before the test's
        // tokens go in.
        settings = {};
        settings.appToken = "app";
        settings.interRevenueToken = "inter";
        settings.rewardedRevenueToken = "rewarded";
        settings.retentionDay1Token = "ret1";
        settings.retentionDay3Token = "ret3";
        settings.retentionDay5Token = "ret5";
        settings.retentionDay7Token = "ret7";
        // Milestones after 1 and 3 rewarded ads. The three zero entries have empty tokens, and no
        // event is expected from them.
        settings.nbRV = {1, 3, 0, 0, 0};
        settings.nbRVToken = {"rv1", "rv3", "", "", ""};
        VTTrackingAutorization::isGDPRCompliant = true;
        VTTrackingAutorization::isATTCompliant = true;
    }
    ~Attribution() override {
        // The clock is a member of this class and is destroyed right after this body, so the
        // engine must stop pointing to it first.
        engine::Clock::SetCurrent(nullptr);
        VTAttributionSdk::UsePlatform(nullptr);
    }

    // One start of the game at the clock's time: a fresh module on a fresh platform.
    std::shared_ptr<RecordingAttribution> StartGame() {
        // The old module must go before the new one is created, or both would hear the same ad
        // events and both would count them.
        if (module != nullptr) engine::Object::DestroyImmediate(&module->gameObject());
        auto platform = std::make_shared<RecordingAttribution>();
        // The platform is set before VTMMP::Init, which is the call that makes the module start
        // it.
        VTAttributionSdk::UsePlatform(platform);
        module = Create<VTAttributionSdk>("Attribution");
        VTMMP::Init();
        return platform;
    }
    void Wait(std::chrono::hours hours) { clock.Advance(hours); }

    // Local noon of a fixed day, so no test crosses midnight by accident.
    engine::ManualClock clock{engine::DateTime::FromParts(2026, 3, 2, 12, 0, 0)->ToSystemTime()};
    // Null until the first StartGame and replaced by each later one, so a test must read it again
    // after a restart.
    VTAttributionSdk* module = nullptr;
};

TEST_F(Attribution, TheFirstStartWritesTheDatesAndSendsNoRetentionEvent) {
    const auto platform = StartGame();
    EXPECT_TRUE(platform->started);
    EXPECT_EQ(platform->config.appToken, "app");
    EXPECT_TRUE(platform->config.preinstallTracking);
    EXPECT_EQ(platform->sharing, std::vector<bool>{true});
    EXPECT_TRUE(platform->events.empty());
    // Stored as month/day/year with a 24-hour time. On the first start both dates are the clock's
    // noon of 2 March.
    EXPECT_EQ(engine::AppPrefs::GetString(kDateFirstCoKey), "03/02/2026 12:00:00");
    EXPECT_EQ(engine::AppPrefs::GetString(kDateLastCoKey), "03/02/2026 12:00:00");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine::AppPrefs::GetInt(kNbSessionKey, -1), 0);
    EXPECT_EQ(engine::AppPrefs::GetInt(kSessionLenghtKey, -1), 0);
    EXPECT_EQ(engine::AppPrefs::GetInt(kPlaytimeKey, -1), 0);
    EXPECT_EQ(module->daysSinceFirstConnection, 0);
}

TEST_F(Attribution, RetentionEventsGoOnDays1357OnceEachAndSkippedDaysNeverLater) {
    StartGame();
    struct Step {
        int hoursLater;
        std::vector<std::string> sent;
        int days;
    };
    // The waits add up to 44, 45, 49, 73, 121, 145, 169 and 193 hours since the first start. Whole
    // 24-hour periods count, not calendar dates: 44 hours is day 1 although the date has moved on
    // by two.
    const std::vector<Step> steps{
        {44, {"ret1"}, 1},  // a day and 20 hours
        {1, {}, 1},         // the same day again
        {4, {}, 2},        {24, {"ret3"}, 3}, {48, {"ret5"}, 5}, {24, {}, 6}, {24, {"ret7"}, 7}, {24, {}, 8},
    };
    for (const Step& step : steps) {
        Wait(std::chrono::hours(step.hoursLater));
        const auto platform = StartGame();
        // The platform is new at each start, so its list holds this start's events alone. An empty
        // list at 45 hours shows that day 1 is not sent twice.
        EXPECT_EQ(platform->events, step.sent) << "day " << step.days;
        EXPECT_EQ(module->daysSinceFirstConnection, step.days);
    }
    // The key of a sent event stores its day number, which is how a later start can know it was
    // sent.
    EXPECT_EQ(engine::AppPrefs::GetInt("AdjustTokenRet1"), 1);
    EXPECT_EQ(engine::AppPrefs::GetInt("AdjustTokenRet7"), 7);
}

TEST_F(Attribution, ADaySkippedIsNeverSentLater) {
    StartGame();
    // 96 hours later is day 4, which has no event, and days 1 and 3 passed without a start. One
    // more day gives day 5 and "ret5" alone.
    Wait(std::chrono::hours(24 * 4));
    EXPECT_TRUE(StartGame()->events.empty()) << "day 4";
    Wait(std::chrono::hours(24));
    EXPECT_EQ(StartGame()->events, std::vector<std::string>{"ret5"});
    // The keys stay absent because they are written when an event is sent, not when its day has
    // passed.
    EXPECT_FALSE(engine::AppPrefs::HasKey("AdjustTokenRet1"));
    EXPECT_FALSE(engine::AppPrefs::HasKey("AdjustTokenRet3"));
}

TEST_F(Attribution, StartsOnTheSameDayAreCountedAndAGapStartsTheCountAgain) {
    StartGame();
    Wait(std::chrono::hours(2));
    StartGame();
    // The first start of a day counts as 0, so the second gives 1 and the third 2.
    EXPECT_EQ(module->nbSessionToday, 1);
    Wait(std::chrono::hours(3));
    StartGame();
    EXPECT_EQ(module->nbSessionToday, 2);
    EXPECT_EQ(engine::AppPrefs::GetInt(kNbSessionKey), 2);
    // The starts so far were at 12:00, 14:00 and 17:00. 25 hours after the last one is day 1 since
    // the last connection, so the count returns to 0.
    Wait(std::chrono::hours(25));
    StartGame();
    EXPECT_EQ(module->daysSinceLastConnection, 1);
    EXPECT_EQ(module->nbSessionToday, 0);
    EXPECT_EQ(engine::AppPrefs::GetInt(kNbSessionKey, -1), 0);
}

TEST_F(Attribution, RewardedMilestonesCountPerStart) {
    auto platform = StartGame();
    const VTadInfo info{"unit-rv", "REWARDED", "desktop", "", "speed", "", 0.02, "exact"};
    for (int i = 0; i < 3; ++i) VTMediation::OnRewardedAdRevenuePaidEvent.Raise("REWARDED", info);
    // Each ad sends its revenue event first and then any milestone it reaches: the first ad adds
    // "rv1", the second nothing, the third "rv3".
    EXPECT_EQ(platform->events, (std::vector<std::string>{"rewarded$", "rv1", "rewarded$", "rewarded$", "rv3"}));
    EXPECT_EQ(engine::AppPrefs::GetInt(kNbRVKey), 3);
    ASSERT_EQ(platform->revenues.size(), 3u);
    EXPECT_EQ(platform->revenues[0].source, vendors::AttributionPlatform::kMediationRevenueSource);
    EXPECT_DOUBLE_EQ(platform->revenues[0].amount, 0.02);
    EXPECT_EQ(platform->revenues[0].adUnit, "unit-rv");
    EXPECT_EQ(platform->revenues[0].placement, "speed");

    // One hour later is still the same day, so the return to 0 shows that the ad count belongs to
    // a start and not to a day.
    Wait(std::chrono::hours(1));
    platform = StartGame();
    EXPECT_EQ(engine::AppPrefs::GetInt(kNbRVKey, -1), 0);
    VTMediation::OnRewardedAdRevenuePaidEvent.Raise("REWARDED", info);
    EXPECT_EQ(platform->events, (std::vector<std::string>{"rewarded$", "rv1"})) << "the milestone again in a later run";
}

TEST_F(Attribution, EachFormatSendsItsRevenueRecordAndOnlyInterAndRewardedAnEvent) {
    const auto platform = StartGame();
    const VTadInfo info{"unit", "", "desktop", "", "p", "", 0.001, ""};
    VTMediation::OnBannerAdRevenuePaidEvent.Raise("BANNER", info);
    EXPECT_TRUE(platform->events.empty()) << "a banner sends only its revenue record";
    VTMediation::OnInterAdRevenuePaidEvent.Raise("INTER", info);
    VTMediation::OnMrecAdRevenuePaidEvent.Raise("MREC", info);
    VTMediation::OnCrosspromoAdRevenuePaidEvent.Raise("XPROMO", info);
    VTMediation::OnRvInterAdRevenuePaidEvent.Raise("REWARDED_INTER", info);
    // Five formats were raised and gave five revenue records, but of these just the interstitial
    // has an event. A rewarded interstitial does not count as a rewarded ad here.
    EXPECT_EQ(platform->events, std::vector<std::string>{"inter$"});
    EXPECT_EQ(platform->revenues.size(), 5u);
    EXPECT_TRUE(VTAttributionSdk::_subscribed);
}

TEST_F(Attribution, TheAttributionNetworkGoesToAnalytics) {
    std::vector<std::string> designs;
    auto heard = VTAnalytics::DesignEventSimple.AddScoped([&](const std::string& id, float) { designs.push_back(id); });
    auto platform = StartGame();
    // Plays the platform's part by calling the callback that the module handed over in Start. The
    // network name is appended to "NetworkAttribution:".
    platform->config.attributionChanged({"Organic", ""});
    EXPECT_EQ(designs, std::vector<std::string>{"NetworkAttribution:Organic"});
}

// Refusal must also leave the preferences untouched: a first-connection date written now would
// start the retention days without consent.
TEST_F(Attribution, ARefusedConsentStartsNothing) {
    VTTrackingAutorization::isGDPRCompliant = false;
    const auto platform = StartGame();
    EXPECT_FALSE(platform->started);
    EXPECT_FALSE(engine::AppPrefs::HasKey(kDateFirstCoKey));
}

TEST_F(Attribution, TheManagerStartsAttributionWhenConsentEnds) {
    Create<VTMMPManager>("MMP");
    auto platform = std::make_shared<RecordingAttribution>();
    VTAttributionSdk::UsePlatform(platform);
    // The module exists before consent ends and must stay idle. VTMMP::Init is not called here, so
    // the start has to come from the manager.
    Create<VTAttributionSdk>("Attribution");
    EXPECT_FALSE(platform->started);
    VTTrackingAutorization::Initialized();
    EXPECT_TRUE(platform->started);
}

TEST_F(Attribution, TheDesktopPlatformsRecordsReachTheServiceDatabase) {
    test::LocalServices services;
    Connect(services);
    auto platform = std::make_shared<vendors::DesktopAttribution>(
        data.path(), vendors::AttributionUpload{&client, services.Url("/v1/attribution"), test::kTestSecret});
    VTAttributionSdk::UsePlatform(platform);
    Create<VTAttributionSdk>("Attribution");
    VTMMP::Init();
    VTMediation::OnInterAdRevenuePaidEvent.Raise("INTER", VTadInfo{"unit", "", "desktop", "", "inter", "", 0.01, ""});
    // Uploads go through the client, which moves on when polled, so the store is read after the
    // last one has ended.
    PollUntil([&] { return platform->PendingUploads() == 0; });
    const auto rows = services.server->Tracking().AllAttribution();
    // Three rows: the sharing choice made at the start, then the interstitial's token event, then
    // its revenue record.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, "third_party_sharing");
    EXPECT_EQ(rows[1].token, "inter");
    EXPECT_EQ(rows[2].kind, "ad_revenue");
    EXPECT_EQ(rows[2].adUnit, "unit");
}

}  // namespace
}  // namespace vc::game
