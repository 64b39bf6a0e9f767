/*
 * Feeds RewardAdsController::CollectReward one reward type after another and checks both the
 * effect on the player and whether OnRewardCollected is raised. The player's boosts are set up
 * beforehand, and the collected types are gathered in order for a single comparison at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/player/PlayerController.h"
#include "game/rewards/RewardsFixture.h"

namespace vc::game::test {
namespace {

using Type = RewardOptionsType;

TEST_F(RewardsTest, EachGrantStartsItsEffectAndIsCountedOnlyWhenItHasOne) {
    auto* player = engine::GameObject::Create("Player")->AddComponent<PlayerController>();
    // The two boosts differ from each other and from the neutral 1, so a grant that used the wrong
    // one would show in the multiplier.
    player->earningsBoost = 2.0f;
    player->speedBoost = 1.5f;
    player->earningsBoostTime = player->speedBoostTime = player->scaleBoostTime = 30.0f;
    RunFrames(1);
    std::vector<Type> counted;
    auto counting = RewardAdsController::OnRewardCollected.AddScoped([&](Type type) { counted.push_back(type); });

    grants->CollectReward(Type::FortuneWheel);
    // A value outside the enum must fall through without an effect or a count.
    grants->CollectReward(static_cast<Type>(42));
    EXPECT_TRUE(counted.empty()) << "the wheel and unknown values grant nothing themselves";
    EXPECT_FLOAT_EQ(player->earningsMultiplier, 1.0f);

    grants->CollectReward(Type::EarningBoost);
    EXPECT_FLOAT_EQ(player->earningsMultiplier, 2.0f);
    grants->CollectReward(Type::SpeedBoost);
    EXPECT_FLOAT_EQ(player->speedMultiplier, 1.5f);
    grants->CollectReward(Type::ScaleBoost);
    EXPECT_TRUE(player->isScaleBoostActive);
    grants->CollectReward(Type::AutoClick);
    EXPECT_TRUE(player->isAutoClickerActive);
    EXPECT_TRUE(Option(Type::AutoClick).isRewardActive) << "the auto-clicker's start shows its countdown";
    // Without a spawner or missions in the scene these grant nothing, but still count.
    grants->CollectReward(Type::MovingObjectRush);
    grants->CollectReward(Type::MissionChange);
    // Comparing the whole list checks the order as well, and that no grant was counted twice.
    EXPECT_EQ(counted, (std::vector<Type>{Type::EarningBoost, Type::SpeedBoost, Type::ScaleBoost, Type::AutoClick,
                                          Type::MovingObjectRush, Type::MissionChange}));
}

}  // namespace
}  // namespace vc::game::test
