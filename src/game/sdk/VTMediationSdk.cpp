/*
 * Turns the facade's advert requests into calls on the ad platform, and the platform's events into
 * callbacks, analytics and reloads. InitializeCallbacks() has to run before the facade is raised;
 * Initialize() then copies the ad unit ids that InitializeAds() loads with, so that order matters.
 * A show request leaves its callback, arguments and placement in members, and the event handlers
 * answer from them later. A failed full-screen load sets a wait that Update() counts down to the
 * next load. The current instance and the time since the last advert are static, so instances
 * share them.
 */
#include "game/sdk/VTMediationSdk.h"

#include <cmath>
#include <exception>
#include <utility>

#include "game/sdk/VTAnalytics.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/Log.h"

namespace vc::game {
namespace {

// A banner request carries no placement, so the banner's analytics events use this fixed one.
constexpr const char* kBannerPlacement = "default";

// Copies the platform's record field by field, so listeners to the facade's revenue notifications
// depend on VTadInfo alone. A field added there has to be copied here too.
VTadInfo InfoOf(const vendors::AdRecord& record) {
    VTadInfo info;
    info.AdUnitIdentifier = record.adUnitIdentifier;
    info.AdFormat = record.format;
    info.NetworkName = record.networkName;
    info.NetworkPlacement = record.networkPlacement;
    info.Placement = record.placement;
    info.CreativeIdentifier = record.creativeIdentifier;
    info.Revenue = record.revenue;
    info.RevenuePrecision = record.revenuePrecision;
    return info;
}

}  // namespace

VTMediationSdk::VTMediationSdk(vendors::AdMediationPlatform& platform, VTMediationSdkSettings settings)
    : platform_(&platform), settings_(std::move(settings)) {}

VTMediationSdk::~VTMediationSdk() {
    // Another instance may have run InitializeCallbacks() later and taken over current_; clearing
    // it then would make that running instance unreachable through Current().
    if (current_ == this) current_ = nullptr;
}

std::string VTMediationSdk::ModuleName() const {
    return platform_ != nullptr ? platform_->Name() : std::string("Mediation SDK");
}

// Writes straight to the engine log at debug level, so the log switch in the debug settings, which
// the module lines obey, has no effect here.
void VTMediationSdk::Log(const std::string& message) const {
    engine::Log::Debug("[VT " + ModuleName() + "] " + message);
}

void VTMediationSdk::LogError(const std::string& message) const {
    engine::Log::Error("[VT " + ModuleName() + "] " + message);
}

// Two to the power of the attempt: 1 gives 2 seconds, 3 gives 8. The failure handlers raise their
// count before asking, so their first wait is 2; a zero or negative count gives 1.
float VTMediationSdk::RetryDelay(int attempt) {
    // No upper bound: each wait is longer than all before it, so the sum never runs away.
    return static_cast<float>(std::ldexp(1.0, std::max(attempt, 0)));
}

void VTMediationSdk::InitializeCallbacks() {
    // A second round of subscriptions would run each facade request twice.
    if (callbacksInitialized_) return;
    callbacksInitialized_ = true;
    current_ = this;
    subscriptions_.push_back(VTMediation::Initialisation.AddScoped([this] { Initialize(); }));
    subscriptions_.push_back(VTMediation::InitializeAds.AddScoped([this] { InitializeAds(); }));
    subscriptions_.push_back(VTMediation::ShowBannerNotification.AddScoped([this] { ShowBannerAd(); }));
    subscriptions_.push_back(VTMediation::HideBannerNotification.AddScoped([this] { HideBannerAd(); }));
    subscriptions_.push_back(VTMediation::ShowInter.AddScoped(
        [this](const AdCallback& callback, const std::string& placement, const std::string& argString, int argInt) {
            ShowInterstitial(callback, placement, argString, argInt);
        }));
    subscriptions_.push_back(VTMediation::ShowRV.AddScoped(
        [this](const AdCallback& callback, const std::string& placement, const std::string& argString, int argInt) {
            ShowRewarded(callback, placement, argString, argInt);
        }));
    // The facade subscriptions above stay in place without a platform; only the revenue events
    // have no source.
    if (platform_ == nullptr) return;
    SubscribeRevenue(platform_->Interstitial, "INTER", VTMediation::OnInterAdRevenuePaidEvent);
    SubscribeRevenue(platform_->Banner, "BANNER", VTMediation::OnBannerAdRevenuePaidEvent);
    SubscribeRevenue(platform_->Rewarded, "REWARDED", VTMediation::OnRewardedAdRevenuePaidEvent);
    SubscribeRevenue(platform_->CrossPromo, "XPROMO", VTMediation::OnCrosspromoAdRevenuePaidEvent);
    SubscribeRevenue(platform_->Mrec, "MREC", VTMediation::OnMrecAdRevenuePaidEvent);
    SubscribeRevenue(platform_->RewardedInterstitial, "REWARDED_INTER", VTMediation::OnRvInterAdRevenuePaidEvent);
}

// The lambda outlives this call, so it owns a copy of adType. The notification is held by
// reference and must outlive the subscription; the callers pass static members of the facade.
void VTMediationSdk::SubscribeRevenue(vendors::AdFormatEvents& events, const std::string& adType,
                                      engine::Notification<std::string, VTadInfo>& raised) {
    subscriptions_.push_back(events.OnAdRevenuePaid.AddScoped(
        [&raised, adType](const std::string& /*adUnitId*/, const vendors::AdRecord& record) {
            raised.Raise(adType, InfoOf(record));
        }));
}

void VTMediationSdk::Initialize() {
    Log("Initialize started");
    // Copied before the early return, so the ids are set even without a platform, and a repeated
    // call refreshes them without starting the platform again.
    interstitialAdUnitId = settings_.androidInterstitialAdUnitId;
    rewardedAdUnitId = settings_.androidRewardedAdUnitId;
    bannerAdUnitId = settings_.androidBannerAdUnitId;
    if (platform_ == nullptr || sdkInitialized_) return;
    sdkInitialized_ = true;
    // With no consent step attached the answer is no: the platform then hears consent false and
    // do-not-sell true, and the reverse on full consent. Both are set before InitializeSdk(), so
    // the platform has the answer when it starts.
    const bool fullConsent = hasFullConsent ? hasFullConsent() : false;
    platform_->SetHasUserConsent(fullConsent);
    platform_->SetIsAgeRestrictedUser(false);
    platform_->SetDoNotSell(!fullConsent);
    platform_->SetSdkKey(settings_.mediationSdkKey);
    // Subscribed before InitializeSdk(), so the event is caught even if it is raised during that
    // call. onConsentDialogApplies is looked up when the event arrives, so it may still be set
    // after Initialize().
    subscriptions_.push_back(platform_->OnSdkInitialized.AddScoped([this](const vendors::SdkConfiguration& config) {
        if (onConsentDialogApplies) {
            onConsentDialogApplies(config.consentDialogState == vendors::ConsentDialogState::Applies);
        }
    }));
    platform_->SetUserId(engine::DeviceInfo::UniqueIdentifier());
    platform_->InitializeSdk();
    Log("Initializing VantorAds");
}

// Needs the ad unit ids from Initialize(); the facade raises the two notifications in that order.
// The flag keeps a second call from subscribing the handlers twice, which would double the
// analytics events and the retry counts.
void VTMediationSdk::InitializeAds() {
    Log("Initialize Ads");
    if (platform_ == nullptr || adsInitialized_) return;
    adsInitialized_ = true;
    // Each full-screen format has its own try block, so a std::exception from the interstitial
    // load does not keep the rewarded advert and the banner from being set up. Handlers come
    // before the load, so its outcome is heard.
    try {
        SubscribeInterstitial();
        LoadInterstitial();
    } catch (const std::exception&) {
        LogError("Failed Load Interstitials : Please Check Ad Unit");
    }
    try {
        SubscribeRewarded();
        LoadRewardedAd();
    } catch (const std::exception&) {
        LogError("Failed Load Rewarded : Please Check Ad Unit");
    }
    // Subscribed before CreateBanner(), so the first load event finds its handler. Showing is left
    // to ShowBannerAd().
    SubscribeBanner();
    platform_->CreateBanner(bannerAdUnitId, vendors::BannerPosition::BottomCenter);
    platform_->SetBannerBackgroundColor(bannerAdUnitId, {0.0f, 0.0f, 0.0f, 1.0f});
}

void VTMediationSdk::SubscribeInterstitial() {
    vendors::AdFormatEvents& events = platform_->Interstitial;
    subscriptions_.push_back(events.OnAdLoaded.AddScoped([this](const std::string&, const vendors::AdRecord&) {
        _isInterLoaded = true;
        // A successful load ends the run of failures, so the next failure waits 2 seconds again.
        _interstitialRetryAttempt = 0;
    }));
    subscriptions_.push_back(events.OnAdLoadFailed.AddScoped([this](const std::string&, const vendors::AdError&) {
        ++_interstitialRetryAttempt;
        // The first failure in a row makes the count 1 and the wait 2 seconds, the third makes
        // them 3 and 8. Update() starts the load when the wait is over.
        interstitialRetryIn = RetryDelay(_interstitialRetryAttempt);
        VTAnalytics::NewAdEvent(AdAction::FailedShow, AdType::Interstitial, platform_->ShortName(),
                                _interstitalPlacementName);
        if (!_interstitialCallback.empty()) CallBackInterstitial("fail");
    }));
    subscriptions_.push_back(events.OnAdDisplayed.AddScoped([this](const std::string&, const vendors::AdRecord& ad) {
        VTAnalytics::NewAdEvent(AdAction::Show, AdType::Interstitial, NetworkOf(ad), _interstitalPlacementName);
        // Zero starts the clock: Update() adds time only to a value that is not negative, so the
        // initial -1 stays until an advert sets this.
        _timeSinceLastAd = 0.0f;
    }));
    // The requester hears "success" when the shown interstitial closes, not when it appears: the
    // game stands still under the advert and goes on only once the player is back.
    subscriptions_.push_back(events.OnAdHidden.AddScoped([this](const std::string&, const vendors::AdRecord&) {
        if (!_interstitialCallback.empty()) CallBackInterstitial("success");
        LoadInterstitial();
        VTAnalytics::NewDesignEvent("Interstitial:Dismissed");
    }));
    subscriptions_.push_back(events.OnAdDisplayFailed.AddScoped([this](const std::string&, const vendors::AdError&,
                                                                       const vendors::AdRecord& ad) {
        LoadInterstitial();
        // The placement is read before the callback runs, since a requester may start its next
        // request there and overwrite it.
        VTAnalytics::NewAdEvent(AdAction::FailedShow, AdType::Interstitial, NetworkOf(ad), _interstitalPlacementName);
        CallBackInterstitial("fail");
    }));
}

void VTMediationSdk::SubscribeRewarded() {
    vendors::AdFormatEvents& events = platform_->Rewarded;
    subscriptions_.push_back(events.OnAdLoaded.AddScoped([this](const std::string&, const vendors::AdRecord& ad) {
        _isRewardedLoaded = true;
        _rewardedRetryAttempt = 0;
        VTAnalytics::NewAdEvent(AdAction::Loaded, AdType::RewardedVideo, NetworkOf(ad), _rewardedPlacementName);
    }));
    subscriptions_.push_back(events.OnAdLoadFailed.AddScoped([this](const std::string&, const vendors::AdError&) {
        ++_rewardedRetryAttempt;
        rewardedRetryIn = RetryDelay(_rewardedRetryAttempt);
        VTAnalytics::NewAdEvent(AdAction::FailedShow, AdType::RewardedVideo, platform_->ShortName(),
                                _rewardedPlacementName);
        if (!_rewardedCallback.empty()) CallBackRewarded("fail");
    }));
    subscriptions_.push_back(events.OnAdDisplayFailed.AddScoped(
        [this](const std::string&, const vendors::AdError&, const vendors::AdRecord& ad) {
            LoadRewardedAd();
            VTAnalytics::NewAdEvent(AdAction::FailedShow, AdType::RewardedVideo, NetworkOf(ad), _rewardedPlacementName);
            CallBackRewarded("fail");
        }));
    subscriptions_.push_back(events.OnAdDisplayed.AddScoped([this](const std::string&, const vendors::AdRecord& ad) {
        VTAnalytics::NewAdEvent(AdAction::Show, AdType::RewardedVideo, NetworkOf(ad), _rewardedPlacementName);
    }));
    subscriptions_.push_back(events.OnAdClicked.AddScoped([this](const std::string&, const vendors::AdRecord& ad) {
        VTAnalytics::NewAdEvent(AdAction::Clicked, AdType::RewardedVideo, NetworkOf(ad), _rewardedPlacementName);
    }));
    // When the reward came first, its handler has already emptied the pending list, so the "fail"
    // below reaches nobody and the requester keeps its "success".
    subscriptions_.push_back(events.OnAdHidden.AddScoped([this](const std::string&, const vendors::AdRecord&) {
        LoadRewardedAd();
        // Still pending: the advert closed before its reward.
        CallBackRewarded("fail");
        _timeSinceLastAd = 0.0f;
    }));
    subscriptions_.push_back(events.OnAdReceivedReward.AddScoped([this](const std::string&, const vendors::AdReward&,
                                                                        const vendors::AdRecord& ad) {
        VTAnalytics::NewAdEvent(AdAction::RewardReceived, AdType::RewardedVideo, NetworkOf(ad), _rewardedPlacementName);
        CallBackRewarded("success");
        // Rewarded adverts restart the clock at the reward and at the close, so the time counts
        // from the later of the two; an interstitial counts from its appearance.
        _timeSinceLastAd = 0.0f;
    }));
}

void VTMediationSdk::SubscribeBanner() {
    vendors::AdFormatEvents& events = platform_->Banner;
    subscriptions_.push_back(events.OnAdLoaded.AddScoped([this](const std::string&, const vendors::AdRecord& ad) {
        // Set before ShowBannerAd() is called below, which returns early while this is false.
        _isBannerLoaded = true;
        _bannerRetryAttempt = 0;
        VTAnalytics::NewAdEvent(AdAction::Loaded, AdType::Banner, NetworkOf(ad), kBannerPlacement);
        // A load under a banner already on screen counts as another show. On a first load with a
        // request waiting, this line is skipped and ShowBannerAd() reports the show, so either way
        // one load gives one Show event.
        if (_isBannerShowing) VTAnalytics::NewAdEvent(AdAction::Show, AdType::Banner, NetworkOf(ad), kBannerPlacement);
        if (_showBannerAsked) ShowBannerAd();
    }));
    subscriptions_.push_back(events.OnAdLoadFailed.AddScoped([this](const std::string&, const vendors::AdError&) {
        // The platform's banner tries again by itself.
        ++_bannerRetryAttempt;
        VTAnalytics::NewAdEvent(AdAction::FailedShow, AdType::Banner, platform_->ShortName(), kBannerPlacement);
    }));
    subscriptions_.push_back(events.OnAdClicked.AddScoped([this](const std::string&, const vendors::AdRecord& ad) {
        VTAnalytics::NewAdEvent(AdAction::Clicked, AdType::Banner, NetworkOf(ad), kBannerPlacement);
    }));
    subscriptions_.push_back(events.OnAdExpanded.AddScoped([this](const std::string&, const vendors::AdRecord& ad) {
        VTAnalytics::NewAdEvent(AdAction::Undefined, AdType::Banner, NetworkOf(ad), kBannerPlacement);
    }));
}

// A record without a network name is reported under the platform's short name.
std::string VTMediationSdk::NetworkOf(const vendors::AdRecord& record) const {
    if (!record.networkName.empty()) return record.networkName;
    return platform_ != nullptr ? platform_->ShortName() : std::string();
}

// The banner is only asked for: if it has not loaded yet, the request is remembered and its load
// event serves it. The other two formats start a new load at once.
void VTMediationSdk::LoadAds() {
    ShowBannerAd();
    LoadRewardedAd();
    LoadInterstitial();
}

void VTMediationSdk::LoadInterstitial() {
    _isInterLoaded = false;
    // Cleared before the platform is called, so a failure reported during the call can set a new
    // wait that lasts. A load started by hand thus also replaces a waiting retry. The attempt
    // count is untouched, so waits keep growing until a load succeeds.
    interstitialRetryIn = -1.0f;
    if (platform_ != nullptr) platform_->LoadInterstitial(interstitialAdUnitId);
}

void VTMediationSdk::LoadRewardedAd() {
    _isRewardedLoaded = false;
    rewardedRetryIn = -1.0f;
    if (platform_ != nullptr) platform_->LoadRewardedAd(rewardedAdUnitId);
}

void VTMediationSdk::ShowRewarded(const AdCallback& callback, const std::string& rewardedPlacementName,
                                  const std::string& callbackArgsString, int callbackArgsInt) {
    Log("Show Rewarded Ad");
    // An empty callback is kept out of the list, because calling an empty std::function throws.
    if (callback) _rewardedCallback.push_back(callback);
    // The event handlers take the arguments and the placement from these members, so they are set
    // before the show starts.
    _rewardedCallbackArgString = callbackArgsString;
    _rewardedCallbackArgInt = callbackArgsInt;
    _rewardedPlacementName = rewardedPlacementName;
    if (!IsRewardedAdReady()) {
        _rewardedCallback.clear();
        if (callback) callback("fail", callbackArgsString, callbackArgsInt);
        VTAnalytics::NewDesignEvent("RewardedNoAd" + callbackArgsString + ":NoAdReady");
        return;
    }
    try {
        platform_->ShowRewardedAd(rewardedAdUnitId, rewardedPlacementName);
        VTAnalytics::NewDesignEvent("Rewarded" + rewardedPlacementName + ":succeeded");
        // A first answer only: the callback also stays in _rewardedCallback, to hear "success" or
        // "fail" from the event handlers.
        if (callback) callback("succeeded", callbackArgsString, callbackArgsInt);
    } catch (const std::exception& error) {
        // Emptied so that a later platform event cannot answer this request a second time.
        _rewardedCallback.clear();
        if (callback) callback("fail", callbackArgsString, callbackArgsInt);
        VTAnalytics::NewDesignEvent("RewardedError" + rewardedPlacementName + ":UserQuitBeforeEndingAd");
        LogError(std::string("Showing a rewarded advert failed: ") + error.what());
    }
}

void VTMediationSdk::ShowInterstitial(const AdCallback& callback, const std::string& interstitalPlacementName,
                                      const std::string& callbackArgsString, int callbackArgsInt) {
    Log("Show Interstitial Ad");
    if (callback) _interstitialCallback.push_back(callback);
    _interstitialCallbackArgString = callbackArgsString;
    _interstitialCallbackArgInt = callbackArgsInt;
    _interstitalPlacementName = interstitalPlacementName;
    if (!IsInterstitialReady()) {
        _interstitialCallback.clear();
        if (callback) callback("fail", callbackArgsString, callbackArgsInt);
        return;
    }
    try {
        // Unlike a rewarded request, nothing is called back when the show starts; the callback
        // waits in the list for an event handler.
        platform_->ShowInterstitial(interstitialAdUnitId, interstitalPlacementName);
    } catch (const std::exception& error) {
        _interstitialCallback.clear();
        if (callback) callback("fail", callbackArgsString, callbackArgsInt);
        VTAnalytics::NewDesignEvent("Error:UserQuitBeforeEndingAd");
        LogError(std::string("Showing an interstitial failed: ") + error.what());
    }
}

void VTMediationSdk::InterstitialCallbackFunc(const std::string& /*status*/, const std::string& /*argString*/,
                                              int /*argInt*/) {
    // The same event is sent for every status, since the arguments are not read.
    VTAnalytics::NewDesignEvent("InterstitialComplete");
}

// The arguments are copied too: a requester may start its next request from inside its callback.
void VTMediationSdk::CallBackRewarded(const std::string& status) {
    // The list is swapped out before the calls, so a request made inside a callback lands in the
    // fresh list and waits for its own end. With nothing pending the loop does nothing.
    const std::vector<AdCallback> pending = std::exchange(_rewardedCallback, {});
    const std::string argString = _rewardedCallbackArgString;
    const int argInt = _rewardedCallbackArgInt;
    for (const AdCallback& callback : pending) callback(status, argString, argInt);
}

void VTMediationSdk::CallBackInterstitial(const std::string& status) {
    const std::vector<AdCallback> pending = std::exchange(_interstitialCallback, {});
    // With nobody waiting, the completion event below is not sent either.
    if (pending.empty()) return;
    const std::string argString = _interstitialCallbackArgString;
    const int argInt = _interstitialCallbackArgInt;
    for (const AdCallback& callback : pending) callback(status, argString, argInt);
    InterstitialCallbackFunc(status, argString, argInt);
}

void VTMediationSdk::ShowBannerAd() {
    Log("Show Banner Ad");
    if (_isBannerShowing) return;
    // Remembered even if the banner has not loaded, so its load handler can call this method
    // again. It stays set until HideBannerAd() clears it.
    _showBannerAsked = true;
    if (!_isBannerLoaded || platform_ == nullptr) return;
    platform_->ShowBanner(bannerAdUnitId);
    _isBannerShowing = true;
    // No advert record is at hand here, so the platform's short name stands for the network.
    VTAnalytics::NewAdEvent(AdAction::Show, AdType::Banner, platform_->ShortName(), kBannerPlacement);
}

void VTMediationSdk::HideBannerAd() {
    Log("Hide Banner Ad");
    // A hide before the banner loaded withdraws the request too, so it does not show later.
    _showBannerAsked = false;
    if (!_isBannerShowing) return;
    if (platform_ != nullptr) platform_->HideBanner(bannerAdUnitId);
    // _isBannerLoaded is left as it is, so a later ShowBannerAd() can show the banner without
    // waiting for another load event.
    _isBannerShowing = false;
}

// Asks the platform at each call instead of reading _isInterLoaded. ShowInterstitial() goes
// through this virtual method, so an override also decides whether a request proceeds.
bool VTMediationSdk::IsInterstitialReady() const {
    return platform_ != nullptr && platform_->IsInterstitialReady(interstitialAdUnitId);
}

bool VTMediationSdk::IsRewardedAdReady() const {
    return platform_ != nullptr && platform_->IsRewardedAdReady(rewardedAdUnitId);
}

// Rests on the load event alone and says nothing about whether the banner is on screen.
bool VTMediationSdk::IsBannerAdReady() const { return _isBannerLoaded; }

void VTMediationSdk::Update(float deltaSeconds) {
    if (_timeSinceLastAd >= 0.0f) _timeSinceLastAd += deltaSeconds;
    // With a wait of 2 and frames of 0.5 seconds, the fourth frame reaches 0 and loads. The load
    // sets the wait back to -1, so it runs once per failure; the two formats count down
    // independently.
    if (interstitialRetryIn >= 0.0f) {
        interstitialRetryIn -= deltaSeconds;
        if (interstitialRetryIn <= 0.0f) LoadInterstitial();
    }
    if (rewardedRetryIn >= 0.0f) {
        rewardedRetryIn -= deltaSeconds;
        if (rewardedRetryIn <= 0.0f) LoadRewardedAd();
    }
}

}  // namespace vc::game
