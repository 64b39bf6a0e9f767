#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/missions/AchivementConfiguration.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Random.h"

namespace vc::game {

class TimeController;

// Holds the achievements and the current missions: counts progress, decides when a goal is
// reached, pays rewards, rotates the missions when their period runs out and saves it all in
// the preference store. The panels above hear what changed through the notifications below and
// tell it when the missions pop-up opens or closes (ToggleShouldUpdateUI).
//
// Progress comes many times a second (every taken voxel), so a recompute changes the records in
// memory only; the store is written with the game's own saves, as one commit with them: the
// pause save and the finished level's save. A kill in between loses what the level's money and
// counters lose too, never more of one than of the other.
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
    // Seeds the mission draws; a run given a seed draws the same sets every time. Unset: from
    // the system's entropy. The draws have a generator of their own, so they leave the game's
    // random sequence as it was.
    std::optional<std::uint32_t> drawSeed;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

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

    // Whether the saved state has been read (LoadData); until then nothing is counted or saved.
    bool IsLoaded() const { return loaded_; }
    // Whether a record changed since the store was last written.
    bool HasUnsavedChanges() const { return unsaved_; }
    // The mission period that missionTimeInerval gives.
    engine::TimeSpan MissionPeriod() const;

private:
    engine::DateTime Now();
    // Loads once the level has told which world is in play, so that a set drawn at loading fits it.
    void LoadOnce();
    // Writes every record (SaveData) inside an open save of the game, or as a save of its own.
    void SaveWithinOneCommit();
    // The outgoing set's store entries, removed at the next save (before the new set is written).
    void ForgetSavedSlots();
    int CurrentWorldIndex() const;

    engine::Ref<TimeController> timeController_;
    engine::RandomGenerator draws_;
    std::vector<engine::ScopedSubscription> subscriptions_;
    std::vector<std::string> keysToDelete_;
    bool loaded_ = false;
    bool unsaved_ = false;
};

}  // namespace vc::game
