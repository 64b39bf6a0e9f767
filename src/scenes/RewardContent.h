#pragma once
#include <vector>

#include "game/core/RewardOptionsType.h"

namespace vc::content {
class ContentNode;
}

namespace vc::scenes {

// The player's boosts: how strong and how long each one is.
struct BoostContent {
    float scaleBoost = 1.5f;
    float scaleBoostTime = 20.0f;
    float scaleTransitionSpeed = 1.0f;
    float speedBoost = 1.5f;
    float speedBoostTime = 30.0f;
    float earningsBoost = 2.0f;
    float earningsBoostTime = 30.0f;
    float autoClickerTime = 15.0f;
    float timeBettwenClick = 0.1f;
};

// One offerable option, in offer order: what it grants, the pop-up opened with the offer (a
// GamePlayPanelsType value) and whether its button counts the reward down.
struct RewardOptionContent {
    game::RewardOptionsType type = game::RewardOptionsType::AutoClick;
    int panelType = 0;
    bool hasTimer = true;
};

// The boosts, the offers made during play and the advert pacing, as "rewards.json" describes them.
struct RewardContent {
    BoostContent boosts;
    bool useRewardOptions = true;
    float rewardActivationInterval = 60.0f;
    float rewardCoolDownInterval = 180.0f;
    int maxRewardsActive = 3;
    std::vector<RewardOptionContent> options;
    bool canShowAds = true;
    float adInterstitialTime = 60.0f;
};

// Reads the root of "rewards.json". Throws content::ContentError naming the file, the JSON
// pointer and the rule broken: a wrong type, an unknown option or pop-up name, an option listed
// twice, a time below zero or a value outside its range.
RewardContent ReadRewardContent(const content::ContentNode& root);

}  // namespace vc::scenes
