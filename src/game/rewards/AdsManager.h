#pragma once
#include <string>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/core/RewardOptionsType.h"
#include "game/economy/UpgradeType.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Scheduler.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Text.h"

namespace vc::game {

class RewardAdsController;

// The game's one door to adverts: interstitials after a stretch of play with a warning
// countdown, the banner shortly after play starts, and the rewarded flows (an upgrade, a boost
// option, a wheel spin) that grant only when the advert reports "success". Around every advert
// the game stands still in the ShowingAD state.
class AdsManager final : public MonoSingleton<AdsManager> {
public:
    // Raised with a pop-up to open (a GamePlayPanelsType value), or 0 to close every pop-up.
    static inline engine::Notification<int> OnGamePlayPanelsAsked;
    // Raised when the banner is shown (true) or hidden (false): the menu above raises or lowers
    // the upgrade buttons.
    static inline engine::Notification<bool> OnBannerShown;

    RewardAdsController* rewardAdsController = nullptr;
    bool canShowAds = true;
    bool isShowingAD = false;
    float interstitialAdTimer = 0.0f;
    uikit::Element* noAdTextObj = nullptr;
    uikit::Element* adInfoHolder = nullptr;
    uikit::Text* adInfoTimerTMP = nullptr;
    uikit::Image* adInfoProgress = nullptr;
    float adInterstitialTime = 60.0f;
    // Raised when a wheel-spin advert ends, with whether it was watched to the end.
    engine::Notification<bool> fortuneWheelAdEnded;
    // False from the end of a level until the next one has started.
    bool showAdState = true;
    // Counted until the rewarded flows and the banner pacing arrive.
    int bannerRequests = 0;
    int rewardAdRequests = 0;
    bool bannerActive = false;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }
    void Start() override;
    // The interstitial pacing.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowBannerDelayed();
    void ShowBanner();
    void HideBanner();
    void UpdateButtonsUI(bool isBannerActive);
    void ShowRewardAd(UpgradeType _upgradeType);
    void DoAdUpgrade(const std::string& status, const std::string& strArgs, int upgradeType);
    void ShowRewardOptionAd(int type);
    void DoRewardOption(const std::string& status, const std::string& strArgs, int rewardOptionType);
    void ShowFortuneWheelSpinAd();
    void FortuneWheelAdCompleted(const std::string& status, const std::string& strArgs, int notUsed);
    void GiveFortuneWheelReward(RewardOptionsType reward);
    void ShowInterstitial();
    void InterstitialCallback(const std::string& status, const std::string& argString, int argInt);
    void ShowNoAdReady();
    void DeactivateNoAdReady();
    void OnAdValueFetchedCallbak();
    void UpdateInterstitialTime(float _interstitialTime);
    void ToggleCanShowAds(bool newState);

private:
    std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace vc::game
