/*
 * Reports the SDK as initialised and otherwise answers load, show and banner creation requests
 * with a single shared log line, raising no event for them.
 */
#include "platform/vendors/NullAdPlatform.h"

#include "platform/engine/Log.h"

namespace vc::vendors {

// Raised inside the call, not a frame later, so listeners have to be attached before initialising.
void NullAdPlatform::InitializeSdk() { OnSdkInitialized.Raise(SdkConfiguration{ConsentDialogState::DoesNotApply}); }

void NullAdPlatform::LoadInterstitial(const std::string& /*adUnitId*/) { SaySoOnce(); }

void NullAdPlatform::ShowInterstitial(const std::string& /*adUnitId*/, const std::string& /*placement*/) {
    SaySoOnce();
}

void NullAdPlatform::LoadRewardedAd(const std::string& /*adUnitId*/) { SaySoOnce(); }

void NullAdPlatform::ShowRewardedAd(const std::string& /*adUnitId*/, const std::string& /*placement*/) { SaySoOnce(); }

void NullAdPlatform::CreateBanner(const std::string& /*adUnitId*/, BannerPosition /*position*/) { SaySoOnce(); }

void NullAdPlatform::ShowBanner(const std::string& /*adUnitId*/) { SaySoOnce(); }

void NullAdPlatform::SaySoOnce() {
    // The flag belongs to the object, so a second platform would log its own line.
    if (saidSo_) return;
    saidSo_ = true;
    engine::Log::Info("Adverts: none in this run; no advert will ever load");
}

}  // namespace vc::vendors
