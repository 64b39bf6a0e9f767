#pragma once
#include "game/core/MonoSingleton.h"
#include "game/core/RewardOptionsType.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// Turns a granted reward into its effect on play: the player's boosts, the spawner's rush and
// rare items, a fresh set of missions.
class RewardAdsController final : public MonoSingleton<RewardAdsController> {
public:
    // Raised with every reward granted, as its effect starts (the autoplay report counts them).
    static inline engine::Notification<RewardOptionsType> OnRewardCollected;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    // FortuneWheel and unknown values do nothing.
    void CollectReward(RewardOptionsType rewardType);

    void OnMissionChangeRewardCollect();
    void OnAutoClickActivate();
    void OnRewardValueBoost(RewardOptionsType type);
    void OnScaleBoostActivate();
    void OnRareItemsUnlock();
    void OnMovingObjectRushStart();
};

}  // namespace vc::game
