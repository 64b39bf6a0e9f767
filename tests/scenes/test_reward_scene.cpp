/*
 * Starts the game scene from the shipped content and checks that the reward settings reach the
 * player, the options manager and the ads manager, then plays on until an offer appears. Scenes
 * must be registered before StartUp loads one, and the managers are looked up after it, once the
 * scene has made them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/GameManager.h"
#include "game/player/PlayerController.h"
#include "game/rewards/AdsManager.h"
#include "game/rewards/RewardAdsController.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/GameObject.h"
#include "support/GameFixture.h"

namespace vc::scenes {
namespace {

// The game scene as the game starts it, from the shipped content.
class RewardSceneTest : public test::GameFixture {
protected:
    // Runs four seconds of game time for the start to finish. The state check guards against
    // timing an offer in a game that is not yet running.
    void StartUp() {
        Engine().Scenes().LoadScene(kFirstSceneIndex);
        RunSeconds(4.0);
        ASSERT_EQ(game::GameManager::instance()->gameState, game::GameState::Started);
    }
};

TEST_F(RewardSceneTest, TheSceneBuildsTheRewardLayerFromContent) {
    // Set before the scenes are registered with these settings, as the draw seed checked further
    // down comes from it.
    settings.randomSeed = 7;
    scenes::RegisterScenes(Engine().Scenes(), settings);
    std::vector<int> panels;
    // Subscribed before the start, so panels asked for while the scene loads are counted too. The
    // list is declared first and therefore outlives the subscription that writes to it.
    auto asked =
        game::RewardOptionsManager::OnGamePlayPanelsAsked.AddScoped([&](int panel) { panels.push_back(panel); });
    StartUp();
    const RewardContent& content = SharedContent()->rewards;

    const game::PlayerController& player = *game::PlayerController::instance();
    ASSERT_NE(player.parent.Get(), nullptr) << "the growth boost has the holder to scale";
    // Together with the next check this fixes the chain of holder, player, tornado: scaling the
    // holder scales both below it.
    EXPECT_EQ(&player.parent->transform(), player.transform().Parent());
    EXPECT_EQ(&game::TornadoController::instance()->transform().Parent()->gameObject(), &player.gameObject());
    EXPECT_EQ(player.earningsBoost, content.boosts.earningsBoost);
    EXPECT_EQ(player.autoClickerTime, content.boosts.autoClickerTime);

    const game::RewardOptionsManager& options = *game::RewardOptionsManager::instance();
    ASSERT_EQ(options.rewardOptionButtonModels.size(), content.options.size());
    for (std::size_t i = 0; i < content.options.size(); ++i) {
        const game::RewardOptionButtonModel& model = options.rewardOptionButtonModels[i];
        EXPECT_EQ(model.rewardOptions, content.options[i].type);
        EXPECT_EQ(model.panelType, content.options[i].panelType);
        ASSERT_NE(model.rewardOptionButtonController, nullptr);
        EXPECT_FALSE(model.rewardOptionButtonController->IsShown());
    }
    // The constant has to match the one the scene mixes in. With seed 7 only the last byte
    // changes, from 0x64 to 0x63.
    EXPECT_EQ(options.drawSeed, std::optional<std::uint32_t>(7u ^ 0x72657764u));
    const game::AdsManager& ads = *game::AdsManager::instance();
    EXPECT_EQ(ads.rewardAdsController, game::RewardAdsController::Existing());
    EXPECT_EQ(ads.adInterstitialTime, content.adInterstitialTime);

    // Half a second past one interval: enough for the first offer and well short of a second.
    RunSeconds(static_cast<double>(content.rewardActivationInterval) + 0.5);
    // The list holds every panel asked for since before the start, so 2 is not the number of
    // offers; rewardsActive below tells that.
    ASSERT_EQ(panels.size(), 2u) << "one offer after a minute of play";
    EXPECT_EQ(options.rewardsActive, 1);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0) << "no manager had to be made on the spot";
}

}  // namespace
}  // namespace vc::scenes
