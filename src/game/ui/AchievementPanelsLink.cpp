/*
 * Passes the pop-ups' requests on to the achievement controller and manager, and answers their
 * questions from the manager's records. The link holds no state: every method fetches its target
 * through Existing() and tests it for null, so the queries answer false or 0 when there is no
 * manager. Both counts walk the manager's lists at the time of the call, so they need no refresh
 * but cost a pass each time.
 */
#include "game/ui/AchievementPanelsLink.h"

#include <algorithm>

#include "game/missions/AchievementController.h"
#include "game/missions/AchievementManager.h"

namespace vc::game {

void AchievementPanelsLink::OnAchievementCollect(int achievementID) {
    if (AchievementController* controller = AchievementController::Existing()) {
        controller->OnAchievementCollect(achievementID);
    }
}

void AchievementPanelsLink::OnMissionCollect(int achievementID) {
    if (AchievementController* controller = AchievementController::Existing()) {
        controller->OnMissionCollect(achievementID);
    }
}

void AchievementPanelsLink::UpdateAllAchievementsUI() {
    if (AchievementManager* manager = AchievementManager::Existing()) manager->UpdateAllAchievementsUI();
}

void AchievementPanelsLink::UpdateAllMissionsUI() {
    if (AchievementManager* manager = AchievementManager::Existing()) manager->UpdateAllMissionsUI();
}

void AchievementPanelsLink::ToggleShouldUpdateUI(bool state) {
    if (AchievementManager* manager = AchievementManager::Existing()) manager->ToggleShouldUpdateUI(state);
}

bool AchievementPanelsLink::MissionsActive() const {
    const AchievementManager* manager = AchievementManager::Existing();
    return manager != nullptr && manager->status;
}

int AchievementPanelsLink::CollectableAchievements() const {
    const AchievementManager* manager = AchievementManager::Existing();
    if (manager == nullptr) return 0;
    // Only canCollect decides here; unlike the mission count, isFinished is not looked at.
    return static_cast<int>(std::count_if(manager->achivementConfigurations.begin(),
                                          manager->achivementConfigurations.end(),
                                          [](const AchivementConfiguration& record) { return record.canCollect; }));
}

int AchievementPanelsLink::CollectableMissions() const {
    const AchievementManager* manager = AchievementManager::Existing();
    if (manager == nullptr) return 0;
    // A mission has to be collectable and not yet finished, so one that still carries canCollect
    // after finishing is left out.
    return static_cast<int>(
        std::count_if(manager->currentMissions.begin(), manager->currentMissions.end(),
                      [](const AchivementConfiguration& record) { return record.canCollect && !record.isFinished; }));
}

}  // namespace vc::game
