/*
 * Passes a granted reward on to the object that carries out its effect. CollectReward announces
 * the reward to listeners, then picks one handler, which looks up the player, the spawner or the
 * achievements and makes a single call on it. When that object does not exist the effect is
 * dropped without a log entry, although listeners have already been told of the grant.
 */
#include "game/rewards/RewardAdsController.h"

#include "game/missions/AchievementController.h"
#include "game/movers/MovingObjectSpawner.h"
#include "game/player/PlayerController.h"

namespace vc::game {

void RewardAdsController::CollectReward(RewardOptionsType rewardType) {
    // Told before the effect starts, so a listener hears the grant before the effect's own news.
    if (rewardType != RewardOptionsType::FortuneWheel && RewardOptionsTypeName(rewardType) != "?") {
        OnRewardCollected.Raise(rewardType);
    }
    // There is no default case, so a value outside those listed runs no handler.
    switch (rewardType) {
        case RewardOptionsType::MissionChange: OnMissionChangeRewardCollect(); break;
        case RewardOptionsType::AutoClick: OnAutoClickActivate(); break;
        case RewardOptionsType::EarningBoost:
        case RewardOptionsType::SpeedBoost: OnRewardValueBoost(rewardType); break;
        case RewardOptionsType::ScaleBoost: OnScaleBoostActivate(); break;
        case RewardOptionsType::RearItemUnlock: OnRareItemsUnlock(); break;
        case RewardOptionsType::MovingObjectRush: OnMovingObjectRushStart(); break;
        // The wheel grants one of the others; it has no effect of its own.
        case RewardOptionsType::FortuneWheel: break;
    }
}

void RewardAdsController::OnMissionChangeRewardCollect() {
    if (AchievementController* achievements = AchievementController::Existing()) achievements->OnMissionChange();
}

void RewardAdsController::OnAutoClickActivate() {
    if (PlayerController* player = PlayerController::Existing()) player->OnAutoClickerStart();
}

// Serves both EarningBoost and SpeedBoost, so the type goes along to the player to keep the two
// apart.
void RewardAdsController::OnRewardValueBoost(RewardOptionsType type) {
    if (PlayerController* player = PlayerController::Existing()) player->OnRewardValueBoost(type);
}

void RewardAdsController::OnScaleBoostActivate() {
    if (PlayerController* player = PlayerController::Existing()) player->OnTornadoSacaleBoost();
}

void RewardAdsController::OnRareItemsUnlock() {
    if (MovingObjectSpawner* spawner = MovingObjectSpawner::Existing()) spawner->UnlockRareItems();
}

// Like the rare items, the rush belongs to the spawner; this class keeps no timer or flag for it.
void RewardAdsController::OnMovingObjectRushStart() {
    if (MovingObjectSpawner* spawner = MovingObjectSpawner::Existing()) spawner->StartRush();
}

}  // namespace vc::game
