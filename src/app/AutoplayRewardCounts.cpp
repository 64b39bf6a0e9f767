/*
 * Tallies one level's boosts, advert requests, advert time and wheel spins. Begin clears the tally
 * and sets the level's start time; after that, game events feed the counts through the handlers
 * subscribed in the constructor, while AfterFrame polls for what it reads from state: adverts on
 * screen and the wheel turning. Everything gathers in counts_, and each grant is timed from the
 * level's start.
 */
#include "app/AutoplayRewardCounts.h"

#include <algorithm>
#include <numeric>

#include "app/AutoplayPlayer.h"
#include "game/core/GameManager.h"
#include "game/movers/MovingObjectSpawner.h"
#include "game/player/PlayerController.h"
#include "game/rewards/FortuneWheelController.h"
#include "game/rewards/RewardAdsController.h"
#include "game/sdk/VTMediation.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Engine.h"

namespace vc::app {

int RewardCounts::BoostsTotal() const { return std::accumulate(boosts.begin(), boosts.end(), 0); }

// The handlers capture this, so the object has to stay at one address while the subscriptions
// last.
AutoplayRewardCounts::AutoplayRewardCounts()
    : interstitials_(
          game::VTMediation::ShowInter.AddScoped([this](const game::AdCallback&, const std::string& placement,
                                                        const std::string&, int) { CountRequest(placement); })),
      rewarded_(game::VTMediation::ShowRV.AddScoped([this](const game::AdCallback&, const std::string& placement,
                                                           const std::string&, int) { CountRequest(placement); })),
      rewards_(game::RewardAdsController::OnRewardCollected.AddScoped(
          [this](game::RewardOptionsType type) { CountGrant(type); })),
      autoClicker_(game::PlayerController::OnAutoClickerStarted.AddScoped(
          [this](float seconds) { TimeLastGrant(game::RewardOptionsType::AutoClick, seconds); })),
      rush_(game::MovingObjectSpawner::OnRushStarted.AddScoped(
          [this](float seconds) { TimeLastGrant(game::RewardOptionsType::MovingObjectRush, seconds); })) {}

void AutoplayRewardCounts::CountGrant(game::RewardOptionsType type) {
    // A negative type would become a huge index here, so the one comparison below rejects values
    // off either end.
    const auto index = static_cast<std::size_t>(type);
    if (index >= counts_.boosts.size()) return;
    ++counts_.boosts[index];
    engine::Engine* engine = engine::Engine::TryCurrent();
    // The start time is relative to Begin's, so both must come from the engine's clock. The length
    // stays 0 for a type that neither the switch below nor TimeLastGrant fills in.
    RewardGrant grant{engine != nullptr ? engine->GetTime().time - levelStartedAt_ : 0.0, type, 0.0};
    // The player's boosts last as long as the player is set to hold them.
    if (const game::PlayerController* player = game::PlayerController::Existing()) {
        switch (type) {
            case game::RewardOptionsType::EarningBoost:
                grant.seconds = static_cast<double>(player->earningsBoostTime);
                break;
            case game::RewardOptionsType::SpeedBoost:
                grant.seconds = static_cast<double>(player->speedBoostTime);
                break;
            // With a boost time of 10 and a transition speed of 2, this gives 10 + 2 / 2 = 11
            // seconds. The floor on the speed prevents a division by zero.
            case game::RewardOptionsType::ScaleBoost:
                // Growing and shrinking back take a transition each.
                grant.seconds =
                    static_cast<double>(player->scaleBoostTime + 2.0f / std::max(player->scaleTransitionSpeed, 1e-3f));
                break;
            default: break;
        }
    }
    counts_.grants.push_back(grant);
}

// Fills in the length from the boost's own start event. It applies only when the newest grant is
// of that type, so the grant has to be recorded first; a start without one is ignored.
void AutoplayRewardCounts::TimeLastGrant(game::RewardOptionsType type, float seconds) {
    if (!counts_.grants.empty() && counts_.grants.back().type == type) {
        counts_.grants.back().seconds = static_cast<double>(seconds);
    }
}

// Counts the asking, whatever comes of the advert. Both request events end here, and a placement
// not listed is left out.
void AutoplayRewardCounts::CountRequest(const std::string& placement) {
    // The game's placement names for its four kinds of request.
    if (placement == "interstitial") {
        ++counts_.adverts.interstitial;
    } else if (placement == "rewardAD") {
        ++counts_.adverts.upgrade;
    } else if (placement == "rewardOption") {
        ++counts_.adverts.option;
    } else if (placement == "fortuneWheel") {
        ++counts_.adverts.wheel;
    }
}

void AutoplayRewardCounts::Begin(double levelStartedAt) {
    counts_ = {};
    levelStartedAt_ = levelStartedAt;
    // The wheel is looked up afresh for each level.
    wheel_ = nullptr;
    wheelWasSpinning_ = false;
}

void AutoplayRewardCounts::AfterFrame(engine::Engine& engine, double frameSeconds) {
    const game::GameManager* game = game::GameManager::Existing();
    // The two signs of an advert can overlap, so they share one test and a frame's time is added
    // once.
    if (AdvertOnScreen() || (game != nullptr && game->gameState == game::GameState::ShowingAD)) {
        counts_.advertSeconds += frameSeconds;
    }
    // The wheel spins only in its pop-up: it is looked for once that has opened.
    const game::MenuManager* menu = game::MenuManager::Existing();
    if (wheel_ == nullptr && menu != nullptr &&
        menu->currentGameplayPanelType == game::GamePlayPanelsType::RewardWheel) {
        wheel_ = engine.Scenes().FindObjectOfType<game::FortuneWheelController>(true);
    }
    if (wheel_ == nullptr) return;
    // A spin counts on the frame it is first seen turning: off, on, on, off, on makes two. This
    // needs a call after every frame.
    if (wheel_->isSpinning && !wheelWasSpinning_) ++counts_.wheelSpins;
    wheelWasSpinning_ = wheel_->isSpinning;
}

}  // namespace vc::app
