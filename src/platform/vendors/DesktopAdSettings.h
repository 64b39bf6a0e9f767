#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vc::vendors {

// How the desktop adverts behave, to play the paths a real network takes now and then:
// normal, no advert ever loads, the player quits every advert before its end, or loads and
// rewards come late.
enum class DesktopAdBehaviour { Normal, Fail, Early, Slow };

std::string_view BehaviourName(DesktopAdBehaviour behaviour);
std::optional<DesktopAdBehaviour> BehaviourNamed(std::string_view name);

// Durations in seconds of unscaled time: adverts run while the game stands still.
struct DesktopAdSettings {
    DesktopAdBehaviour behaviour = DesktopAdBehaviour::Normal;
    // From a load request to the advert being ready, or to the failure under Fail.
    float loadSeconds = 1.0f;
    // How long an interstitial and a rewarded advert run before they close by themselves.
    float interstitialSeconds = 5.0f;
    float rewardedSeconds = 8.0f;
    // Under Early: the advert is closed this long after it was shown, as if the player quit.
    float earlyCloseSeconds = 2.0f;
    // Under Slow: loads take this long, and the reward comes this long after the advert closed.
    float slowLoadSeconds = 6.0f;
    float lateRewardSeconds = 1.5f;
    // A banner on screen is replaced by a fresh one this often; 0 keeps the first.
    float bannerRefreshSeconds = 30.0f;
};

}  // namespace vc::vendors
