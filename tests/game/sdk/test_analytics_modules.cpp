/*
 * Checks how analytics events travel from the static VTAnalytics calls to the modules that deliver
 * them. A module holds events in a pool until its initialisation succeeds, then sends them in the
 * order they were raised and passes later ones straight on. The first tests show this with a
 * recording module; the next send real requests to a local service through VTAPIManager, and the
 * last use VTAnalyticsSdk with a platform that writes to a file. Consent and module state is
 * class-wide, so it is set before Initialize and reset by the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sdk/TelemetryFixture.h"
#include "game/sdk/VTAPIManager.h"
#include "game/sdk/VTAnalyticsAbstract.h"
#include "game/sdk/VTAnalyticsManager.h"
#include "game/sdk/VTAnalyticsSdk.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/net/RequestSigning.h"
#include "platform/vendors/analytics/DesktopAnalytics.h"
#include "services/TrackingStore.h"

namespace vc::game {

// An analytics module that writes down what it delivers.
class RecordingAnalytics final : public VTAnalyticsAbstract<RecordingAnalytics> {
public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "Recording"; }
    // Counts the call and does not report completion, so a test decides when and how
    // initialisation ends by calling InitializationCompleted itself.
    void Initialize() override { ++initializeCalls; }
    void ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                          int score) override {
        // An empty part still leaves its colons, so level_1 without a sub-level and with score -1
        // reads "P:Start:level_1::-1".
        delivered.push_back(fmt::format("P:{}:{}:{}:{}", LevelStatusName(status), level, subLevel, score));
    }
    void DesignEventSimple(const std::string& eventId, float value) override {
        delivered.push_back(fmt::format("D:{}:{}", eventId, value));
    }
    void DesignEventDictio(const std::string& eventId, const DesignEventFields& fields, float value) override {
        delivered.push_back(fmt::format("F:{}:{}:{}", eventId, DesignFieldsText(fields), value));
    }
    void AdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) override {
        delivered.push_back(fmt::format("A:{}:{}:{}:{}", AdActionName(action), AdTypeName(type), network, placement));
    }

    // One list for all four kinds of event, so that a test can compare the order between kinds and
    // not just within one.
    std::vector<std::string> delivered;
    int initializeCalls = 0;

protected:
    VTLogArea LogArea() const override { return VTLogArea::Analytics; }
};

namespace {

using AnalyticsPool = test::TelemetryFixture;

// Raises all four kinds of event, mixed, because a pool kept per kind could hold the right events
// and still lose their common order.
TEST_F(AnalyticsPool, EventsRaisedBeforeInitialisationAreDeliveredInOrderOnSuccess) {
    auto* module = Create<RecordingAnalytics>("Recording");
    VTAnalytics::NewDesignEvent("first");
    VTAnalytics::NewProgressionEvent(LevelStatus::Start, "level_1", "", -1);
    VTAnalytics::NewDesignEvent("second", {{"k", "v"}}, 2.5f);
    VTAnalytics::NewAdEvent(AdAction::Show, AdType::Interstitial, "N", "P");
    VTAnalytics::NewDesignEvent("third", 3.0f);
    EXPECT_TRUE(module->delivered.empty());
    EXPECT_EQ(module->PooledEvents(), 5u);
    EXPECT_TRUE(log.Mentions(engine::LogType::Log,
                             "[VT Recording] Simple Design Event added to pool : module has not been initialized !\n"));

    // Success empties the pool within this call, so the deliveries can be checked at once without
    // running frames.
    module->InitializationCompleted(true);
    EXPECT_EQ(module->delivered, (std::vector<std::string>{"D:first:0", "P:Start:level_1::-1", "F:second:{k=v}:2.5",
                                                           "A:Show:Interstitial:N:P", "D:third:3"}));
    EXPECT_EQ(module->PooledEvents(), 0u);
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "Initialization Completed with result :True !"));
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "Progression Event triggered : { Start ; level_1 ;  ; -1}"));
    // With the pool already empty, this event must go straight to the module, with the default
    // value 0.
    VTAnalytics::NewDesignEvent("after");
    EXPECT_EQ(module->delivered.back(), "D:after:0");
}

TEST_F(AnalyticsPool, AFailedInitialisationKeepsThePoolAndPoolsLaterEvents) {
    auto* module = Create<RecordingAnalytics>("Recording");
    VTAnalytics::NewDesignEvent("a");
    // A failure report neither delivers nor discards: "a" stays, and the two events raised
    // afterwards join it, which gives the 3 below.
    module->InitializationCompleted(false);
    VTAnalytics::NewDesignEvent("b");
    VTAnalytics::NewAdEvent(AdAction::Loaded, AdType::Banner, "N", "P");
    EXPECT_TRUE(module->delivered.empty());
    EXPECT_EQ(module->PooledEvents(), 3u);
    // A later success still sends everything, in order.
    module->InitializationCompleted(true);
    ASSERT_EQ(module->delivered.size(), 3u);
    EXPECT_EQ(module->delivered.front(), "D:a:0");
}

// The manager and the module are created first, and creating them must not start anything. The end
// of the consent step is what makes the manager call Initialize, exactly once.
TEST_F(AnalyticsPool, TheManagerStartsTheModulesOnlyWhenConsentHasEnded) {
    Create<VTAnalyticsManager>("Analytics");
    auto* module = Create<RecordingAnalytics>("Recording");
    EXPECT_EQ(module->initializeCalls, 0);
    VTTrackingAutorization::Initialized();
    EXPECT_EQ(module->initializeCalls, 1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "<color=#ffffff>[VT Analytics] Initialization started !</color>"));
}

using TrackingModule = test::TelemetryFixture;

TEST_F(TrackingModule, EventsReachTheServiceWithTheirFieldsOnceInitialisationSucceeded) {
    test::LocalServices services;
    Connect(services);
    // Without this consent Initialize would send nothing, as the test on refused consent shows.
    VTTrackingAutorization::isGDPRCompliant = true;
    auto* api = Create<VTAPIManager>("APIManager");
    // Raised before initialisation: pooled, then sent after the "Initialization" event.
    VTAnalytics::NewProgressionEvent(LevelStatus::Complete, "level_3", "", 120);
    VTAnalytics::NewAdEvent(AdAction::Show, AdType::Interstitial, "N", "P");
    api->Initialize();
    EXPECT_TRUE(VTAPIManager::isInit);
    // Both conditions are needed: the module can be initialised while pooled events are still on
    // their way, and the rows are read from the service's store later.
    PollUntil([&] { return api->IsInitialised() && api->PendingRequests() == 0; });
    VTAnalytics::NewDesignEvent("MultipleCohortWarning", {{"RequestInfo", "r"}}, 1.0f);
    VTAnalytics::NewDesignEvent("RewardedNoAd:speed:NoAdReady");
    // Waits again because the last two events are sent directly and their requests must end before
    // the store is read.
    PollUntil([&] { return api->PendingRequests() == 0; });

    const std::vector<services::TrackedEvent> rows = services.server->Tracking().All();
    // Six rows: "ga_user" and "Initialization" come from the module itself, then the two pooled
    // events, then the two raised after initialisation.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].evt, "ga_user");
    EXPECT_EQ(rows[1].evt, "Initialization");
    EXPECT_EQ(rows[1].value, "");
    EXPECT_EQ(rows[2].evt, "Complete");
    // Level, sub-level and score are joined without a separator: "level_3", an empty sub-level and
    // 120 give "level_3120".
    EXPECT_EQ(rows[2].value, "level_3120");
    EXPECT_EQ(rows[3].evt, "Show-Interstitial");
    EXPECT_EQ(rows[3].value, "N-P");
    EXPECT_EQ(rows[4].evt, "MultipleCohortWarning");
    // With fields, the value comes first, then a dash and the fields in braces; the 1.0f is
    // written as 1.
    EXPECT_EQ(rows[4].value, "1-{RequestInfo=r}");
    EXPECT_EQ(rows[5].evt, "RewardedNoAd:speed:NoAdReady");
    EXPECT_EQ(rows[5].value, "0");
    for (const services::TrackedEvent& row : rows) {
        EXPECT_EQ(row.bundleId, engine::DeviceInfo::ApplicationIdentifier());
        // The rows of one run share the session id, whether the event was pooled or sent directly.
        EXPECT_EQ(row.sessionId, VTAPIManager::SessionId());
        EXPECT_EQ(row.idfa, engine::DeviceInfo::AdvertisingIdentifier());
        EXPECT_EQ(row.os, engine::DeviceInfo::OperatingSystem());
        EXPECT_EQ(row.build, engine::DeviceInfo::ApplicationVersion());
        EXPECT_EQ(row.userAgent, engine::DeviceInfo::Model());
        EXPECT_FALSE(row.ts.empty());
    }
}

// The order of members is part of what is signed, so the body is checked as text; parsing it as
// JSON would hide a changed order.
TEST_F(TrackingModule, TheBodyKeepsItsMemberOrderAndItsSignatureIsTheServicesOwn) {
    const std::string body = VTAPIManager::TrackingBody("Complete", "level_3120", "1800000000");
    const std::vector<std::string> order{"\"idfa\"",    "\"bundle_id\"", "\"session_id\"", "\"os\"", "\"build\"",
                                         "\"metrics\"", "\"evt\"",       "\"value\"",      "\"ts\""};
    std::size_t at = 0;
    for (const std::string& member : order) {
        // The search goes on from the previous member, so a member that moved ahead of its place
        // is not found. The quotes in the names keep "os" from matching inside another word.
        const std::size_t found = body.find(member, at);
        ASSERT_NE(found, std::string::npos) << member << " in " << body;
        at = found;
    }
    // The user id belongs to GetUserInfo and must stay out of the tracking body.
    EXPECT_EQ(body.find("user_id"), std::string::npos);
    EXPECT_EQ(VTAPIManager::GetUserInfo().count("user_id"), 1u);
}

TEST_F(TrackingModule, AWrongSecretIsRefusedTheErrorLoggedAndThePoolKept) {
    test::LocalServices services;
    // The client signs with a different key from the one the service checks against, so the
    // request arrives and is answered with 401.
    Connect(services, "fedcba9876543210");
    VTTrackingAutorization::isGDPRCompliant = true;
    auto* api = Create<VTAPIManager>("APIManager");
    VTAnalytics::NewDesignEvent("kept");
    api->Initialize();
    // Waits just for the requests to end, since a wait for IsInitialised would never finish here.
    PollUntil([&] { return api->PendingRequests() == 0; });
    EXPECT_TRUE(services.server->Tracking().All().empty());
    EXPECT_FALSE(api->IsInitialised());
    // The refusal of the "Initialization" event counts as a failed initialisation, so "kept" is
    // still in the pool.
    EXPECT_EQ(api->PooledEvents(), 1u);
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "[VT APIManager] The event Initialization was not taken"));
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "401"));
}

TEST_F(TrackingModule, NoLogLineHoldsTheSecretTheSignatureOrTheAuthorizationHeader) {
    // Declared ahead of the services and so destroyed after them, it also captures what other
    // threads log.
    test::ThreadSafeLogCapture allThreads;
    test::LocalServices services;
    Connect(services);
    VTTrackingAutorization::isGDPRCompliant = true;
    auto* api = Create<VTAPIManager>("APIManager");
    api->Initialize();
    PollUntil([&] { return api->IsInitialised() && api->PendingRequests() == 0; });
    // Reconnects the initialised module with the wrong secret, so that the logs also cover the
    // path where a request is refused.
    Connect(services, "fedcba9876543210");
    VTAnalytics::NewDesignEvent("refused");
    PollUntil([&] { return api->PendingRequests() == 0; });
    // Without any captured line the loop below would pass while checking nothing.
    ASSERT_FALSE(allThreads.Lines().empty());
    for (const engine::LogLine& line : allThreads.Lines()) {
        for (const std::string& secret : {std::string(test::kTestSecret), std::string("fedcba9876543210")}) {
            EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
            // The identifier derived from a secret must stay out of the logs as well, not just the
            // secret.
            EXPECT_EQ(line.message.find(net::KeyIdentifier(secret)), std::string::npos) << line.message;
        }
        EXPECT_EQ(line.message.find("hmac "), std::string::npos) << line.message;
        EXPECT_EQ(line.message.find("Authorization"), std::string::npos) << line.message;
    }
}

TEST_F(TrackingModule, RefusedConsentOrAnalyticsKeepsEveryEventOnTheMachine) {
    struct Case {
        bool consent;
        bool analytics;
    };
    // Each case withdraws one of the two permissions and grants the other, so either refusal must
    // be enough to stop sending.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        test::LocalServices services;
        Connect(services);
        // The reset has to come before the two flags: it sets isAnalyticsTrackingAccepted back to
        // true, which would undo the second case.
        ResetClassWideState();
        VTTrackingAutorization::isGDPRCompliant = c.consent;
        VTTrackingAutorization::isAnalyticsTrackingAccepted = c.analytics;
        auto* api = Create<VTAPIManager>("APIManager");
        VTAnalytics::NewDesignEvent("private");
        api->Initialize();
        EXPECT_FALSE(VTAPIManager::isInit);
        EXPECT_EQ(client.Pending(), 0u) << "nothing was sent";
        EXPECT_TRUE(services.server->Tracking().All().empty());
        // The module is destroyed before the next case, or it would still be listening when that
        // case raises its event.
        engine::Object::DestroyImmediate(&api->gameObject());
    }
}

// Connect is not called, so there is no service to ask and the failure is known as soon as
// Initialize returns, without polling.
TEST_F(TrackingModule, WithoutServicesTheInitialisationFailsAndTheEventsStayPooled) {
    VTTrackingAutorization::isGDPRCompliant = true;
    auto* api = Create<VTAPIManager>("APIManager");
    VTAnalytics::NewDesignEvent("kept");
    api->Initialize();
    EXPECT_FALSE(api->IsInitialised());
    EXPECT_EQ(api->PooledEvents(), 1u);
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "no tracking service is configured"));
}

using AnalyticsSdkModule = test::TelemetryFixture;

TEST_F(AnalyticsSdkModule, ForwardsPooledEventsToTheDesktopPlatformWithTheirNumbers) {
    auto platform = std::make_shared<vendors::DesktopAnalytics>(data.path());
    VTAnalyticsSdk::UsePlatform(platform);
    // The blanks around the key are deliberate: the file must show it trimmed, as "desktop-game".
    VTAnalyticsSdk::gameKey = "  desktop-game  ";
    VTAnalyticsSdk::secretKey = "desktop-secret";
    VTTrackingAutorization::isGDPRCompliant = true;
    auto* module = Create<VTAnalyticsSdk>("AnalyticsSdk");
    EXPECT_EQ(module->ModuleName(), "DesktopAnalytics");
    VTAnalytics::NewProgressionEvent(LevelStatus::Fail, "level_2", "", 40);
    module->Initialize();
    EXPECT_TRUE(module->IsInitialised());
    // Raised after Initialize, because the module must pass on revenue reported by the mediation
    // as well as events from VTAnalytics.
    VTMediation::OnRewardedAdRevenuePaidEvent.Raise(
        "REWARDED", VTadInfo{"unit", "REWARDED", "desktop", "", "speed", "", 0.03, "exact"});

    std::ifstream in(platform->File());
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // The platform writes one JSON object per line. The pooled progression event is second and the
    // ad revenue third.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]["kind"], "progression");
    // The status is written as a number; LevelStatus::Fail must arrive as 3.
    EXPECT_EQ(lines[1]["status"], 3);
    EXPECT_EQ(lines[1]["game_key"], "desktop-game");
    EXPECT_EQ(lines[2]["kind"], "ad_revenue");
    EXPECT_EQ(lines[2]["placement"], "speed");
    // The platform is held in class-wide state that the fixture does not reset, so the test lets
    // go of it here.
    VTAnalyticsSdk::UsePlatform(nullptr);
}

TEST_F(AnalyticsSdkModule, WithoutAGameKeyItReportsFailureAndKeepsItsPool) {
    VTAnalyticsSdk::UsePlatform(std::make_shared<vendors::DesktopAnalytics>(data.path()));
    // gameKey is static and may still hold the key set by another test in the same process. A
    // platform is given, so the empty key is what makes Initialize fail.
    VTAnalyticsSdk::gameKey.clear();
    auto* module = Create<VTAnalyticsSdk>("AnalyticsSdk");
    VTAnalytics::NewDesignEvent("kept");
    module->Initialize();
    EXPECT_FALSE(module->IsInitialised());
    EXPECT_EQ(module->PooledEvents(), 1u);
    VTAnalyticsSdk::UsePlatform(nullptr);
}

}  // namespace
}  // namespace vc::game
