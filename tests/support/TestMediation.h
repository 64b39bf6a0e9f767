#pragma once
#include <string>
#include <vector>

#include "game/sdk/VTMediation.h"
#include "game/sdk/VTMediationSdk.h"
#include "platform/engine/Notification.h"

namespace vc::test {

using game::AdCallback;
using game::VTMediation;

// A mediation whose readiness a test sets, installed as the running one while it lives.
class ReadyMediation final : public game::VTMediationSdk {
public:
    ReadyMediation() { current_ = this; }
    ~ReadyMediation() override { current_ = nullptr; }
    ReadyMediation(const ReadyMediation&) = delete;
    ReadyMediation& operator=(const ReadyMediation&) = delete;

    bool IsInterstitialReady() const override { return interstitialReady; }
    bool IsRewardedAdReady() const override { return rewardedReady; }
    bool IsBannerAdReady() const override { return bannerReady; }

    bool interstitialReady = true;
    bool rewardedReady = true;
    bool bannerReady = true;
};

// One advert asked of the facade, held until the test finishes it.
struct AskedAdvert {
    AdCallback callback;
    std::string placement;
    std::string argString;
    int argInt = 0;

    void Finish(const std::string& status) const { callback(status, argString, argInt); }
};

// Hears the facade's advert and banner requests, as a provider would, and keeps them: the test
// plays the advert's ending by calling back. A rewarded advert is "succeeded" at once, as the
// platform reports one on screen.
class AdvertRecorder {
public:
    AdvertRecorder()
        : rewarded_(VTMediation::ShowRV.AddScoped(
              [this](const AdCallback& callback, const std::string& placement, const std::string& args, int number) {
                  rewarded.push_back({callback, placement, args, number});
                  callback("succeeded", args, number);
              })),
          interstitials_(VTMediation::ShowInter.AddScoped(
              [this](const AdCallback& callback, const std::string& placement, const std::string& args, int number) {
                  interstitials.push_back({callback, placement, args, number});
              })),
          bannerShown_(VTMediation::ShowBannerNotification.AddScoped([this] { ++bannersShown; })),
          bannerHidden_(VTMediation::HideBannerNotification.AddScoped([this] { ++bannersHidden; })) {}

    std::vector<AskedAdvert> rewarded;
    std::vector<AskedAdvert> interstitials;
    int bannersShown = 0;
    int bannersHidden = 0;

private:
    engine::ScopedSubscription rewarded_;
    engine::ScopedSubscription interstitials_;
    engine::ScopedSubscription bannerShown_;
    engine::ScopedSubscription bannerHidden_;
};

}  // namespace vc::test
