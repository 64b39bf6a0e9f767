#pragma once

namespace vc::game {

// Drives the ad-mediation platform behind the facade: keeps one interstitial, one rewarded
// advert and one banner loaded, retries failed loads, reports to analytics and calls the
// requester back. The game's pacing reads the three readiness answers directly, from the
// instance that is running (none: nothing is ever ready).
class VTMediationSdk {
public:
    virtual ~VTMediationSdk() = default;

    // The running instance, or null when no mediation was started.
    static VTMediationSdk* Current() { return current_; }

    virtual bool IsInterstitialReady() const = 0;
    virtual bool IsRewardedAdReady() const = 0;
    // The banner-loaded flag.
    virtual bool IsBannerAdReady() const = 0;

protected:
    static inline VTMediationSdk* current_ = nullptr;
};

}  // namespace vc::game
