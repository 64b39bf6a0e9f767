#include "game/rewards/AdsManager.h"

#include "game/core/GameManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"

namespace vc::game {

void AdsManager::OnEnable() {
    subscriptions_.push_back(GameManager::OnGameStart.AddScoped([this] { ShowBannerDelayed(); }));
    subscriptions_.push_back(GameManager::OnGameStateChanged.AddScoped([this](GameState state) {
        if (state == GameState::GameFinished) UpdateButtonsUI(false);
    }));
    subscriptions_.push_back(LevelManager::OnLevelFinished.AddScoped([this] { showAdState = false; }));
    subscriptions_.push_back(LevelTransitionController::OnTransitionFinished.AddScoped([this] { showAdState = true; }));
    subscriptions_.push_back(
        UpgradeManager::OnRewardedUpgradeAsked.AddScoped([this](UpgradeType type) { ShowRewardAd(type); }));
}

void AdsManager::OnDisable() { subscriptions_.clear(); }

void AdsManager::Start() {}

void AdsManager::Update() {}

// Counted so the start-up flow can be checked; the banner provider arrives with the ad layer.
void AdsManager::ShowBannerDelayed() { ++bannerRequests; }

void AdsManager::UpdateButtonsUI(bool isBannerActive) { bannerActive = isBannerActive; }

// Counted until the ad layer shows rewarded adverts; without one nothing is granted.
void AdsManager::ShowRewardAd(UpgradeType /*type*/) { ++rewardAdRequests; }

}  // namespace vc::game
