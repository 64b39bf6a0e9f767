/*
 * Passes progress reports and collect requests on to the achievement manager. While enabled, it
 * listens to the level, player, upgrade and tornado notifications, and each report adds one step
 * to the achievement with that id. Reports and requests alike go through ActiveManager, which
 * drops them when there is no manager or its status is off.
 */
#include "game/missions/AchievementController.h"

#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/missions/AchievementManager.h"
#include "game/player/PlayerController.h"
#include "game/tornado/TornadoController.h"

namespace vc::game {

void AchievementController::Start() { manager_ = AchievementManager::instance(); }

void AchievementController::OnEnable() {
    // The handler captures this, so the subscriptions must not outlive the controller.
    const auto forward = [this](int achievementID) { OnAchievementPorgressionChange(achievementID); };
    subscriptions_.push_back(LevelManager::OnAchievementProgress.AddScoped(forward));
    subscriptions_.push_back(PlayerController::OnAchievementProgress.AddScoped(forward));
    subscriptions_.push_back(UpgradeManager::OnAchievementProgress.AddScoped(forward));
    subscriptions_.push_back(TornadoController::OnAchievementProgress.AddScoped(forward));
}

// Destroying the scoped subscriptions ends them. Without this, enabling again would add a second
// set and count each report twice.
void AchievementController::OnDisable() { subscriptions_.clear(); }

// Asked anew on each call, so a change of the manager's status takes effect with the next report.
AchievementManager* AchievementController::ActiveManager() {
    // A report may come before this controller's first frame.
    if (manager_ == nullptr) manager_ = AchievementManager::Existing();
    AchievementManager* manager = manager_.Get();
    return manager != nullptr && manager->status ? manager : nullptr;
}

void AchievementController::OnAchievementPorgressionChange(int achievementID) {
    if (AchievementManager* manager = ActiveManager()) manager->AddAchivementProgression(achievementID, 1);
}

void AchievementController::OnAchievementCollect(int achievementID) {
    if (AchievementManager* manager = ActiveManager()) manager->CollectAchievement(achievementID);
}

void AchievementController::OnMissionCollect(int achievementID) {
    if (AchievementManager* manager = ActiveManager()) manager->CollectMission(achievementID);
}

void AchievementController::OnMissionChange() {
    if (AchievementManager* manager = ActiveManager()) manager->ChangeNextMissions();
}

}  // namespace vc::game
