/*
 * Decides when adverts may appear and carries each one from request to outcome. A timer counted
 * during play brings up interstitials, a delayed routine retries the banner until it is ready, and
 * the three rewarded entry points share one flow. That flow marks the advert as showing, puts the
 * game into its advert state and hands the mediation a callback built to finish once. Each
 * completion calls EndAdvert before it acts on the status, and rewards need the status "success".
 */
#include "game/rewards/AdsManager.h"

#include <memory>

#include "game/core/GameManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/rewards/RewardAdsController.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/sdk/VTMediationSdk.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Time.h"

namespace vc::game {
namespace {
constexpr const char* kSuccess = "success";
// The facade's word for a rewarded advert that is on screen: the flow is still under way.
constexpr const char* kShown = "succeeded";
constexpr const char* kRewardedArgument = "gained";
constexpr const char* kInterstitialTimeKey = "rv_interstitial_time";

// Ready only with a running mediation that has one loaded, and someone to show it: a request
// nobody hears would leave the game standing still for good.
bool RewardedReady() {
    const VTMediationSdk* sdk = VTMediationSdk::Current();
    return sdk != nullptr && sdk->IsRewardedAdReady() && VTMediation::ShowRV.HasHandlers();
}

// As for rewarded adverts, a handler must be listening: ShowInterstitial changes the game state
// before it raises the request, and only the callback changes it back.
bool InterstitialReady() {
    const VTMediationSdk* sdk = VTMediationSdk::Current();
    return sdk != nullptr && sdk->IsInterstitialReady() && VTMediation::ShowInter.HasHandlers();
}

bool BannerReady() {
    const VTMediationSdk* sdk = VTMediationSdk::Current();
    return sdk != nullptr && sdk->IsBannerAdReady();
}

// The reference set in the scene wins; the existing instance is the fallback and may be null, so
// callers test the result.
RewardAdsController* Rewards(RewardAdsController* scene) {
    return scene != nullptr ? scene : RewardAdsController::Existing();
}
}  // namespace

void AdsManager::OnEnable() {
    subscriptions_.push_back(GameManager::OnGameStart.AddScoped([this] { ShowBannerDelayed(); }));
    subscriptions_.push_back(GameManager::OnGameStateChanged.AddScoped([this](GameState state) {
        if (state != GameState::GameFinished) return;
        // The game-finished state has hidden the banner; no later try may bring it back.
        StopCoroutine(bannerRoutine_);
        UpdateButtonsUI(false);
    }));
    subscriptions_.push_back(LevelManager::OnLevelFinished.AddScoped([this] {
        // The warning waits with the timer for the next level.
        ToggleCanShowAds(false);
        SetWarningShown(false);
    }));
    subscriptions_.push_back(
        LevelTransitionController::OnTransitionFinished.AddScoped([this] { ToggleCanShowAds(true); }));
    subscriptions_.push_back(
        UpgradeManager::OnRewardedUpgradeAsked.AddScoped([this](UpgradeType type) { ShowRewardAd(type); }));
    subscriptions_.push_back(VTRemoteConfig::OnValueFetched.AddScoped([this] { OnAdValueFetchedCallbak(); }));
}

// The handlers capture a raw this, so they must not outlive the enabled component.
void AdsManager::OnDisable() { subscriptions_.clear(); }

void AdsManager::Start() {
    SetWarningShown(false);
    if (noAdTextObj != nullptr) noAdTextObj->SetActive(false);
    UpdateButtonsUI(false);
}

// Time counts only in the Started state with both advert flags on; otherwise the timer pauses and
// keeps its value.
void AdsManager::Update() {
    const GameManager* game = GameManager::Existing();
    if (game == nullptr || game->gameState != GameState::Started || !canShowAds || !showAdState) return;
    interstitialAdTimer += engine::Time::deltaTime();
    if (interstitialAdTimer >= adInterstitialTime) {
        // Due: tried every frame until an advert is ready; the warning stays hidden meanwhile.
        SetWarningShown(false);
        ShowInterstitial();
        return;
    }
    // Past this line, left is above 0 and no more than kWarningSeconds, so the fill runs from 1
    // down towards 0. With an interval of 60 and a timer at 58.5, left is 1.5 and the label reads
    // "1".
    if (interstitialAdTimer < adInterstitialTime - kWarningSeconds) return;
    const float left = adInterstitialTime - interstitialAdTimer;
    SetWarningShown(true);
    if (adInfoProgress != nullptr) adInfoProgress->SetFillAmount(left / kWarningSeconds);
    // Whole seconds cut towards zero: "4" from 4.98 s.
    if (adInfoTimerTMP != nullptr) adInfoTimerTMP->text = std::to_string(static_cast<int>(left));
}

// Update calls this every frame while an advert is due or announced, so the object is switched
// only on a real change.
void AdsManager::SetWarningShown(bool shown) {
    if (adInfoHolder != nullptr && adInfoHolder->activeSelf() != shown) adInfoHolder->SetActive(shown);
}

void AdsManager::ShowInterstitial() {
    if (isShowingAD || !canShowAds || !showAdState || !InterstitialReady()) return;
    GameManager* game = GameManager::instance();
    if (game == nullptr) return;
    // State is set before the request goes out: a callback arriving during the call would
    // otherwise run EndAdvert first and leave isShowingAD stuck on.
    isShowingAD = true;
    interstitialAdTimer = 0.0f;
    game->ToggleAdState(true);
    VTMediation::ShowInterstial(OnceFinal(&AdsManager::InterstitialCallback, false), "interstitial", "", 0);
}

// The status is ignored because nothing is paid out: shown or failed, the game resumes.
void AdsManager::InterstitialCallback(const std::string& /*status*/, const std::string& /*argString*/, int /*argInt*/) {
    EndAdvert();
    if (TornadoController* tornado = TornadoController::Existing()) tornado->OrderChunkList();
}

void AdsManager::ShowBannerDelayed() {
    // A repeated game start replaces the pending wait, so two banner routines never run side by
    // side.
    StopCoroutine(bannerRoutine_);
    bannerRoutine_ = StartCoroutine(BannerAfter(kBannerDelaySeconds));
}

engine::Routine AdsManager::BannerAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ShowBanner();
}

