#pragma once
#include <string>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/core/RewardOptionsType.h"
#include "game/economy/UpgradeType.h"
#include "game/sdk/VTMediation.h"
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
    // Seconds of warning before an interstitial, and of the no-advert notice.
    static constexpr float kWarningSeconds = 5.0f;
    static constexpr float kNoAdNoticeSeconds = 1.0f;
    // Seconds from the start of play to the banner, and between tries while none is loaded.
    static constexpr float kBannerDelaySeconds = 3.0f;
    // What a wheel grant counts down on the wheel's option button.
    static constexpr float kFortuneWheelRewardSeconds = 60.0f;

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
    using Completion = void (AdsManager::*)(const std::string&, const std::string&, int);
    // The rewarded flows' common steps: the guards, the no-advert notice, the ShowingAD state
    // and the request, whose final status goes to `completion` once.
    void ShowRewardedFlow(const char* placement, int argument, Completion completion);
    // The callback handed to the facade: it may be called several times for one advert; only
    // the first final status (anything but "succeeded", which only says the advert is on
    // screen) reaches `completion`, and nothing after it.
    AdCallback OnceFinal(Completion completion, bool waitsForReward);
    // Leaves the advert: no flow under way, the game back in the state it was in.
    void EndAdvert();
    void SetWarningShown(bool shown);
    engine::Routine BannerAfter(float seconds);
    engine::Routine HideNoAdNoticeLater();

    std::vector<engine::ScopedSubscription> subscriptions_;
    engine::RoutineHandle bannerRoutine_;
    engine::RoutineHandle noAdRoutine_;
};

}  // namespace vc::game
