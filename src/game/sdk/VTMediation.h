#pragma once
#include <functional>
#include <string>

#include "game/sdk/VTadInfo.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// How an advert request ends, called back one or more times per request: status text
// ("succeeded" when shown, "success" on the reward or a shown interstitial, "fail"), then the
// request's argument text and number.
using AdCallback = std::function<void(const std::string& status, const std::string& argString, int argInt)>;

// The ad mediation facade: the game asks for adverts here and whichever provider subscribed
// shows them. Every request does nothing while no provider listens.
class VTMediation {
public:
    static inline engine::Notification<> Initialisation;
    static inline engine::Notification<> InitializeAds;
    // Handlers take the callback, the placement, the argument text and the argument number.
    static inline engine::Notification<AdCallback, std::string, std::string, int> ShowInter;
    static inline engine::Notification<AdCallback, std::string, std::string, int> ShowRV;
    static inline engine::Notification<> ShowBannerNotification;
    static inline engine::Notification<> HideBannerNotification;
    // Revenue reports, with the ad-type text ("INTER", "BANNER", "REWARDED", "XPROMO", "MREC",
    // "REWARDED_INTER").
    static inline engine::Notification<std::string, VTadInfo> OnBannerAdRevenuePaidEvent;
    static inline engine::Notification<std::string, VTadInfo> OnInterAdRevenuePaidEvent;
    static inline engine::Notification<std::string, VTadInfo> OnRewardedAdRevenuePaidEvent;
    static inline engine::Notification<std::string, VTadInfo> OnCrosspromoAdRevenuePaidEvent;
    static inline engine::Notification<std::string, VTadInfo> OnMrecAdRevenuePaidEvent;
    static inline engine::Notification<std::string, VTadInfo> OnRvInterAdRevenuePaidEvent;

    static void Initialize() {
        Initialisation.Raise();
        InitializeAds.Raise();
    }
    static void ShowInterstial(const AdCallback& callback, const std::string& interstitalPlacementName,
                               const std::string& callbackArgsString, int callbackArgsInt) {
        ShowInter.Raise(callback, interstitalPlacementName, callbackArgsString, callbackArgsInt);
    }
    static void ShowRewarded(const AdCallback& callback, const std::string& rewardedPlacementName,
                             const std::string& callbackArgsString, int callbackArgsInt) {
        ShowRV.Raise(callback, rewardedPlacementName, callbackArgsString, callbackArgsInt);
    }
    static void ShowBanner() { ShowBannerNotification.Raise(); }
    static void HideBanner() { HideBannerNotification.Raise(); }
};

}  // namespace vc::game