void AdsManager::ShowBanner() {
    if (!canShowAds || !showAdState) return;
    if (!BannerReady()) {
        // The handle now points at the new wait, which lets the game-finished handler stop the
        // retries. With adverts switched off, the return above ends them instead.
        bannerRoutine_ = StartCoroutine(BannerAfter(kBannerDelaySeconds));
        return;
    }
    VTMediation::ShowBanner();
    UpdateButtonsUI(true);
}

void AdsManager::HideBanner() {
    VTMediation::HideBanner();
    UpdateButtonsUI(false);
}

void AdsManager::UpdateButtonsUI(bool isBannerActive) { OnBannerShown.Raise(isBannerActive); }

void AdsManager::ShowRewardAd(UpgradeType _upgradeType) {
    // The upgrade type travels as the integer argument, and DoAdUpgrade casts it back.
    ShowRewardedFlow("rewardAD", static_cast<int>(_upgradeType), &AdsManager::DoAdUpgrade);
}

void AdsManager::DoAdUpgrade(const std::string& status, const std::string& /*strArgs*/, int upgradeType) {
    EndAdvert();
    if (status == kSuccess) {
        if (UpgradeManager* upgrades = UpgradeManager::Existing()) {
            upgrades->DidUpgrade(static_cast<UpgradeType>(upgradeType), true, true);
        }
    }
    if (TornadoController* tornado = TornadoController::Existing()) tornado->OrderChunkList();
}

void AdsManager::ShowRewardOptionAd(int type) { ShowRewardedFlow("rewardOption", type, &AdsManager::DoRewardOption); }

void AdsManager::DoRewardOption(const std::string& status, const std::string& /*strArgs*/, int rewardOptionType) {
    EndAdvert();
    if (status == kSuccess) {
        if (RewardAdsController* rewards = Rewards(rewardAdsController)) {
            rewards->CollectReward(static_cast<RewardOptionsType>(rewardOptionType));
        }
    }
    // Raised whatever the status, so a failed advert also brings the request for panel 0.
    OnGamePlayPanelsAsked.Raise(0);
}

