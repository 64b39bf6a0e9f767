#pragma once

namespace vc::game {

// What the achievement and mission pop-ups ask of the missions below them: collecting from an
// entry's button, fresh entries when a pop-up opens, and whether the missions pop-up is open
// (progress then refreshes the entries at once and the period timer runs); and, for the HUD,
// whether missions run at all and how many entries wait to be collected.
class MissionPanelsListener {
public:
    virtual ~MissionPanelsListener() = default;
    virtual void OnAchievementCollect(int achievementID) = 0;
    virtual void OnMissionCollect(int achievementID) = 0;
    virtual void UpdateAllAchievementsUI() = 0;
    virtual void UpdateAllMissionsUI() = 0;
    virtual void ToggleShouldUpdateUI(bool state) = 0;
    // The missions' master switch: off, the HUD shows neither button.
    virtual bool MissionsActive() const = 0;
    virtual int CollectableAchievements() const = 0;
    // Reached and not yet collected.
    virtual int CollectableMissions() const = 0;
};

}  // namespace vc::game
