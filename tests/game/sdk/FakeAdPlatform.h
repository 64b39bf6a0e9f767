/*
 * Implements the advert platform interface without any network, turning most calls into short
 * strings that a test can look up afterwards. Loading never makes anything ready and showing never
 * checks readiness, so the test alone decides both through the public fields.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/vendors/AdMediationPlatform.h"

namespace vc::test {

// A platform the test drives by hand: it notes every call and answers only when the test
// raises a notification; `ready` says what is ready to show.
class FakeAdPlatform final : public vendors::AdMediationPlatform {
public:
    std::string Name() const override { return "Fake Ads"; }
    std::string ShortName() const override { return "FAKE"; }

    // Each consent setter writes one of two fixed texts, so a test can tell a refusal from a call
    // never made. The last one is reversed: doNotSell true is noted as sell:no.
    void SetHasUserConsent(bool consent) override { Note(consent ? "consent:yes" : "consent:no"); }
    void SetIsAgeRestrictedUser(bool restricted) override { Note(restricted ? "age:restricted" : "age:free"); }
    void SetDoNotSell(bool doNotSell) override { Note(doNotSell ? "sell:no" : "sell:yes"); }
    // The key and the user id are kept in fields and not noted, so Called cannot find them.
    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void SetUserId(const std::string& id) override { userId = id; }
    void InitializeSdk() override { Note("initialize"); }

    void LoadInterstitial(const std::string& unit) override {
        Note("load inter " + unit);
        ++interstitialLoads;
    }
    // One flag answers for every unit.
    bool IsInterstitialReady(const std::string& /*unit*/) const override { return interstitialReady; }
    void ShowInterstitial(const std::string& unit, const std::string& placement) override {
        Note("show inter " + unit + " " + placement);
    }
    void LoadRewardedAd(const std::string& unit) override {
        Note("load rv " + unit);
        ++rewardedLoads;
    }
    bool IsRewardedAdReady(const std::string& /*unit*/) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string& unit, const std::string& placement) override {
        Note("show rv " + unit + " " + placement);
    }
    void CreateBanner(const std::string& unit, vendors::BannerPosition /*position*/) override {
        Note("create banner " + unit);
    }
    // Leaves no trace in calls.
    void SetBannerBackgroundColor(const std::string& /*unit*/, glm::vec4 /*color*/) override {}
    void ShowBanner(const std::string& unit) override { Note("show banner " + unit); }
    void HideBanner(const std::string& unit) override { Note("hide banner " + unit); }

    // Matches the whole text, unit and placement included, and says nothing about order or
    // repeats; for those, read calls, which keeps the order of arrival.
    bool Called(const std::string& call) const {
        for (const std::string& made : calls) {
            if (made == call) return true;
        }
        return false;
    }

    std::vector<std::string> calls;
    std::string sdkKey;
    std::string userId;
    int interstitialLoads = 0;
    int rewardedLoads = 0;
    bool interstitialReady = false;
    bool rewardedReady = false;

private:
    void Note(const std::string& call) { calls.push_back(call); }
};

}  // namespace vc::test
