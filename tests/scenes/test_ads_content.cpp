/*
 * Checks that ad settings are read from JSON and that bad values are refused with an error
 * pointing at the field. AdsJson builds a document around chosen values, Read parses it and passes
 * its root to ReadAdsContent, and the tests inspect the result or the ContentError thrown. One
 * test uses LoadAdsContent on the source tree's content folder instead.
 */
#include "scenes/AdsContent.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/content/ContentReader.h"

namespace vc::scenes {
namespace {

// Has the 86 characters the reader accepts; a shorter key, or 85 letters and an exclamation mark,
// is refused below.
const std::string kKey(86, 'k');

std::string AdsJson(const std::string& behaviour, const std::string& key, float earlyClose = 2.0f) {
    return R"({"desktop": {"behaviour": ")" + behaviour + R"(", "loadSeconds": 1, "interstitialSeconds": 5,
        "rewardedSeconds": 8, "earlyCloseSeconds": )" +
           std::to_string(earlyClose) + R"(, "slowLoadSeconds": 6,
        "lateRewardSeconds": 1.5, "bannerRefreshSeconds": 30},
      "mediation": {"mediationSdkKey": ")" +
           key + R"(", "iOSInterstitialAdUnitId": "a", "iOSRewardedAdUnitId": "b",
        "iOSBannerAdUnitId": "c", "androidInterstitialAdUnitId": "d", "androidRewardedAdUnitId": "e",
        "androidBannerAdUnitId": "f"}})";
}

AdsContent Read(const std::string& json) {
    return ReadAdsContent(content::ContentDocument::Parse(json, "ads.json")->Root());
}

TEST(AdsContent, TheShippedFileReads) {
    const AdsContent ads = LoadAdsContent(VC_SOURCE_ROOT "/content");
    EXPECT_EQ(ads.desktop.behaviour, vendors::DesktopAdBehaviour::Normal);
    EXPECT_GT(ads.desktop.rewardedSeconds, ads.desktop.earlyCloseSeconds);
    EXPECT_EQ(ads.mediation.mediationSdkKey.size(), 86u);
    EXPECT_FALSE(ads.mediation.androidRewardedAdUnitId.empty());
}

TEST(AdsContent, ReadsTheBehaviourAndTheUnits) {
    const AdsContent ads = Read(AdsJson("slow", kKey));
    EXPECT_EQ(ads.desktop.behaviour, vendors::DesktopAdBehaviour::Slow);
    EXPECT_FLOAT_EQ(ads.desktop.lateRewardSeconds, 1.5f);
    EXPECT_EQ(ads.mediation.androidBannerAdUnitId, "f");
    EXPECT_EQ(ads.mediation.iOSInterstitialAdUnitId, "a");
}

TEST(AdsContent, BrokenValuesNameTheirPlaceAndNeverTheKey) {
    struct Case {
        std::string json;
        std::string pointer;
    };
    const std::string shortKey = "short-secret-key";
    // In the last case an early close at 6 seconds is under the rewarded length of 8 but over the
    // interstitial length of 5, and is refused.
    const Case cases[] = {
        {AdsJson("sometimes", kKey), "/desktop/behaviour"},
        {AdsJson("normal", shortKey), "/mediation/mediationSdkKey"},
        {AdsJson("normal", std::string(85, 'k') + "!"), "/mediation/mediationSdkKey"},
        {AdsJson("early", kKey, 6.0f), "/desktop/earlyCloseSeconds"},
    };
    for (const Case& c : cases) {
        try {
            Read(c.json);
            ADD_FAILURE() << "accepted " << c.pointer;
        } catch (const content::ContentError& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find(c.pointer), std::string::npos) << what;
            // Error text can end up in logs, so it may name the field but must not quote the key.
            EXPECT_EQ(what.find(shortKey), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace vc::scenes
