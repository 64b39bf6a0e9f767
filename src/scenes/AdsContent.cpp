/*
 * Reads ads.json into one AdsContent, with range checks on the desktop timings and form checks on
 * the mediation's key and Android units. LoadAdsContent opens the document and passes its root to
 * ReadAdsContent, which reads the "desktop" section and then the "mediation" one. The first bad
 * value ends the load with an error tied to its field, so a caller gets complete settings or none.
 */
#include "scenes/AdsContent.h"

#include <algorithm>
#include <cctype>

namespace vc::scenes {
namespace {

using content::ContentNode;

// Longer than any advert a player sits through.
constexpr float kLongest = 120.0f;
// A key one character short or long is refused by its size alone, before its characters are looked
// at.
constexpr std::size_t kSdkKeyLength = 86;

vendors::DesktopAdSettings ReadDesktop(const ContentNode& node) {
    vendors::DesktopAdSettings desktop;
    const ContentNode behaviour = node.Field("behaviour");
    const std::optional<vendors::DesktopAdBehaviour> named = vendors::BehaviourNamed(behaviour.String());
    // Fail does not return, so the dereference below only meets a behaviour that was found.
    if (!named) behaviour.Fail("the behaviour is normal, fail, early or slow");
    desktop.behaviour = *named;
    desktop.loadSeconds = node.FloatIn("loadSeconds", 0.0f, kLongest);
    // Both lengths are read before earlyCloseSeconds, whose upper bound is the shorter of them
    // less 0.1: 5 and 15 seconds allow at most 4.9. The floor of 0.5 keeps that bound at 0.4 or
    // more, above its lower bound of 0.
    desktop.interstitialSeconds = node.FloatIn("interstitialSeconds", 0.5f, kLongest);
    desktop.rewardedSeconds = node.FloatIn("rewardedSeconds", 0.5f, kLongest);
    // An early close must come before the end, or it would be no early close.
    desktop.earlyCloseSeconds =
        node.FloatIn("earlyCloseSeconds", 0.0f, std::min(desktop.interstitialSeconds, desktop.rewardedSeconds) - 0.1f);
    desktop.slowLoadSeconds = node.FloatIn("slowLoadSeconds", 0.0f, kLongest);
    desktop.lateRewardSeconds = node.FloatIn("lateRewardSeconds", 0.0f, kLongest);
    desktop.bannerRefreshSeconds = node.FloatIn("bannerRefreshSeconds", 0.0f, 3600.0f);
    return desktop;
}

// The key is a secret of the build: an error names its form, never its text.
std::string ReadSdkKey(const ContentNode& node) {
    const ContentNode field = node.Field("mediationSdkKey");
    std::string key = field.String();
    const bool formed = key.size() == kSdkKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
                            // std::isalnum is undefined for negative values other than EOF, and a
                            // plain char can be negative, hence the cast.
                            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
                        });
    if (!formed) field.Fail("a mediation SDK key is 86 letters, digits, '-' or '_'");
    return key;
}

game::VTMediationSdkSettings ReadMediation(const ContentNode& node) {
    game::VTMediationSdkSettings settings;
    settings.mediationSdkKey = ReadSdkKey(node);
    settings.iOSInterstitialAdUnitId = node.String("iOSInterstitialAdUnitId");
    settings.iOSRewardedAdUnitId = node.String("iOSRewardedAdUnitId");
    settings.iOSBannerAdUnitId = node.String("iOSBannerAdUnitId");
    settings.androidInterstitialAdUnitId = node.String("androidInterstitialAdUnitId");
    settings.androidRewardedAdUnitId = node.String("androidRewardedAdUnitId");
    settings.androidBannerAdUnitId = node.String("androidBannerAdUnitId");
    // The iOS units may be empty, these three may not. Each is read again by name so that the
    // error points at the one at fault.
    for (const char* unit : {"androidInterstitialAdUnitId", "androidRewardedAdUnitId", "androidBannerAdUnitId"}) {
        if (node.String(unit).empty()) node.Field(unit).Fail("the game's ad units may not be empty");
    }
    return settings;
}

}  // namespace

AdsContent ReadAdsContent(const ContentNode& root) {
    AdsContent ads;
    ads.desktop = ReadDesktop(root.Field("desktop"));
    ads.mediation = ReadMediation(root.Field("mediation"));
    return ads;
}

AdsContent LoadAdsContent(const std::filesystem::path& contentFolder) {
    return ReadAdsContent(content::ContentDocument::Load(contentFolder / "ads.json")->Root());
}

}  // namespace vc::scenes
