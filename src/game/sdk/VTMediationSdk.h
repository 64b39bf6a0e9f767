#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/sdk/VTMediation.h"
#include "game/sdk/VTMediationSdkSettings.h"
#include "platform/engine/Notification.h"
#include "platform/vendors/AdMediationPlatform.h"

namespace vc::game {

// Drives the ad-mediation platform behind the facade: keeps one interstitial, one rewarded
// advert and one banner loaded, retries failed loads after 2, 4, 8, ... seconds, reports to
// analytics and calls the requester back. The game's pacing reads the three readiness answers
// directly, from the instance that is running (none: nothing is ever ready).
//
// A rewarded request is called back "succeeded" when the advert shows, then "success" on the
// reward or "fail" when it closes without one; a requester acts only on the status it needs.
class VTMediationSdk {
public:
    // Without a platform nothing is ever ready (the base of stand-ins in tests).
    VTMediationSdk() = default;
    // The platform must outlive the driver.
    VTMediationSdk(vendors::AdMediationPlatform& platform, VTMediationSdkSettings settings);
    virtual ~VTMediationSdk();
    VTMediationSdk(const VTMediationSdk&) = delete;
    VTMediationSdk& operator=(const VTMediationSdk&) = delete;

    // The running instance, or null when no mediation was started.
    static VTMediationSdk* Current() { return current_; }
    // Seconds since the last full-screen advert was shown; -1 until the first one.
    static float timeSinceLastAd() { return _timeSinceLastAd; }

    // The platform's name.
    std::string ModuleName() const;
    std::string ModuleVersion() const { return "3.1"; }

    // Asked at initialisation whether the player gave full consent; the consent step hands the
    // answer in. Until it does nobody has consented.
    std::function<bool()> hasFullConsent;
    // Told, once the platform has started, whether its consent dialog applies to the player.
    std::function<void(bool applies)> onConsentDialogApplies;

    // Subscribes to the facade and the platform's revenue reports; this becomes Current().
    void InitializeCallbacks();
    void Initialize();
    void InitializeAds();
    void LoadAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void ShowInterstitial(const AdCallback& callback, const std::string& interstitalPlacementName,
                          const std::string& callbackArgsString, int callbackArgsInt);
    void ShowRewarded(const AdCallback& callback, const std::string& rewardedPlacementName,
                      const std::string& callbackArgsString, int callbackArgsInt);
    void ShowBannerAd();
    void HideBannerAd();
    virtual bool IsInterstitialReady() const;
    virtual bool IsRewardedAdReady() const;
    // The banner-loaded flag.
    virtual bool IsBannerAdReady() const;
    // Runs when an interstitial that reached the screen's turn ends, whatever its status.
    void InterstitialCallbackFunc(const std::string& status, const std::string& argString, int argInt);

    // Once a frame, with the frame's game time: the loads whose wait is over, and the time
    // since the last advert.
    void Update(float deltaSeconds);

    // Seconds a failed load waits after `attempt` failures in a row: 2, 4, 8, ...
    static float RetryDelay(int attempt);

    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string bannerAdUnitId;
    std::string _interstitalPlacementName;
    std::string _rewardedPlacementName;
    int _interstitialRetryAttempt = 0;
    int _rewardedRetryAttempt = 0;
    int _bannerRetryAttempt = 0;
    std::vector<AdCallback> _rewardedCallback;
    std::string _rewardedCallbackArgString;
    int _rewardedCallbackArgInt = 0;
    std::vector<AdCallback> _interstitialCallback;
    std::string _interstitialCallbackArgString;
    int _interstitialCallbackArgInt = 0;
    bool _showBannerAsked = false;
    bool _isBannerShowing = false;
    bool _isInterLoaded = false;
    bool _isRewardedLoaded = false;
    bool _isBannerLoaded = false;
    // Seconds until a failed format loads again; negative while no retry waits.
    float interstitialRetryIn = -1.0f;
    float rewardedRetryIn = -1.0f;

protected:
    static inline VTMediationSdk* current_ = nullptr;
    static inline float _timeSinceLastAd = -1.0f;

private:
    void Log(const std::string& message) const;
    void LogError(const std::string& message) const;
    void SubscribeRevenue(vendors::AdFormatEvents& events, const std::string& adType,
                          engine::Notification<std::string, VTadInfo>& raised);
    void SubscribeInterstitial();
    void SubscribeRewarded();
    void SubscribeBanner();
    // Takes the pending callbacks (so they are forgotten first) and calls each with the status.
    void CallBackRewarded(const std::string& status);
    void CallBackInterstitial(const std::string& status);
    std::string NetworkOf(const vendors::AdRecord& record) const;

    vendors::AdMediationPlatform* platform_ = nullptr;
    VTMediationSdkSettings settings_;
    std::vector<engine::ScopedSubscription> subscriptions_;
    bool callbacksInitialized_ = false;
    bool sdkInitialized_ = false;
    bool adsInitialized_ = false;
};

}  // namespace vc::game
