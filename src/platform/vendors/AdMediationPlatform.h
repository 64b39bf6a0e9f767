#pragma once
#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/Notification.h"

namespace vc::vendors {

// Whether the consent dialog of the player's region applies, as the platform found at start.
enum class ConsentDialogState { Unknown, Applies, DoesNotApply };

struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

// What the platform says of one advert: where it came from and what it paid.
struct AdRecord {
    std::string adUnitIdentifier;
    // "INTER", "REWARDED", "BANNER", ...
    std::string format;
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    // In dollars; 0 until the advert has been shown.
    double revenue = 0.0;
    // "exact", "estimated", "publisher_defined" or "undefined".
    std::string revenuePrecision;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

// Everything the platform reports about the adverts of one format; the unit comes first.
// Raised on the main thread, and never from inside a load or show request: the answer to a
// request comes in a later frame.
struct AdFormatEvents {
    engine::Notification<std::string, AdRecord> OnAdLoaded;
    engine::Notification<std::string, AdError> OnAdLoadFailed;
    engine::Notification<std::string, AdRecord> OnAdDisplayed;
    engine::Notification<std::string, AdError, AdRecord> OnAdDisplayFailed;
    engine::Notification<std::string, AdRecord> OnAdHidden;
    engine::Notification<std::string, AdRecord> OnAdClicked;
    engine::Notification<std::string, AdReward, AdRecord> OnAdReceivedReward;
    engine::Notification<std::string, AdRecord> OnAdExpanded;
    engine::Notification<std::string, AdRecord> OnAdRevenuePaid;
};

// An ad-mediation platform: the privacy flags and keys it is given before it starts, its start,
// and per format the load, the readiness question and the show. Adverts load and show in their
// own time: every answer comes later through the notifications.
class AdMediationPlatform {
public:
    AdMediationPlatform() = default;
    AdMediationPlatform(const AdMediationPlatform&) = delete;
    AdMediationPlatform& operator=(const AdMediationPlatform&) = delete;
    virtual ~AdMediationPlatform() = default;

    // The platform's name, and the short one analytics names it by when no advert says.
    virtual std::string Name() const = 0;
    virtual std::string ShortName() const = 0;

    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetIsAgeRestrictedUser(bool ageRestricted) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    // A secret of the build: kept, never written to a log.
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    // Starts the platform; OnSdkInitialized follows.
    virtual void InitializeSdk() = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

    // A banner loads as soon as it is created and shows once it is told to and has loaded.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, glm::vec4 color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    engine::Notification<SdkConfiguration> OnSdkInitialized;
    AdFormatEvents Interstitial;
    AdFormatEvents Rewarded;
    AdFormatEvents Banner;
    // Formats this game does not request; their revenue reports may still come.
    AdFormatEvents Mrec;
    AdFormatEvents CrossPromo;
    AdFormatEvents RewardedInterstitial;
};

}  // namespace vc::vendors
