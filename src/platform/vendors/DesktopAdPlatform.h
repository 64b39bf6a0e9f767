#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/vendors/AdMediationPlatform.h"
#include "platform/vendors/DesktopAdScreen.h"
#include "platform/vendors/DesktopAdSettings.h"

namespace vc::vendors {

// Adverts without a network, for desktop play and tests: a load takes a moment, a full-screen
// advert is an overlay with a countdown and a close control that closes by itself at its end
// (a rewarded one rewards first), and the banner is a strip along the bottom. The settings let
// loads fail, the player quit early, or loads and rewards come late. Revenue reports carry
// made-up figures of the size real networks pay.
//
// Everything runs in Update, once a frame, on unscaled time: requests and presses only take
// note, and their answers are raised in the next Update, so no notification ever comes from
// inside a request.
class DesktopAdPlatform final : public AdMediationPlatform {
public:
    explicit DesktopAdPlatform(DesktopAdSettings settings, std::uint32_t seed = 1);
    ~DesktopAdPlatform() override;

    std::string Name() const override { return "Desktop Ads"; }
    std::string ShortName() const override { return "DESKTOP"; }

    void SetHasUserConsent(bool consent) override { hasUserConsent_ = consent; }
    void SetIsAgeRestrictedUser(bool ageRestricted) override { ageRestricted_ = ageRestricted; }
    void SetDoNotSell(bool doNotSell) override { doNotSell_ = doNotSell; }
    void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
    void SetUserId(const std::string& userId) override { userId_ = userId; }
    void InitializeSdk() override;

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, glm::vec4 color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    // Advances the platform by one frame of unscaled time and raises what fell due.
    void Update(float unscaledSeconds);

    // Closes the advert on screen, as its close control does (answered in the next Update).
    void CloseAdvert();
    bool advertShowing() const { return showing_.has_value(); }
    bool bannerOnScreen() const { return screen_.bannerShown(); }
    bool initialized() const { return initialized_; }
    // Whether the key it was given has the form of a mediation SDK key.
    bool sdkKeyValid() const;
    bool hasUserConsent() const { return hasUserConsent_; }
    bool isAgeRestrictedUser() const { return ageRestricted_; }
    bool doNotSell() const { return doNotSell_; }
    const std::string& userId() const { return userId_; }
    const DesktopAdSettings& settings() const { return settings_; }
    DesktopAdScreen& screen() { return screen_; }

private:
    enum class Format { Interstitial, Rewarded };
    enum class SlotState { Empty, Loading, Ready, Shown };

    // One full-screen format's advert: loading, ready, or on screen.
    struct Slot {
        std::string adUnitId;
        SlotState state = SlotState::Empty;
        float loadLeft = 0.0f;
        AdRecord record;
        int card = 0;
    };
    struct ShownAdvert {
        Format format = Format::Interstitial;
        AdRecord record;
        float elapsed = 0.0f;
        float duration = 0.0f;
        bool closeAsked = false;
    };
    struct LateReward {
        AdRecord record;
        float left = 0.0f;
    };
    struct BannerUnit {
        std::string adUnitId;
        bool loading = false;
        bool loaded = false;
        bool wanted = false;
        float loadLeft = 0.0f;
        float shownFor = 0.0f;
        AdRecord record;
        int card = 0;
    };

    Slot& SlotOf(Format format) { return format == Format::Interstitial ? interstitial_ : rewarded_; }
    const Slot& SlotOf(Format format) const { return format == Format::Interstitial ? interstitial_ : rewarded_; }
    AdFormatEvents& EventsOf(Format format) { return format == Format::Interstitial ? Interstitial : Rewarded; }
    float LoadSeconds() const;
    void Load(Format format, const std::string& adUnitId);
    bool IsReady(Format format, const std::string& adUnitId) const;
    void Show(Format format, const std::string& adUnitId, const std::string& placement);
    void Later(std::function<void()> event) { due_.push_back(std::move(event)); }
    void RunDue();
    void AdvanceLoad(Format format, float seconds);
    void AdvanceShown(float seconds);
    void Close(bool rewardAfterwards);
    void AdvanceLateRewards(float seconds);
    void AdvanceBanner(float seconds);
    void LoadBanner();
    void FinishBannerLoad();
    void DisplayBanner();
    AdError LoadError() const;
    // Whether loads can succeed at all: under Fail or without a proper key they never do.
    bool LoadsCanSucceed() const;
    AdRecord NewRecord(const std::string& format, const std::string& adUnitId, int& card);
    double Revenue(const std::string& format);

    DesktopAdSettings settings_;
    std::mt19937 random_;
    DesktopAdScreen screen_;
    std::string sdkKey_;
    std::string userId_;
    bool hasUserConsent_ = false;
    bool ageRestricted_ = false;
    bool doNotSell_ = false;
    bool initialized_ = false;
    Slot interstitial_;
    Slot rewarded_;
    std::optional<ShownAdvert> showing_;
    std::vector<LateReward> lateRewards_;
    std::optional<BannerUnit> banner_;
    std::vector<std::function<void()>> due_;
    int nextCreative_ = 0;
};

}  // namespace vc::vendors
