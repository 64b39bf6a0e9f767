/*
 * Checks that desktop attribution writes each record to a local file and also sends it to a
 * tracking service, here a real server run by the test. Start needs an app token, and until it has
 * succeeded nothing is tracked. Uploads finish in the background, so the tests poll the HTTP
 * client until none is pending before they look at the server's rows. The file and the rows are
 * then compared with what was tracked.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/engine/Application.h"
#include "platform/net/HttpClient.h"
#include "platform/vendors/attribution/DesktopAttribution.h"
#include "platform/vendors/attribution/NullAttribution.h"
#include "services/LocalServices.h"
#include "services/TrackingStore.h"
#include "support/LogCapture.h"

namespace vc::vendors {
namespace {

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// With no argument the callback stays an empty std::function, so the platform has to cope with
// having nobody to tell.
AttributionConfig Config(std::function<void(const AttributionRecord&)> changed = nullptr) {
    AttributionConfig config;
    config.appToken = "app-token";
    config.attributionChanged = std::move(changed);
    return config;
}

TEST(DesktopAttribution, RecordsEveryKindInTheServicesFormAndTheServiceStoresThem) {
    test::LocalServices services;
    engine::Application::SetPersistentDataPath(services.folder.path());
    // Passed to the attribution by pointer, so it's declared first and outlives it.
    net::HttpClient client;
    DesktopAttribution attribution(services.folder.path(),
                                   {&client, services.Url("/v1/attribution"), test::kTestSecret});
    std::string network;
    attribution.Start(Config([&](const AttributionRecord& record) { network = record.network; }));
    // Read straight after Start with no polling: the callback has already run by the time Start
    // returns.
    EXPECT_EQ(network, "Organic");
    attribution.TrackThirdPartySharing(false);
    attribution.TrackEvent("ret1", std::nullopt, "");
    attribution.TrackEvent("inter", 0.0, "USD");
    attribution.TrackAdRevenue({AttributionPlatform::kMediationRevenueSource, 0.02, "USD", "desktop", "unit", "main"});
    // Without this wait the rows below could be read before the server had stored them.
    test::PollUntil(client, [&] { return attribution.PendingUploads() == 0; });

    const auto lines = ReadLines(attribution.File());
    // Four calls, four lines: Start adds no record of its own.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["kind"], "third_party_sharing");
    EXPECT_EQ(lines[1]["token"], "ret1");
    // An event tracked with nullopt leaves revenue out of its line instead of writing zero.
    EXPECT_FALSE(lines[1].contains("revenue"));

    const std::vector<services::AttributionEvent> rows = services.server->Tracking().AllAttribution();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].kind, "third_party_sharing");
    EXPECT_EQ(rows[0].sharingEnabled, false);
    EXPECT_EQ(rows[1].token, "ret1");
    EXPECT_EQ(rows[2].token, "inter");
    EXPECT_EQ(rows[2].currency, "USD");
    EXPECT_EQ(rows[3].kind, "ad_revenue");
    // If the revenue is missing, -1 makes the comparison fail instead of reading an empty
    // optional.
    EXPECT_DOUBLE_EQ(rows[3].revenue.value_or(-1.0), 0.02);
    EXPECT_EQ(rows[3].network, "desktop");
    EXPECT_EQ(rows[3].placement, "main");
    for (const auto& row : rows) EXPECT_EQ(row.appToken, "app-token");
}

TEST(DesktopAttribution, AWrongSecretIsRefusedAndTheRecordStaysInTheFile) {
    test::LocalServices services;
    engine::Application::SetPersistentDataPath(services.folder.path());
    net::HttpClient client;
    test::LogCapture log;
    DesktopAttribution attribution(services.folder.path(),
                                   {&client, services.Url("/v1/attribution"), "fedcba9876543210"});
    attribution.Start(Config());
    attribution.TrackEvent("ret3", std::nullopt, "");
    // A refused upload counts as finished too, so the pending count reaches zero and the wait
    // ends.
    test::PollUntil(client, [&] { return attribution.PendingUploads() == 0; });
    EXPECT_TRUE(services.server->Tracking().AllAttribution().empty());
    // The record was written locally whatever the server said, so the refusal costs only the
    // upload.
    EXPECT_EQ(ReadLines(attribution.File()).size(), 1u);
    EXPECT_TRUE(log.Mentions(engine::LogType::Warning, "401"));
}

TEST(DesktopAttribution, TracksNothingBeforeItStartsOrWithoutAToken) {
    test::TempFolder folder;
    engine::Application::SetPersistentDataPath(folder.path());
    test::LogCapture log;
    // No upload target is given, so the file would be the only trace of a record.
    DesktopAttribution attribution(folder.path());
    attribution.TrackEvent("early", std::nullopt, "");
    // A default config has no app token, so Start leaves the object unstarted and the next event
    // is dropped like the one before it.
    attribution.Start(AttributionConfig{});
    EXPECT_FALSE(attribution.IsStarted());
    attribution.TrackEvent("no token", std::nullopt, "");
    EXPECT_FALSE(std::filesystem::exists(attribution.File()));
}

TEST(NullAttribution, StartsNothing) {
    NullAttribution attribution;
    attribution.Start(Config());
    EXPECT_FALSE(attribution.IsStarted());
}

}  // namespace
}  // namespace vc::vendors
