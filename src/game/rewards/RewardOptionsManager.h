#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/core/RewardOptionsType.h"
#include "game/rewards/RewardOptionButtonController.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scheduler.h"

namespace vc::game {

// One offerable option: its type, the pop-up opened with the offer (a GamePlayPanelsType value
// of the interface above) and its button.
struct RewardOptionButtonModel {
    RewardOptionsType rewardOptions = RewardOptionsType::AutoClick;
    int panelType = 0;
    RewardOptionButtonController* rewardOptionButtonController = nullptr;
    bool isRewardActive = false;
};

// Decides when a boost is offered during play and how many offers may stand at once, and
// keeps each option's state from offered to taken, counting down, and finished.
class RewardOptionsManager final : public MonoSingleton<RewardOptionsManager> {
public:
    // Raised with a pop-up to open (a GamePlayPanelsType value), or 0 to close every pop-up:
    // the menu above opens and closes them.
    static inline engine::Notification<int> OnGamePlayPanelsAsked;

    bool useRewardOptions = true;
    std::vector<RewardOptionButtonModel> rewardOptionButtonModels;
    float rewardActivationInterval = 30.0f;
    float rewardCoolDownInterval = 180.0f;
    int maxRewardsActive = 3;
    int rewardsActive = 0;
    engine::RoutineHandle rewardActivationCorHandle;
    // Seeds the offer draws; a run given a seed draws the same offers every time. Unset: from
    // the system's entropy. The draws have a generator of their own.
    std::optional<std::uint32_t> drawSeed;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }
    void Start() override;
    // Hears the effects' owners below starting their effect (auto-clicker, rush, rare items).
    void OnEnable() override;
    void OnDisable() override;

    void ResetAllRewards();
    RewardOptionButtonModel* GetRandomReward();
    void RewardOptionActivated(RewardOptionsType rewardOptionsType, float time, RewardOptionsType fortuneWheelReward);
    void ActiveRewardFinished(RewardOptionsType currentReward);

private:
    engine::Routine RewardActivation();
    engine::RandomGenerator draws_;
    std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace vc::game
