#pragma once
#include <string>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/missions/AchivementConfiguration.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Notification.h"

namespace vc::game {

class TimeController;

// Holds the achievements and the current missions: counts progress, decides when a goal is
// reached, pays rewards, rotates the missions when their period runs out and saves it all in
// the preference store. The panels above hear what changed through the notifications below and
// tell it when the missions pop-up opens or closes (ToggleShouldUpdateUI).
class AchievementManager final : public MonoSingleton<AchievementManager> {
public:
    // Raised with a recomputed achievement whose panel entry should show it.
    static inline engine::Notification<const AchivementConfiguration&> OnAchievementUIChanged;
    // Raised with a recomputed current mission whose panel entry should show it.
    static inline engine::Notification<const AchivementConfiguration&> OnMissionUIChanged;
    // Raised after a rotation with the new set, in slot order, for the mission panel to rebuild.
    static inline engine::Notification<const std::vector<AchivementConfiguration>&> OnNewMissions;
    // Raised every frame the period timer runs (the missions pop-up is open) with the time left.
    static inline engine::Notification<engine::TimeSpan> OnMissionTimer;

    bool status = true;
    std::vector<AchivementConfiguration> achivementConfigurations;
    // Templates; never changed while the game runs.
    std::vector<AchivementConfiguration> missionsConfigurations;
    int amountOfMissions = 3;
    std::vector<AchivementConfiguration> currentMissions;
    engine::DateTime missionStartDateTime;
    // Time-span texts: days.hours:minutes:seconds, days optional.
    std::string missionTimeInerval = "00:10:00";
    std::string adTimeBonus = "00:05:00";
    std::vector<int> missionListHelper;
    bool shouldUpdateUI = false;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }
    void Start() override;
    void Update() override;

    void AddAchivementProgression(int achievementID, int progressToAdd);
    void CollectAchievement(int achievementID);
    void CollectMission(int achievementID);
    void AddReward(RewardType rewardType, float value);
    void ChangeNextMissions();
    AchivementConfiguration CreateNewAchievementFromCurrentOne(const AchivementConfiguration& source) const;
    void UpdateAchievementConfig(int achievementID, AchivementConfiguration* targetAchievement, bool forceUpdateUI);
    void UpdateMissionConfig(int achievementID, AchivementConfiguration* targetMission, bool forceUpdateUI);
    void UpateAchievementUI(const AchivementConfiguration& record);
    void UpateMissionUI(const AchivementConfiguration& record);
    void UpdateAllAchievementsUI();
    void UpdateAllMissionsUI();
    void ToggleShouldUpdateUI(bool state) { shouldUpdateUI = state; }
    AchivementConfiguration* GetAchivementByID(int achievementID);
    AchivementConfiguration* GetMissionByID(int achievementID);
    AchivementConfiguration* GetCurrentMissionsByID(int achievementID);
    void SubtractStartTimeBonusMinutes();
    void SubtractStartTimeBonusMinutes(const std::string& timeSpanInStringFormat);
    void LoadData();
    void SaveData();
    void SaveAchevementToData(const AchivementConfiguration& record);
    void SaveMissionToData(const AchivementConfiguration& record);

private:
    TimeController* timeController_ = nullptr;
};

}  // namespace vc::game
