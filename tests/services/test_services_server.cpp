/*
 * Drives the services server over HTTP and checks status codes, returned JSON and what ends up in
 * the store. Most tests build a LocalServices, ask it for a URL, sign a request for that URL and
 * pass it through Exchange, while a few call CheckedAnswer, TrackingStore::Open or
 * ServicesServer::Start directly to see the error text. Stored events are read back through the
 * running server's own store or, in one test, straight from the database file. Where a client and
 * a server share a test, the client is declared later or in an inner block, so that it is
 * destroyed first.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <thread>

#include "platform/net/HttpClient.h"
#include "platform/net/JsonAnswer.h"
#include "services/AbTestAnswer.h"
#include "services/LocalServices.h"
#include "services/TrackingStore.h"

namespace vc::services {
namespace {

using vc::test::Exchange;
using vc::test::LocalServices;
using vc::test::SignedGet;
using vc::test::SignedPost;

const std::string kAnswer = R"([{"type":"CONFIG","name":"levels","id":"c1","params":{"rv_level_order":"3,1,2"}},)"
                            R"({"type":"ABTEST","name":"T1","id":"a1","endTs":"2030-01-01T00:00:00.0000000Z",)"
                            R"("params":{"rv_interstitial_time":45}}])";

const std::string kTrackingBody =
    R"({"idfa":"A-1","bundle_id":"com.example.app","session_id":"7","os":"Linux 6.1","build":"0.1.0",)"
    R"("metrics":[{"evt":"Complete","value":"level_3120","ts":"1766700000"}]})";

ServicesSettings WithConfig(const std::filesystem::path& file, const std::string& text) {
    vc::test::WriteFile(file, text);
    ServicesSettings settings;
    settings.configFile = file;
    return settings;
}

TEST(AbTestService, ASignedFetchGetsTheConfiguredEntriesInOrder) {
    // Declared before the server, so it is destroyed after it and the configuration file outlives
    // the server that reads it.
    const vc::test::TempFolder config;
    LocalServices services(WithConfig(config.path() / "abtests.json", kAnswer));
    net::HttpClient client;
    const std::string url = services.Url("/v1/abtests/com.example.app");
    const net::JsonAnswer answer = net::ReadJsonAnswer(Exchange(client, SignedGet(url)));
    ASSERT_TRUE(answer.Ok()) << answer.errorText;
    EXPECT_EQ(answer.value, nlohmann::ordered_json::parse(kAnswer));
    // Comparing the printed text is stricter than comparing the values: 45 and 45.0 are equal as
    // JSON numbers but print differently, so a parameter that changed its number form would be
    // caught here.
    EXPECT_EQ(answer.value.dump(), nlohmann::ordered_json::parse(kAnswer).dump());
}

TEST(AbTestService, RequestsWithoutTheRightSignatureAreRefused) {
    LocalServices services;
    net::HttpClient client;
    const std::string url = services.Url("/v1/abtests/com.example.app");
    const std::string other = services.Url("/v1/abtests/com.other.app");
    const std::string keyId = net::KeyIdentifier(vc::test::kTestSecret);
    // Each case differs from a good request in one respect, and an empty string stands for sending
    // no Authorization header at all. In the made-up case the key identifier is the right one, so
    // the refusal must come from the signature itself.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"no header", ""},
        {"another secret", net::AuthorizationValue("HMAC", "fedcba9876543210", url)},
        {"signed for another address", net::AuthorizationValue("HMAC", vc::test::kTestSecret, other)},
        {"another scheme", net::AuthorizationValue("Bearer", vc::test::kTestSecret, url)},
        {"the right key with a made-up signature", "HMAC " + keyId + " " + std::string(43, 'A')},
        {"the signature with its padding", net::AuthorizationValue("HMAC", vc::test::kTestSecret, url) + "="},
        {"a word too many", net::AuthorizationValue("HMAC", vc::test::kTestSecret, url) + " x"},
    };
    for (const auto& [what, authorization] : cases) {
        net::HttpRequest request{net::HttpMethod::Get, url, {}, {}};
        if (!authorization.empty()) request.headers.emplace_back("Authorization", authorization);
        const net::HttpResult result = Exchange(client, request);
        EXPECT_EQ(result.status, 401) << what;
    }
    // The scheme word in either case, as HTTP has it.
    EXPECT_EQ(Exchange(client, SignedGet(url)).status, 200);
    net::HttpRequest lower{net::HttpMethod::Get,
                           url,
                           {{"Authorization", net::AuthorizationValue("hmac", vc::test::kTestSecret, url)}},
                           {}};
    EXPECT_EQ(Exchange(client, lower).status, 200);
}

TEST(AbTestService, AChangedFileIsServedAndABrokenChangeKeepsTheLastGoodAnswer) {
    const vc::test::TempFolder config;
    const std::filesystem::path file = config.path() / "abtests.json";
    LocalServices services(WithConfig(file, kAnswer));
    net::HttpClient client;
    const std::string url = services.Url("/v1/abtests/app");

    const std::string second =
        R"([{"type":"ABTEST","name":"T2","id":"a2","endTs":"2031-01-01T00:00:00Z","params":{}}])";
    vc::test::WriteFile(file, second);
    // A file time that surely differs, also on a file system that counts whole seconds.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    // The server was started with the first answer and is not restarted, so this passes only if it
    // picks up the file while running.
    EXPECT_EQ(net::ReadJsonAnswer(Exchange(client, SignedGet(url))).value, nlohmann::ordered_json::parse(second));

    vc::test::WriteFile(file, "[{\"type\":");
    // Four seconds, not two again: if both writes fall in the same whole second T, the second
    // version is stamped T+2, and another +2 would give the broken one the same time, so the
    // change could go unnoticed. With +4 it is stamped T+4.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(4));
    EXPECT_EQ(net::ReadJsonAnswer(Exchange(client, SignedGet(url))).value, nlohmann::ordered_json::parse(second));
}

TEST(AbTestAnswer, ABrokenFileIsRefusedWithWhereAndWhy) {
    // Each text is paired with a part of the expected message. The position is written as a JSON
    // pointer counted from zero, so an entry without a name in second place is reported as
    // /1/name.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"[{\"type\":", "not JSON"},
        {"{\"type\":\"CONFIG\",\"name\":\"x\"}", "must be a JSON array"},
        {"[1]", "/0: an entry must be an object"},
        {R"([{"type":"CONFIG","name":"a"},{"type":"CONFIG"}])", "/1/name: must be text"},
        {R"([{"type":7,"name":"a"}])", "/0/type: must be text"},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        EXPECT_FALSE(CheckedAnswer(text, error).has_value()) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << " gave " << error;
    }
    // Entries the game must cope with are passed on: other types, a broken date.
    std::string error;
    EXPECT_TRUE(CheckedAnswer(R"([{"type":"OTHER","name":"a"},{"type":"ABTEST","name":"b","endTs":"soon"}])", error));

    const vc::test::TempFolder folder;
    // The same check guards the start. Secret and data folder are filled in so that the
    // configuration file is the one thing left to refuse, first for its content and then for being
    // absent.
    ServicesSettings settings = WithConfig(folder.path() / "abtests.json", "[1]");
    settings.secret = vc::test::kTestSecret;
    settings.dataFolder = folder.path() / "data";
    EXPECT_EQ(ServicesServer::Start(settings, 0, error), nullptr);
    EXPECT_NE(error.find("abtests.json: /0: an entry must be an object"), std::string::npos) << error;
    settings.configFile = folder.path() / "missing.json";
    EXPECT_EQ(ServicesServer::Start(settings, 0, error), nullptr);
    EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos) << error;
}

// The rows of the tracking database read with SQLite itself, not through the store.
std::vector<std::vector<std::string>> DatabaseRows(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::vector<std::vector<std::string>> rows;
    // Opening read-only keeps a missing database from being created by the check itself. The
    // caller then gets no rows and fails on the count.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    // On an error the statement stays null, the loop below is skipped and finalizing null does
    // nothing, so a missing table also shows up as no rows.
    sqlite3_prepare_v2(
        db,
        "SELECT idfa, bundle_id, session_id, os, build, evt, value, ts, user_agent FROM tracking_events ORDER BY id",
        -1, &statement, nullptr);
    while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        // Nine is the number of columns selected above; both must change together, along with the
        // expected row in the test that compares them.
        for (int column = 0; column < 9; ++column) {
            // SQLite gives a null pointer for a NULL column, which a std::string must not be built
            // from. NULL therefore comes back as empty text, and the two cannot be told apart
            // here.
            const unsigned char* text = sqlite3_column_text(statement, column);
            row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has
    // unfinalized statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

TEST(TrackingService, StoresEverySignedEventWithItsFields) {
    LocalServices services;
    {
        net::HttpClient client;
        // The user agent is not part of the body; it travels as a request header and is expected
        // back as the ninth column.
        client.SetDefaultHeader("User-Agent", "Pixel 7");
        const net::HttpResult result = Exchange(client, SignedPost(services.Url("/v1/tracking"), kTrackingBody));
        EXPECT_TRUE(result.Ok()) << result.errorText << " " << result.body;
    }
    const std::vector<std::vector<std::string>> rows =
        DatabaseRows(services.folder.path() / "data" / kTrackingDatabaseFile);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"A-1", "com.example.app", "7", "Linux 6.1", "0.1.0", "Complete",
                                                 "level_3120", "1766700000", "Pixel 7"}));
}

TEST(TrackingService, AWrongSignatureOrABrokenBodyStoresNothing) {
    LocalServices services;
    {
        net::HttpClient client;
        const std::string url = services.Url("/v1/tracking");
        // Signed over another body, with another secret, or not at all.
        net::HttpRequest swapped = SignedPost(url, kTrackingBody);
        // SignedPost has already signed the original body, so replacing it now leaves a
        // well-formed signature that no longer matches.
        swapped.body = R"({"tampered":true})";
        EXPECT_EQ(Exchange(client, swapped).status, 401);
        EXPECT_EQ(Exchange(client, SignedPost(url, kTrackingBody, "fedcba9876543210")).status, 401);
        EXPECT_EQ(Exchange(client, {net::HttpMethod::Post, url, {}, kTrackingBody}).status, 401);
        // Signed but not a tracking body: which field is wrong comes back.
        const std::vector<std::pair<std::string, std::string>> broken{
            {"not json", "not JSON"},
            {R"({"idfa":"","bundle_id":"b","session_id":"1","os":"o","build":"1","metrics":[]})", "/metrics"},
            {R"({"idfa":"","bundle_id":"b","session_id":1,"os":"o","build":"1","metrics":[{}]})", "/session_id"},
            {R"({"idfa":"","bundle_id":"b","session_id":"1","os":"o","build":"1","metrics":[{"evt":"e","value":"v"}]})",
             "/metrics/0/ts"},
        };
        // All four bodies carry a valid signature, so they get past the 401 check and end in 400.
        // The third has two faults, a numeric session_id and an empty metric, and the answer has
        // to name the session_id.
        for (const auto& [body, pointer] : broken) {
            const net::HttpResult result = Exchange(client, SignedPost(url, body));
            EXPECT_EQ(result.status, 400) << body;
            EXPECT_NE(result.body.find(pointer), std::string::npos) << result.body;
        }
    }
    EXPECT_TRUE(services.server->Tracking().All().empty());
}

TEST(TrackingStore, KeepsEventsAcrossRestartsAndRefusesAFileThatIsNotItsOwn) {
    const vc::test::TempFolder folder;
    std::string error;
    {
        const std::unique_ptr<TrackingStore> store = TrackingStore::Open(folder.path() / "new" / "data", error);
        ASSERT_TRUE(store) << error;
        TrackedEvent event;
        event.evt = "Start";
        // The same event twice: identical events are stored as two rows and not merged, which is
        // why two are counted after reopening.
        ASSERT_TRUE(store->Add({event, event}, error)) << error;
    }
    // The first store was closed at the end of the block, so what is counted here has come from
    // the file.
    const std::unique_ptr<TrackingStore> reopened = TrackingStore::Open(folder.path() / "new" / "data", error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(reopened->All().size(), 2u);

    const std::filesystem::path garbage = folder.path() / "garbage";
    std::filesystem::create_directories(garbage);
    const std::string text(4096, 'x');
    vc::test::WriteFile(garbage / kTrackingDatabaseFile, text);
    EXPECT_EQ(TrackingStore::Open(garbage, error), nullptr);
    EXPECT_NE(error.find("not a database"), std::string::npos) << error;
    std::ifstream in(garbage / kTrackingDatabaseFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);  // left as it was
}

TEST(GeolocationService, AnswersTheConfiguredPlaceOrFails) {
    {
        LocalServices services(vc::test::AtPlace("US", "CA"));
        net::HttpClient client;  // its kept-alive connection closes before the server stops
        const net::JsonAnswer answer =
            net::ReadJsonAnswer(Exchange(client, {net::HttpMethod::Get, services.Url("/v1/geolocation"), {}, {}}));
        ASSERT_TRUE(answer.Ok()) << answer.errorText;
        EXPECT_EQ(answer.value["countryCode"], "US");
        EXPECT_EQ(answer.value["region"], "CA");
    }
    // Started without a place, the server has nothing to answer. The client reports a received 503
    // as an HttpStatus error, with the code kept in status.
    LocalServices nowhere;
    net::HttpClient client;
    const net::HttpResult result = Exchange(client, {net::HttpMethod::Get, nowhere.Url("/v1/geolocation"), {}, {}});
    EXPECT_EQ(result.error, net::HttpErrorKind::HttpStatus);
    EXPECT_EQ(result.status, 503);
}

TEST(ServicesServer, MisbehaviourCanChangeWhileServingAndStopEndsASlowAnswer) {
    ServicesSettings settings = vc::test::AtPlace("FR");
    // Long enough that the answer cannot arrive by itself during the test; it has to be Stop that
    // ends the wait.
    settings.slowDelay = std::chrono::hours(1);
    LocalServices services(settings);
    net::HttpClient client;
    const std::string url = services.Url("/v1/geolocation");
    services.server->SetMisbehaviour(Misbehaviour::Malformed);
    EXPECT_EQ(net::ReadJsonAnswer(Exchange(client, {net::HttpMethod::Get, url, {}, {}})).error,
              net::HttpErrorKind::MalformedAnswer);
    services.server->SetMisbehaviour(Misbehaviour::None);
    EXPECT_TRUE(Exchange(client, {net::HttpMethod::Get, url, {}, {}}).Ok());
    services.server->SetMisbehaviour(Misbehaviour::Slow);
    std::optional<net::HttpResult> result;
    // Send returns before the answer is there and the callback fills result later, so result has
    // to outlive the request.
    client.Send({net::HttpMethod::Get, url, {}, {}}, [&](const net::HttpResult& r) { result = r; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Were Stop to wait out the hour, the test would hang here.
    std::thread stopper([&] { services.server->Stop(); });
    // Stop runs on its own thread so that this one can keep polling the client while it waits for
    // the callback.
    vc::test::PollUntil(client, [&] { return result.has_value(); });
    stopper.join();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->Ok());
}

TEST(ServicesServer, RefusesToStartWithoutASecretOrOnAPortInUse) {
    const vc::test::TempFolder folder;
    std::string error;
    ServicesSettings settings;
    // With the data folder given, the missing secret is the reason left for refusing.
    settings.dataFolder = folder.path();
    EXPECT_EQ(ServicesServer::Start(settings, 0, error), nullptr);
    EXPECT_NE(error.find("no shared secret"), std::string::npos);
    LocalServices running;
    settings.secret = vc::test::kTestSecret;
    // The second server has its own data folder and a valid secret, so the clash is over the port
    // alone.
    EXPECT_EQ(ServicesServer::Start(settings, running.server->Port(), error), nullptr);
    EXPECT_NE(error.find("cannot be had"), std::string::npos) << error;
}

}  // namespace
}  // namespace vc::services

namespace vc::services {
namespace {

TEST(AttributionService, StoresEachKindOfEventWithItsFields) {
    LocalServices services;
    {
        net::HttpClient client;
        const std::string url = services.Url("/v1/attribution");
        // The first body has no revenue and the second has revenue 0; the checks below keep these
        // two apart, since no amount and an amount of zero are different facts.
        const std::vector<std::string> bodies{
            R"({"app_token":"app","device_id":"d1","kind":"event","token":"ret1","ts":"1766700000"})",
            R"({"app_token":"app","device_id":"d1","kind":"event","token":"inter","revenue":0,"currency":"USD","ts":"1"})",
            R"({"app_token":"app","device_id":"d1","kind":"ad_revenue","revenue":0.0125,"currency":"USD",)"
            R"("source":"mediation","network":"Desktop","ad_unit":"rv-unit","placement":"x2","ts":"2"})",
            R"({"app_token":"app","device_id":"d1","kind":"third_party_sharing","enabled":false,"ts":"3"})",
        };
        for (const std::string& body : bodies) {
            const net::HttpResult result = Exchange(client, SignedPost(url, body));
            EXPECT_TRUE(result.Ok()) << body << ": " << result.body;
        }
    }
    const std::vector<AttributionEvent> events = services.server->Tracking().AllAttribution();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, "event");
    EXPECT_EQ(events[0].token, "ret1");
    EXPECT_FALSE(events[0].revenue.has_value());
    // An empty optional never equals a number, so this also shows that the zero was stored as a
    // value.
    EXPECT_EQ(events[1].revenue, 0.0);
    EXPECT_EQ(events[1].currency, "USD");
    EXPECT_EQ(events[2].kind, "ad_revenue");
    EXPECT_EQ(events[2].revenue, 0.0125);
    EXPECT_EQ(events[2].network, "Desktop");
    EXPECT_EQ(events[2].adUnit, "rv-unit");
    EXPECT_EQ(events[2].placement, "x2");
    EXPECT_EQ(events[2].source, "mediation");
    EXPECT_EQ(events[3].sharingEnabled, false);
    EXPECT_EQ(events[3].ts, "3");
}

TEST(AttributionService, AWrongSignatureOrABrokenBodyStoresNothing) {
    LocalServices services;
    {
        net::HttpClient client;
        const std::string url = services.Url("/v1/attribution");
        const std::string good = R"({"app_token":"a","device_id":"d","kind":"event","token":"t","ts":"1"})";
        EXPECT_EQ(Exchange(client, SignedPost(url, good, "fedcba9876543210")).status, 401);
        // One fault per body, paired with the pointer the answer must contain: an unknown kind, an
        // event without a token, revenue without a currency, a negative revenue, a number where a
        // boolean belongs and a missing app_token.
        const std::vector<std::pair<std::string, std::string>> broken{
            {R"({"app_token":"a","device_id":"d","kind":"install","ts":"1"})", "/kind"},
            {R"({"app_token":"a","device_id":"d","kind":"event","ts":"1"})", "/token"},
            {R"({"app_token":"a","device_id":"d","kind":"event","token":"t","revenue":1,"ts":"1"})", "/currency"},
            {R"({"app_token":"a","device_id":"d","kind":"ad_revenue","revenue":-1,"currency":"USD","ts":"1"})",
             "/revenue"},
            {R"({"app_token":"a","device_id":"d","kind":"third_party_sharing","enabled":1,"ts":"1"})", "/enabled"},
            {R"({"device_id":"d","kind":"event","token":"t","ts":"1"})", "/app_token"},
        };
        for (const auto& [body, pointer] : broken) {
            const net::HttpResult result = Exchange(client, SignedPost(url, body));
            EXPECT_EQ(result.status, 400) << body;
            EXPECT_NE(result.body.find(pointer), std::string::npos) << result.body;
        }
    }
    EXPECT_TRUE(services.server->Tracking().AllAttribution().empty());
}

}  // namespace
}  // namespace vc::services
