#pragma once
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/economy/UpgradeType.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// Paces interstitials and the banner and runs the rewarded flows. The pacing itself comes
// with the ad layer; until then it listens to the game, the levels and the upgrades for the
// moments it will act on.
class AdsManager final : public MonoSingleton<AdsManager> {
public:
    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    // Asks for the banner a moment after play starts.
    void ShowBannerDelayed();
    // Moves the upgrade buttons for a shown or hidden banner.
    void UpdateButtonsUI(bool isBannerActive);
    // Offers a rewarded advert that grants one step of the upgrade on success.
    void ShowRewardAd(UpgradeType type);

    // False from the end of a level until the next one has started: no interstitial then.
    bool showAdState = true;
    int bannerRequests = 0;
    int rewardAdRequests = 0;
    bool bannerActive = false;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace vc::game
