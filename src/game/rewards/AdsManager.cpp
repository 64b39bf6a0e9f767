#include "game/rewards/AdsManager.h"

namespace vc::game {

// Counted so the start-up flow can be checked; the banner provider arrives with the ad layer.
void AdsManager::ShowBannerDelayed() { ++bannerRequests; }

void AdsManager::UpdateButtonsUI(bool isBannerActive) { bannerActive = isBannerActive; }

}  // namespace vc::game

namespace vc::game {

// Counted until the ad layer shows rewarded adverts; without one nothing is granted.
void AdsManager::ShowRewardAd(UpgradeType /*type*/) { ++rewardAdRequests; }

}  // namespace vc::game
