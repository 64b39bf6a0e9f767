#pragma once
#include <string>

#include "platform/vendors/AdMediationPlatform.h"

namespace vc::vendors {

// No adverts at all: the platform starts, and nothing ever loads. The first request says so in
// the log, once.
class NullAdPlatform final : public AdMediationPlatform {
public:
    std::string Name() const override { return "No Ads"; }
    std::string ShortName() const override { return "none"; }

    void SetHasUserConsent(bool /*consent*/) override {}
    void SetIsAgeRestrictedUser(bool /*ageRestricted*/) override {}
    void SetDoNotSell(bool /*doNotSell*/) override {}
    void SetSdkKey(const std::string& /*sdkKey*/) override {}
    void SetUserId(const std::string& /*userId*/) override {}
    void InitializeSdk() override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& /*adUnitId*/) const override { return false; }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& /*adUnitId*/) const override { return false; }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& /*adUnitId*/, glm::vec4 /*color*/) override {}
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& /*adUnitId*/) override {}

    // Whether the one log line has been written.
    bool saidSo() const { return saidSo_; }

private:
    void SaySoOnce();

    bool saidSo_ = false;
};

}  // namespace vc::vendors