void AdsManager::ShowFortuneWheelSpinAd() { ShowRewardedFlow("fortuneWheel", 0, &AdsManager::FortuneWheelAdCompleted); }

void AdsManager::FortuneWheelAdCompleted(const std::string& status, const std::string& /*strArgs*/, int /*notUsed*/) {
    EndAdvert();
    // Listeners hear about failure too, as false, so the wheel is not left waiting for an outcome.
    if (fortuneWheelAdEnded.HasHandlers()) fortuneWheelAdEnded.Raise(status == kSuccess);
}

void AdsManager::GiveFortuneWheelReward(RewardOptionsType reward) {
    if (RewardAdsController* rewards = Rewards(rewardAdsController)) rewards->CollectReward(reward);
    if (RewardOptionsManager* options = RewardOptionsManager::Existing()) {
        options->RewardOptionActivated(RewardOptionsType::FortuneWheel, kFortuneWheelRewardSeconds, reward);
    }
}

void AdsManager::ShowRewardedFlow(const char* placement, int argument, Completion completion) {
    // A request while an advert is on or adverts are off is dropped silently; the notice is kept
    // for the case where none is ready.
    if (isShowingAD || !canShowAds || !showAdState) return;
    if (!RewardedReady()) {
        ShowNoAdReady();
        return;
    }
    GameManager* game = GameManager::instance();
    if (game == nullptr) return;
    isShowingAD = true;
    game->ToggleAdState(true);
    VTMediation::ShowRewarded(OnceFinal(completion, true), placement, kRewardedArgument, argument);
}

AdCallback AdsManager::OnceFinal(Completion completion, bool waitsForReward) {
    const engine::Ref<AdsManager> self = this;
    // The flag lives on the heap so that every copy of the returned callback shares it. For a
    // rewarded advert, "succeeded" returns without setting it, a following "success" runs the
    // completion, and anything later is ignored. An interstitial finishes on its first report,
    // "succeeded" included.
    auto finished = std::make_shared<bool>(false);
    return [self, finished, completion, waitsForReward](const std::string& status, const std::string& argString,
                                                        int argInt) {
        if (*finished) return;
        if (waitsForReward && status == kShown) return;
        *finished = true;
        // A scene changed meanwhile has no flow left to finish.
        if (AdsManager* ads = self.Get()) (ads->*completion)(status, argString, argInt);
    };
}

void AdsManager::EndAdvert() {
    isShowingAD = false;
    GameManager* game = GameManager::Existing();
    // Only the advert's own state is undone: a call with no advert on leaves the game alone.
    if (game != nullptr && game->gameState == GameState::ShowingAD) game->ToggleAdState(false);
}

void AdsManager::ShowNoAdReady() {
    if (noAdTextObj != nullptr) noAdTextObj->SetActive(true);
    // Without this stop, an earlier wait would hide the notice too soon after a second request.
    StopCoroutine(noAdRoutine_);
    noAdRoutine_ = StartCoroutine(HideNoAdNoticeLater());
}

engine::Routine AdsManager::HideNoAdNoticeLater() {
    co_await engine::WaitForSeconds{kNoAdNoticeSeconds};
    DeactivateNoAdReady();
}

void AdsManager::DeactivateNoAdReady() {
    if (noAdTextObj != nullptr) noAdTextObj->SetActive(false);
}

void AdsManager::OnAdValueFetchedCallbak() {
    const int seconds = VTRemoteConfig::GetIntValue(kInterstitialTimeKey);
    // Zero or a negative value keeps the current interval; an interval of 0 would make an advert
    // due on every counted frame.
    if (seconds > 0) UpdateInterstitialTime(static_cast<float>(seconds));
}

// The running timer is kept: at 40 seconds, a change from 60 to 30 makes the advert due on the
// next counted frame.
void AdsManager::UpdateInterstitialTime(float _interstitialTime) { adInterstitialTime = _interstitialTime; }

// Separate from canShowAds, and both must be on. Level ends and transitions switch this one.
void AdsManager::ToggleCanShowAds(bool newState) { showAdState = newState; }

}  // namespace vc::game
