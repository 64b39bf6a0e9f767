/*
 * Starts the whole game from its first scene, once with a local service answering the remote
 * configuration and once with none, and checks which values the game ends up with. With services,
 * the client is polled until the fetch is reported, then polling and frames alternate until the
 * game has started.
 */
#include <gtest/gtest.h>

#include "game/core/GameManager.h"
#include "game/core/SessionManager.h"
#include "game/levels/LevelManager.h"
#include "game/sdk/RemoteValueKeys.h"
#include "game/sdk/VTBrellixRC.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/sdk/VTSdk.h"
#include "game/sdk/VTServiceLink.h"
#include "services/LocalServices.h"
#include "support/GameFixture.h"

namespace vc::game {
namespace {

class GameWithServices : public test::GameFixture {
protected:
    void TearDown() override {
        // The modules go with the engine and may cancel their request through the client.
        VTServiceLink::Disconnect();
        test::GameFixture::TearDown();
    }
};

TEST_F(GameWithServices, TheRemoteLevelOrderAndInterstitialTimeReachTheGame) {
    const std::filesystem::path answer = folder.path() / "answer.json";
    test::WriteFile(answer,
                    R"([{"type":"CONFIG","name":"game","params":{"rv_level_order":1,"rv_interstitial_time":45}}])");
    services::ServicesSettings serviceSettings;
    serviceSettings.configFile = answer;
    test::LocalServices services(serviceSettings);
    net::HttpClient client;
    VTServiceLink::Connect(&client, {services.server->BaseUrl(), test::kTestSecret});
    VTSdk::ForgetProcessState();
    int fetched = 0;
    // Subscribed before the scene loads, so the count covers the first fetch and the check for
    // exactly one is meaningful.
    const engine::ScopedSubscription heard = VTRemoteConfig::OnValueFetched.AddScoped([&] { ++fetched; });

    Engine().Scenes().LoadScene(scenes::kFirstSceneIndex);
    RunFrames(2);
    // The start-up scene waits half a second before the game scene; the answer on loopback comes
    // well within it, but a loaded test machine is given all the time it needs.
    test::PollUntil(client, [&] { return fetched > 0; });
    ASSERT_EQ(fetched, 1);
    // The client has to be polled between frames, since running frames does not stand in for it
    // here. The bound of 600 lets a game that never starts fail at the checks below and not hang
    // the test.
    for (int frame = 0; frame < 600; ++frame) {
        client.Poll();
        RunFrames(1);
        const GameManager* game = GameManager::Existing();
        if (game != nullptr && game->gameState == GameState::Started) break;
    }
    // 45 and order 1 both differ from the defaults of 60 and 0 checked in the next test, so they
    // can only have come from the answer.
    EXPECT_EQ(VTRemoteConfig::GetIntValue(RemoteValueKeys::RVKey_INTERSTITIAL_TIME), 45);
    EXPECT_EQ(SessionManager::Instance()->GetLevelOrderIndex(), 1);
    ASSERT_NE(LevelManager::Existing(), nullptr);
    EXPECT_EQ(LevelManager::Existing()->levelOrderIndex, 1);
}

TEST_F(GameWithServices, WithoutServicesTheGameStartsOnTheDefaults) {
    VTSdk::ForgetProcessState();
    Engine().Scenes().LoadScene(scenes::kFirstSceneIndex);
    RunFrames(3);
    EXPECT_EQ(VTRemoteConfig::GetIntValue(RemoteValueKeys::RVKey_LEVEL_ORDER), 0);
    EXPECT_EQ(VTRemoteConfig::GetIntValue(RemoteValueKeys::RVKey_INTERSTITIAL_TIME), 60);
    EXPECT_TRUE(log.Mentions(engine::LogType::Log, "every module runs with its null provider"));
    // Running without services is a normal state: it is reported by an ordinary log line, not as
    // an error.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace vc::game
