// The wheel's three advert operations of AdsManager, until the ad layer's rewarded flows are
// built (that file replaces this one): the wheel-spin advert goes to the mediation facade with
// the game in its advert state, and its end is raised as fortuneWheelAdEnded. The grant can only
// be logged until the reward controller exists.
#include <fmt/format.h>

#include "game/core/GameManager.h"
#include "game/rewards/AdsManager.h"
#include "game/sdk/VTMediation.h"
#include "game/sdk/VTMediationSdk.h"
#include "platform/engine/Log.h"

namespace vc::game {

void AdsManager::ShowFortuneWheelSpinAd() {
    if (isShowingAD || !canShowAds || !showAdState) return;
    const VTMediationSdk* sdk = VTMediationSdk::Current();
    if (sdk == nullptr || !sdk->IsRewardedAdReady()) {
        engine::Log::Info("AdsManager: no rewarded advert ready for the wheel");
        return;
    }
    isShowingAD = true;
    if (GameManager* game = GameManager::Existing()) game->ToggleAdState(true);
    VTMediation::ShowRewarded([this](const std::string& status, const std::string& strArgs,
                                     int notUsed) { FortuneWheelAdCompleted(status, strArgs, notUsed); },
                              "fortuneWheel", "gained", 0);
}

void AdsManager::FortuneWheelAdCompleted(const std::string& status, const std::string&, int) {
    isShowingAD = false;
    if (GameManager* game = GameManager::Existing()) game->ToggleAdState(false);
    fortuneWheelAdEnded.Raise(status == "success");
}

void AdsManager::GiveFortuneWheelReward(RewardOptionsType reward) {
    engine::Log::Info(fmt::format("AdsManager: the wheel grants {}", RewardOptionsTypeName(reward)));
}

}  // namespace vc::game
