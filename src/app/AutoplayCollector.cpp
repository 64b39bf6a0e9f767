/*
 * Presses the collect action for achievements and missions that are ready, and tallies what was
 * collected. BeforeFrame checks the game state and the clock; when a look is due,
 * CollectWhatIsReady calls the controller, rereads the record to see whether the press took, and
 * passes successes to Count.
 */
#include "app/AutoplayCollector.h"

#include "game/core/GameManager.h"
#include "game/missions/AchievementController.h"
#include "game/missions/AchievementManager.h"
#include "platform/engine/Engine.h"

namespace vc::app {
namespace {

// Seconds of play between two looks at the panels: what a person does, not every frame.
constexpr double kLookInterval = 45.0;
// Presses on one achievement in one look: a ladder far behind its count is caught up over a few.
constexpr int kMostPressesPerAchievement = 5;

}  // namespace

void AutoplayCollector::BeforeFrame(engine::Engine& engine) {
    const game::GameManager* game = game::GameManager::Existing();
    if (game == nullptr || game->gameState != game::GameState::Started) return;
    const double now = engine.GetTime().time;
    // The first frame in play only sets the timer: starting at 10 s, the looks come at about 55 s
    // and 100 s.
    if (nextLookAt_ < 0.0) nextLookAt_ = now + kLookInterval;
    if (now < nextLookAt_) return;
    nextLookAt_ = now + kLookInterval;
    CollectWhatIsReady();
}

void AutoplayCollector::CollectWhatIsReady() {
    game::AchievementController* controller = game::AchievementController::Existing();
    game::AchievementManager* manager = game::AchievementManager::Existing();
    if (controller == nullptr || manager == nullptr) return;
    for (const game::AchivementConfiguration& achievement : manager->achivementConfigurations) {
        for (int press = 0; press < kMostPressesPerAchievement && achievement.canCollect; ++press) {
            const int collectedBefore = achievement.collectedCount;
            // Read before the press, so a change to the record during the call does not alter the
            // sum.
            const float reward = achievement.reward;
            controller->OnAchievementCollect(achievement.achivementID);
            // An unmoved count on an unfinished achievement means the press had no effect, so it
            // is not counted or repeated.
            if (achievement.collectedCount == collectedBefore && !achievement.isFinished) break;
            Count(achievement, reward);
        }
    }
    for (const game::AchivementConfiguration& mission : manager->currentMissions) {
        if (!mission.canCollect || mission.isFinished) continue;
        controller->OnMissionCollect(mission.achivementID);
        if (mission.isFinished) Count(mission, mission.reward);
    }
}

void AutoplayCollector::Count(const game::AchivementConfiguration& record, float reward) {
    ++collected_;
    // Other reward types raise the count but add no money.
    if (record.rewardType == game::RewardType::Money) moneyCollected_ += reward;
}

}  // namespace vc::app
