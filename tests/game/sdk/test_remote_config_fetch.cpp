/*
 * Runs the remote configuration start-up against a local service and checks the values in force,
 * the cache file, the analytics events and the log. Serve sets the first answer and StartRun plays
 * one run; ServeNext with another StartRun plays a later run on the cache the earlier one left. A
 * running A/B test wins over configurations, and those win over the defaults. When a fetch fails,
 * the cached values apply, or the defaults if nothing is cached.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "RemoteConfigRun.h"
#include "platform/engine/Clock.h"
#include "platform/net/RequestSigning.h"

namespace vc::game {
namespace {

using test::RemoteConfigRun;

// An end so distant that the test counts as running. Its seven decimals also exercise the reading
// of fractional seconds.
constexpr const char* kFuture = "2999-01-01T00:00:00.0000000Z";

// Builds one A/B test entry. The two raw strings are joined before formatting, where a doubled
// brace yields one literal brace and an empty pair takes an argument. Nothing is escaped, so names
// and ids must not contain quotes or backslashes.
std::string AbTest(const std::string& name, const std::string& id, const std::string& endTs, int levelOrder) {
    return fmt::format(
        R"({{"type":"ABTEST","name":"{}","id":"{}","endTs":"{}","startTs":"2020-01-01T00:00:00Z","cohort":"B",)"
        R"("app_id":"city.vortex.game","updateTime":"x","params":{{"rv_level_order":{}}}}})",
        name, id, endTs, levelOrder);
}

// Entries without the surrounding brackets, so a test can append others before closing the array.
// They cover both ways of giving a value: a "params" object and a param_name with its param_value.
// The PROMO entry's 9 must never show up, since its type is not handled.
const std::string kConfigs =
    R"({"type":"CONFIG","name":"pacing","id":"c1","params":{"rv_interstitial_time":45,"no_default":5}},)"
    R"({"type":"CONFIG","name":"order","param_name":"rv_level_order","param_value":2},)"
    R"({"type":"PROMO","name":"ignored","params":{"rv_level_order":9}})";

TEST_F(RemoteConfigRun, AFetchAppliesTheConfigurationsAndTheTestAndCachesThem) {
    // Three entries compete for rv_level_order: 2 from "order", 9 from the PROMO and 3 from T1.
    // The result must be 3.
    Serve("[" + kConfigs + "," + AbTest("T1", "7", kFuture, 3) + "]");
    StartRun(Url());
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 3) << "the test wins over the configurations";
    // The whole number 45 in the JSON is held as a double, and GetIntValue converts it when it is
    // read.
    EXPECT_EQ(VTRemoteConfig::GetValueByKey("rv_interstitial_time"), VTRemoteValue(45.0));
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_interstitial_time"), 45);
    // The answer doesn't mention shop_ratio, so its default stays in force beside the fetched
    // values.
    EXPECT_EQ(VTRemoteConfig::GetStringValue("shop_ratio"), "0.5");
    EXPECT_EQ(VTRemoteConfig::GetStringValue(VTRemoteConfig::KEY_AUDIOADS), "1");
    // A fetched parameter is applied only when its key has a default, so the 5 sent for
    // "no_default" is dropped.
    EXPECT_FALSE(VTRemoteConfig::GetValuesDictionary().contains("no_default"));
    EXPECT_EQ(CountEvents("RemoteConfigResponseRecived"), 1);
    EXPECT_EQ(CountEvents("RemoteConfigCohort:7:T1"), 1);
    EXPECT_TRUE(log.Mentions("[VT BX RemoteConfig] [Remote Config] Fetch OK"));

    const auto cache = CacheFile();
    EXPECT_FALSE(cache.contains("ignored"));
    // The empty key marks a cache made without any answer, as the first offline start below writes
    // it. It must not appear after a good fetch.
    EXPECT_FALSE(cache.contains(""));
    ASSERT_TRUE(cache.contains("T1"));
    // endTs is not among the stripped fields: a later run needs it to tell whether the cached test
    // has expired.
    for (const char* stripped : {"id", "startTs", "cohort", "app_id", "updateTime"}) {
        EXPECT_FALSE(cache["T1"].contains(stripped)) << stripped;
    }
    EXPECT_EQ(cache["pacing"]["params"]["rv_interstitial_time"], 45);
}

TEST_F(RemoteConfigRun, OfTwoConfigurationsTheEarlierInTheCacheWins) {
    // "a" comes first both in the answer and by name, so its 1 is kept and the later 2 is passed
    // over.
    Serve(R"([{"type":"CONFIG","name":"a","params":{"rv_level_order":1}},)"
          R"({"type":"CONFIG","name":"b","params":{"rv_level_order":2}}])");
    StartRun(Url());
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 1);
}

TEST_F(RemoteConfigRun, ACachedCohortIsKeptAgainstADifferentTest) {
    Serve("[" + AbTest("T1", "7", kFuture, 3) + "]");
    StartRun(Url());
    // The second answer offers 2 through a configuration and 4 through T2. The result is still 3,
    // from the cached T1, because a player stays in a cohort while its test is valid.
    ServeNext("[" + kConfigs + "," + AbTest("T2", "8", kFuture, 4) + "]");
    // Cleared between the runs, so the counts below belong to the second run alone.
    designEvents.clear();
    StartRun(Url());
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 3);
    EXPECT_EQ(CountEvents("MultipleCohortWarning"), 1);
    EXPECT_EQ(CountEvents("RemoteConfigCohort:8:T2"), 0);
    EXPECT_NE(lastFields["RequestInfo"].find("/v1/abtests/"), std::string::npos);
    EXPECT_NE(lastFields["ResponseInfo"].find("T2"), std::string::npos);
    EXPECT_TRUE(log.Mentions("User already affected to a valid A/B Test : T1"));
    const auto cache = CacheFile();
    EXPECT_TRUE(cache.contains("T1"));
    EXPECT_FALSE(cache.contains("T2"));
}

TEST_F(RemoteConfigRun, TheSameTestArrivingAgainBringsItsFreshContent) {
    Serve("[" + AbTest("T1", "7", kFuture, 3) + "]");
    StartRun(Url());
    // Same name and id but other content: the level order goes from 3 to 1. Membership is kept
    // while the parameters are refreshed, which is why no new cohort event is expected.
    ServeNext("[" + AbTest("T1", "7", kFuture, 1) + "]");
    designEvents.clear();
    StartRun(Url());
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 1);
    EXPECT_EQ(CountEvents("RemoteConfigCohort:7:T1"), 0) << "the player was in the cohort already";
}

TEST_F(RemoteConfigRun, ACachedTestIsDroppedWhenTheAnswerHasNone) {
    Serve("[" + AbTest("T1", "7", kFuture, 3) + "]");
    StartRun(Url());
    // An answer with a different test keeps the cached one, but an answer with no test at all ends
    // it. The value then falls back to the 2 from "order".
    ServeNext("[" + kConfigs + "]");
    StartRun(Url());
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 2);
    EXPECT_FALSE(CacheFile().contains("T1"));
}

TEST_F(RemoteConfigRun, AnExpiredTestIsReplaced) {
    engine::ManualClock clock;
    engine::Clock::SetCurrent(&clock);
    const std::string end = "2030-06-01T12:00:00Z";
    clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(1'906'000'000)));  // 2030-05-26
    Serve("[" + AbTest("T1", "7", end, 3) + "]");
    StartRun(Url());
    // The first run is on 26 May 2030 at 04:26:40 UTC. Seven days later it is 2 June, past T1's
    // end on 1 June at noon, so T2 may take its place.
    clock.Advance(std::chrono::hours(24 * 7));
    ServeNext("[" + AbTest("T2", "8", kFuture, 1) + "]");
    designEvents.clear();
    StartRun(Url());
    // The engine holds a pointer to the local clock, so it must be taken back before the clock
    // goes out of scope.
    engine::Clock::SetCurrent(nullptr);
    EXPECT_TRUE(log.Mentions("Last A/B Test is expired"));
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 1);
    EXPECT_EQ(CountEvents("RemoteConfigCohort:8:T2"), 1);
    const auto cache = CacheFile();
    EXPECT_FALSE(cache.contains("T1"));
    EXPECT_TRUE(cache.contains("T2"));
}

TEST_F(RemoteConfigRun, WithoutNetworkTheFirstStartHasTheDefaultsAndAnEmptyCache) {
    StartRunOffline();
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 0);
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_interstitial_time"), 60);
    EXPECT_TRUE(log.Mentions("[Remote Config] Fetch KO"));
    const auto cache = CacheFile();
    ASSERT_TRUE(cache.contains(""));
    EXPECT_TRUE(cache[""].empty());
}

TEST_F(RemoteConfigRun, WithoutNetworkTheCachedValuesApply) {
    Serve("[" + kConfigs + "," + AbTest("T1", "7", kFuture, 3) + "]");
    StartRun(Url());
    // The whole text is kept and compared after the offline run, so even a rewrite with equal
    // values in another layout would be noticed.
    const std::string cached = ReadText(data.path() / Cache::kFileName);
    StartRunOffline();
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 3);
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_interstitial_time"), 45);
    EXPECT_EQ(ReadText(data.path() / Cache::kFileName), cached) << "a failed fetch leaves the cache as it was";
}

TEST_F(RemoteConfigRun, WithNoServicesConfiguredTheDefaultsApplyAtOnce) {
    EndRun();
    engineInstance = std::make_unique<engine::Engine>();
    engine::GameObject::Create("VTBrellixRC")->AddComponent<VTBrellixRC>();
    engine::GameObject::Create("VTRemoteConfigManager")->AddComponent<VTRemoteConfigManager>();
    // One frame is enough and nothing is polled: without a service the fetch must report its end
    // at once, or readers would wait for an answer that can't come.
    engineInstance->Frame(1.0 / 60.0);
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_interstitial_time"), 60);
    EXPECT_TRUE(log.Mentions("no A/B-test service is configured"));
}

// Every way the service can fail: the cached values apply, readers are told, and the frames
// went on while the answer was awaited.
TEST_F(RemoteConfigRun, EveryMisbehaviourTakesTheFailurePathWithTheCache) {
    for (const services::Misbehaviour misbehaviour :
         {services::Misbehaviour::Slow, services::Misbehaviour::Malformed, services::Misbehaviour::Oversized,
          services::Misbehaviour::Close}) {
        SCOPED_TRACE(services::MisbehaviourName(misbehaviour));
        // Each pass first runs against a well-behaved server so that the cache holds 45. The same
        // server is then switched to the misbehaviour for the second run.
        Serve("[" + kConfigs + "]", test::Misbehaving(services::Misbehaviour::None));
        StartRun(Url());
        services->server->SetMisbehaviour(misbehaviour);
        const int fetchesBefore = fetches;
        const int frames = StartRun(Url(), test::kTestSecret, std::chrono::milliseconds(1500));
        EXPECT_EQ(fetches, fetchesBefore + 1);
        EXPECT_TRUE(log.Mentions("[Remote Config] Fetch KO"));
        // 45 and not the default 60, which shows that the value came from the cache.
        EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_interstitial_time"), 45);
        if (misbehaviour == services::Misbehaviour::Slow) {
            EXPECT_GT(frames, 100) << "the frames went on while the answer was awaited";
        }
        // The run ends before its server is destroyed. The cache file is removed too, so the next
        // pass can't pass on values left by this one.
        EndRun();
        services.reset();
        std::filesystem::remove(data.path() / Cache::kFileName);
    }
}

TEST_F(RemoteConfigRun, AWrongSecretIsRefusedAndTheDefaultsApply) {
    Serve("[" + kConfigs + "]");
    // Signed with a secret the service does not share. The answer is 401 and no cache exists yet,
    // so the default 60 applies and not the 45 on offer.
    StartRun(Url(), "fedcba9876543210");
    EXPECT_TRUE(log.Mentions("status 401"));
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_interstitial_time"), 60);
}

TEST_F(RemoteConfigRun, ATestWithoutAReadableEndIsRefusedAsAWhole) {
    // The configurations in this answer are well formed, but T1's end can't be read as a time. The
    // whole answer is rejected, so even the 45 from "pacing" is not applied.
    Serve("[" + kConfigs + "," + AbTest("T1", "7", "next tuesday", 3) + "]");
    StartRun(Url());
    EXPECT_TRUE(log.Mentions("[Remote Config] Fetch KO"));
    EXPECT_TRUE(log.Mentions("has no readable end"));
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 0);
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_interstitial_time"), 60) << "no mix of the answer and the defaults";
}

TEST_F(RemoteConfigRun, AnUnreadableCacheIsSetAsideAndTheAnswerStillApplies) {
    test::WriteFile(data.path() / Cache::kFileName, "{ not json");
    Serve("[" + kConfigs + "]");
    StartRun(Url());
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_interstitial_time"), 45);
    EXPECT_TRUE(CacheFile().contains("pacing"));
    bool setAside = false;
    // The damaged file is kept under a name with a varying ending, so the test looks for its fixed
    // beginning. The new cache takes over the usual name.
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        setAside |= entry.path().filename().string().starts_with("remoteConfig.json.corrupt-");
    }
    EXPECT_TRUE(setAside);
}

TEST_F(RemoteConfigRun, NoLogLineHoldsTheSecretOrTheAuthorization) {
    Serve("[" + kConfigs + "]");
    // Debug lets the most detailed lines through, which are the likeliest to show request data.
    // The level is set through a static call, so it is put back right after the run.
    engine::Log::SetLevel(engine::LogType::Debug);
    StartRun(Url());
    engine::Log::SetLevel(engine::LogType::Log);
    const std::string address = Url() + "/v1/abtests/city.vortex.game";
    const std::string signature = net::RequestSignature(test::kTestSecret, address);
    // Proves that the request was logged at all. Without it the search below would also pass on an
    // empty log.
    ASSERT_TRUE(log.Mentions("_remoteConfigApi : " + address));
    for (const engine::LogLine& line : log.Lines()) {
        for (const std::string& secretPart : {std::string(test::kTestSecret), signature, std::string("Authorization"),
                                              net::KeyIdentifier(test::kTestSecret)}) {
            EXPECT_EQ(line.message.find(secretPart), std::string::npos) << line.message;
        }
    }
}

}  // namespace
}  // namespace vc::game

namespace vc::game {
namespace {

TEST_F(RemoteConfigRun, ADefaultListedTwiceIsAnErrorAndTheFirstStays) {
    // The resource is replaced before the run because the defaults are read at its start. The
    // first entry's "2" must stay and the second's "5" must be reported.
    WriteResource("RemoteConfig/VTRemoteConfigManager.json", R"({"defaultValues": [
        {"name": "rv_level_order", "value": "2"}, {"name": "rv_level_order", "value": "5"}]})");
    StartRunOffline();
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 2);
    EXPECT_TRUE(log.Mentions("[VT Remote Config] The default \"rv_level_order\" is listed twice"));
}

TEST_F(RemoteConfigRun, ADefaultAlreadyPresentStaysAndIsLogged) {
    StartRunOffline();
    // The offline run has already set rv_level_order to 0, so the "9" offered here is ignored.
    // "added" is new and is taken, and its text "1" reads as the number 1.
    VTRemoteConfig::SetDefaultValues({{"rv_level_order", std::string("9")}, {"added", std::string("1")}});
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), 0);
    EXPECT_EQ(VTRemoteConfig::GetIntValue("added"), 1);
    EXPECT_TRUE(log.Mentions("Default variable already set : rv_level_order=0"));
}

}  // namespace
}  // namespace vc::game

namespace vc::game {
namespace {

TEST_F(RemoteConfigRun, ValuesOfUnexpectedTypesAreKeptAsTheirTextAndReadWithAnError) {
    // Four entries, each odd in its own way: "params" as an array, an object as value, a boolean
    // and a null as values, and a number as param_name. None of them fails the fetch.
    Serve(R"([{"type":"CONFIG","name":"a","params":[1,2]},)"
          R"({"type":"CONFIG","name":"b","param_name":"rv_level_order","param_value":{"x":1}},)"
          R"({"type":"CONFIG","name":"c","params":{"shop_ratio":true,"rv_interstitial_time":null}},)"
          R"({"type":"CONFIG","name":"d","param_name":7}])");
    StartRun(Url());
    EXPECT_TRUE(log.Mentions("[Remote Config] Fetch OK"));
    EXPECT_TRUE(log.Mentions("\"params\" is not an object"));
    EXPECT_EQ(VTRemoteConfig::GetStringValue("rv_level_order"), R"({"x":1})");
    // The object is kept as its JSON text, which is no number, so the getter returns -1. The
    // boolean true converts and gives 1.0.
    EXPECT_EQ(VTRemoteConfig::GetIntValue("rv_level_order"), -1);
    EXPECT_EQ(VTRemoteConfig::GetDoubleValue("shop_ratio"), 1.0);
    EXPECT_EQ(VTRemoteConfig::GetStringValue("rv_interstitial_time"), "null");
}

}  // namespace
}  // namespace vc::game
