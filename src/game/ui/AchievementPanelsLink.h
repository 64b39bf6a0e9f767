#pragma once
#include "game/ui/MissionPanelsListener.h"
#include "platform/engine/Component.h"

namespace vc::game {

// The pop-ups' way down to the missions of the scene: collecting goes through the achievement
// controller, refreshing and the open missions pop-up through the manager. Looked up at each
// call, so a scene without them leaves every call without effect.
class AchievementPanelsLink final : public engine::Component, public MissionPanelsListener {
public:
    void OnAchievementCollect(int achievementID) override;
    void OnMissionCollect(int achievementID) override;
    void UpdateAllAchievementsUI() override;
    void UpdateAllMissionsUI() override;
    void ToggleShouldUpdateUI(bool state) override;
    bool MissionsActive() const override;
    int CollectableAchievements() const override;
    int CollectableMissions() const override;
};

}  // namespace vc::game
