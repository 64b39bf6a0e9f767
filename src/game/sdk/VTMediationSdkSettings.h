#pragma once
#include <string>

namespace vc::game {

// The mediation's build settings: the SDK key (a secret of the build, never logged) and the ad
// units per platform. The game runs the Android units.
struct VTMediationSdkSettings {
    std::string mediationSdkKey;
    std::string iOSInterstitialAdUnitId;
    std::string iOSRewardedAdUnitId;
    std::string iOSBannerAdUnitId;
    std::string androidInterstitialAdUnitId;
    std::string androidRewardedAdUnitId;
    std::string androidBannerAdUnitId;
};

}  // namespace vc::game
