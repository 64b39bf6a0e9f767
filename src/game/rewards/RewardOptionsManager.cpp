/*
 * Offers boosts during play and keeps each option's state. A coroutine started by ResetAllRewards
 * counts play time, shows the button of a randomly drawn option, and later withdraws an offer
 * nobody took. Notifications from the player and the spawner arrive at RewardOptionActivated,
 * which marks the option as running; ActiveRewardFinished clears that mark again. These paths
 * share the option list and rewardsActive, which goes up when an offer is made and comes down on
 * withdrawal or finish.
 */
#include "game/rewards/RewardOptionsManager.h"

#include <algorithm>
#include <random>

#include "game/core/GameManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/missions/AchievementController.h"
#include "game/movers/MovingObjectSpawner.h"
#include "game/player/PlayerController.h"
#include "platform/engine/Time.h"

namespace vc::game {
namespace {
// Numbers handed to the achievement controller; RewardOptionActivated uses 0 for "no achievement",
// so none of these may be 0.
constexpr int kRareItemsAchievement = 15;
constexpr int kAirRushAchievement = 16;
constexpr int kFortuneWheelAchievement = 17;

bool InPlay() {
    const GameManager* game = GameManager::Existing();
    return game != nullptr && game->gameState == GameState::Started;
}

// An option without a button counts as hidden, so GetRandomReward may still draw it.
bool IsShown(const RewardOptionButtonModel& model) {
    return model.rewardOptionButtonController != nullptr && model.rewardOptionButtonController->IsShown();
}

// Touches the button alone; adjusting rewardsActive is left to the caller.
void Hide(const RewardOptionButtonModel& model) {
    if (model.rewardOptionButtonController != nullptr) model.rewardOptionButtonController->SetShown(false);
}
}  // namespace

void RewardOptionsManager::Start() {
    // Seeding comes before ResetAllRewards, which starts the coroutine that draws from this
    // generator.
    if (drawSeed) {
        draws_.Seed(*drawSeed);
    } else {
        std::random_device entropy;
        draws_.Seed(entropy());
    }
    ResetAllRewards();
}

void RewardOptionsManager::OnEnable() {
    // The handlers capture this, so their subscriptions are kept in a member that OnDisable
    // clears.
    subscriptions_.push_back(PlayerController::OnAutoClickerStarted.AddScoped([this](float seconds) {
        RewardOptionActivated(RewardOptionsType::AutoClick, seconds, RewardOptionsType::FortuneWheel);
    }));
    subscriptions_.push_back(MovingObjectSpawner::OnRushStarted.AddScoped([this](float seconds) {
        RewardOptionActivated(RewardOptionsType::MovingObjectRush, seconds, RewardOptionsType::FortuneWheel);
    }));
    subscriptions_.push_back(MovingObjectSpawner::OnRareItemsUnlocked.AddScoped(
        [this] { RewardOptionActivated(RewardOptionsType::RearItemUnlock, 0.0f, RewardOptionsType::FortuneWheel); }));
    // A new level begins with no offer standing.
    subscriptions_.push_back(LevelTransitionController::OnTransitionFinished.AddScoped([this] { ResetAllRewards(); }));
}

void RewardOptionsManager::OnDisable() {
    subscriptions_.clear();
    StopCoroutine(rewardActivationCorHandle);
    rewardActivationCorHandle = {};
}

// An empty option list returns at once, leaving the count and the coroutine as they were.
void RewardOptionsManager::ResetAllRewards() {
    if (rewardOptionButtonModels.empty()) return;
    for (RewardOptionButtonModel& model : rewardOptionButtonModels) {
        model.isRewardActive = false;
        if (RewardOptionButtonController* button = model.rewardOptionButtonController) {
            button->ResetRewardOption();
            button->SetShown(false);
        }
    }
    // The count is zeroed together with the flags it goes with. Replacing the coroutine also
    // restarts both timers, which are its locals, so the first offer comes a full
    // rewardActivationInterval later.
    rewardsActive = 0;
    StopCoroutine(rewardActivationCorHandle);
    rewardActivationCorHandle = {};
    // With the master switch off no offer is ever made.
    if (useRewardOptions) rewardActivationCorHandle = StartCoroutine(RewardActivation());
}

// Runs one step per frame until it is stopped from outside. With the default settings, enough
// options and none taken, offers appear at about 30, 60 and 90 seconds of play and fill the limit
// of 3; the cool-down, running since the first offer, withdraws one at about 210 seconds.
engine::Routine RewardOptionsManager::RewardActivation() {
    float coolDownTimer = 0.0f;
    float offerTimer = 0.0f;
    while (true) {
        // Menus, adverts and the end of the game hold both timers.
        if (InPlay()) {
            const float deltaTime = engine::Time::deltaTime();
            if (rewardsActive > 0) {
                coolDownTimer += deltaTime;
                if (coolDownTimer >= rewardCoolDownInterval) {
                    coolDownTimer = 0.0f;
                    rewardsActive = std::max(rewardsActive - 1, 0);
                    // Picks the first untaken offer in list order, not the oldest one. Options
                    // already taken keep their buttons.
                    const auto untaken = std::find_if(
                        rewardOptionButtonModels.begin(), rewardOptionButtonModels.end(),
                        [](const RewardOptionButtonModel& model) { return IsShown(model) && !model.isRewardActive; });
                    if (untaken != rewardOptionButtonModels.end()) Hide(*untaken);
                }
            }
            offerTimer += deltaTime;
            if (offerTimer >= rewardActivationInterval) {
                // Restarts even if no offer can be made, so a place that frees up one second after
                // a missed attempt waits about 29 more at the default interval.
                offerTimer = 0.0f;
                if (rewardsActive < maxRewardsActive) {
                    if (RewardOptionButtonModel* offer = GetRandomReward()) {
                        // The 0 has to go first: it closes every pop-up, and raised second it
                        // would close the one just opened.
                        OnGamePlayPanelsAsked.Raise(0);
                        OnGamePlayPanelsAsked.Raise(offer->panelType);
                        if (RewardOptionButtonController* button = offer->rewardOptionButtonController) {
                            button->SetShown(true);
                            button->ToggleButtonState(true);
                        }
                        // Counted when offered, not when taken: RewardOptionActivated leaves the
                        // number alone.
                        ++rewardsActive;
                    }
                }
            }
        }
        co_await engine::NextFrame{};
    }
}

// Returns a pointer into rewardOptionButtonModels, valid only until that vector is resized, or
// null when each option is already shown or running.
RewardOptionButtonModel* RewardOptionsManager::GetRandomReward() {
    std::vector<RewardOptionButtonModel*> candidates;
    for (RewardOptionButtonModel& model : rewardOptionButtonModels) {
        if (!IsShown(model) && !model.isRewardActive) candidates.push_back(&model);
    }
    if (candidates.empty()) return nullptr;
    // Relies on Range leaving out its upper bound: four candidates must give an index from 0 to 3.
    return candidates[static_cast<std::size_t>(draws_.Range(0, static_cast<int>(candidates.size())))];
}

void RewardOptionsManager::RewardOptionActivated(RewardOptionsType rewardOptionsType, float time,
                                                 RewardOptionsType fortuneWheelReward) {
    // With offers switched off, or the type missing from the list, the achievement below is not
    // advanced either.
    if (!useRewardOptions) return;
    const auto option = std::find_if(
        rewardOptionButtonModels.begin(), rewardOptionButtonModels.end(),
        [rewardOptionsType](const RewardOptionButtonModel& model) { return model.rewardOptions == rewardOptionsType; });
    if (option == rewardOptionButtonModels.end()) return;
    // Marked before the countdown starts: a countdown of no time ends in its first step, and
    // the option it ends must already count as active.
    option->isRewardActive = true;
    if (RewardOptionButtonController* button = option->rewardOptionButtonController) {
        // A timed button stays visible and receives the duration for its countdown. An untimed one
        // disappears at once, but its option stays marked active and so cannot be drawn again
        // until the mark is cleared.
        if (button->hasTimer) {
            button->RewardActivated(rewardOptionsType, time, fortuneWheelReward);
        } else {
            button->SetShown(false);
        }
    }
    int achievement = 0;
    switch (rewardOptionsType) {
        case RewardOptionsType::RearItemUnlock: achievement = kRareItemsAchievement; break;
        case RewardOptionsType::MovingObjectRush: achievement = kAirRushAchievement; break;
        case RewardOptionsType::FortuneWheel: achievement = kFortuneWheelAchievement; break;
        default: break;
    }
    if (achievement == 0) return;
    if (AchievementController* achievements = AchievementController::Existing()) {
        achievements->OnAchievementPorgressionChange(achievement);
    }
}

// Only an option still marked active is ended, so a second report of the same end finds nothing
// and does not lower the count twice.
void RewardOptionsManager::ActiveRewardFinished(RewardOptionsType currentReward) {
    const auto activeOf = [this](RewardOptionsType type) {
        return std::find_if(rewardOptionButtonModels.begin(), rewardOptionButtonModels.end(),
                            [type](const RewardOptionButtonModel& model) {
                                return model.rewardOptions == type && model.isRewardActive;
                            });
    };
    auto option = activeOf(currentReward);
    // The earnings, speed and growth boosts come from the wheel: their end is the wheel's.
    const bool fromTheWheel = currentReward == RewardOptionsType::EarningBoost ||
                              currentReward == RewardOptionsType::SpeedBoost ||
                              currentReward == RewardOptionsType::ScaleBoost;
    // For example, when SpeedBoost ends and no SpeedBoost option is active, the active
    // FortuneWheel option is ended instead.
    if (option == rewardOptionButtonModels.end() && fromTheWheel) option = activeOf(RewardOptionsType::FortuneWheel);
    if (option == rewardOptionButtonModels.end()) return;
    option->isRewardActive = false;
    // An effect can start without an offer having been counted, hence the floor at zero.
    rewardsActive = std::max(rewardsActive - 1, 0);
}

}  // namespace vc::game
