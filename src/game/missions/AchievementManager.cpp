// Progress, collection and the records' recomputing.
#include "game/missions/AchievementManager.h"

#include <limits>
#include <random>

#include "game/core/TimeController.h"
#include "game/levels/LevelManager.h"
#include "game/missions/AchievementRules.h"
#include "game/missions/TimeSpanText.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Log.h"

namespace vc::game {
namespace {

AchivementConfiguration* FirstWithId(std::vector<AchivementConfiguration>& records, int id) {
    for (AchivementConfiguration& record : records) {
        if (record.achivementID == id) return &record;
    }
    return nullptr;
}

// Counts are never capped, but an int that wraps would turn a finished goal into a negative one.
void AddCapped(int& count, int add) {
    const long long sum = static_cast<long long>(count) + add;
    if (sum > std::numeric_limits<int>::max()) {
        count = std::numeric_limits<int>::max();
    } else if (sum < std::numeric_limits<int>::min()) {
        count = std::numeric_limits<int>::min();
    } else {
        count = static_cast<int>(sum);
    }
}

// A period that cannot be read would rotate the missions every frame the pop-up is open.
constexpr engine::TimeSpan kFallbackPeriod = engine::TimeSpan(engine::Ticks(10LL * 60 * 10'000'000));

}  // namespace

void AchievementManager::Start() {
    missionListHelper.clear();
    timeController_ = TimeController::instance();
    if (drawSeed) {
        draws_.Seed(*drawSeed);
    } else {
        std::random_device entropy;
        draws_.Seed(entropy());
    }
    // Without a level to wait for (a scene of the missions alone), the data load at once.
    if (LevelManager::Existing() == nullptr) LoadOnce();
}

void AchievementManager::OnEnable() {
    subscriptions_.push_back(LevelManager::OnLevelLoaded.AddScoped([this] { LoadOnce(); }));
    // The pause save and the finished level's save are open while these are raised: the
    // records join their commit.
    subscriptions_.push_back(LevelManager::OnWorldSaving.AddScoped([this] { SaveData(); }));
    subscriptions_.push_back(
        LevelManager::OnLevelCompleted.AddScoped([this](const LevelFinishedSummary&) { SaveData(); }));
}

void AchievementManager::OnDisable() { subscriptions_.clear(); }

engine::TimeSpan AchievementManager::MissionPeriod() const {
    if (auto period = ParseTimeSpanText(missionTimeInerval); period && *period > engine::TimeSpan::Zero()) {
        return *period;
    }
    return kFallbackPeriod;
}

engine::DateTime AchievementManager::Now() {
    if (timeController_ == nullptr) timeController_ = TimeController::instance();
    if (const TimeController* clock = timeController_.Get()) return clock->GetDateTime();
    return engine::DateTime::Now();
}

int AchievementManager::CurrentWorldIndex() const {
    const LevelManager* levels = LevelManager::Existing();
    return levels != nullptr ? levels->worldIndex : 0;
}

void AchievementManager::AddAchivementProgression(int achievementID, int progressToAdd) {
    if (!status || !loaded_) return;
    AchivementConfiguration* achievement = GetAchivementByID(achievementID);
    // A mission whose id no achievement has never progresses.
    if (achievement == nullptr) return;
    if (!achievement->isFinished) AddCapped(achievement->achievementProgressCount, progressToAdd);
    if (AchivementConfiguration* mission = GetCurrentMissionsByID(achievementID)) {
        // A collected mission keeps counting; it never becomes collectable again.
        AddCapped(mission->achievementProgressCount, progressToAdd);
        UpdateMissionConfig(achievementID, mission, shouldUpdateUI);
    }
    UpdateAchievementConfig(achievementID, achievement, shouldUpdateUI);
}

void AchievementManager::CollectAchievement(int achievementID) {
    if (!status) return;
    AchivementConfiguration* achievement = GetAchivementByID(achievementID);
    if (achievement == nullptr || !achievement->canCollect) return;
    achievement->canCollect = false;
    AddReward(achievement->rewardType, achievement->reward);
    if (achievement->repeatable) {
        AddCapped(achievement->collectedCount, 1);
    } else {
        achievement->isFinished = true;
    }
    // The count stays: past the new goal already, it is collectable again at once.
    UpdateAchievementConfig(achievementID, achievement, true);
}

void AchievementManager::CollectMission(int achievementID) {
    if (!status) return;
    AchivementConfiguration* mission = GetCurrentMissionsByID(achievementID);
    if (mission == nullptr || mission->isFinished) return;
    AddReward(mission->rewardType, mission->reward);
    mission->isFinished = true;
    UpdateMissionConfig(achievementID, mission, true);
}

void AchievementManager::AddReward(RewardType rewardType, float value) {
    if (rewardType != RewardType::Money) return;
    TornadoController* tornado = TornadoController::Existing();
    if (tornado == nullptr) {
        engine::Log::Warning("A reward could not be paid: there is no tornado to hold the money");
        return;
    }
    tornado->AddMoney(value);
}

AchivementConfiguration AchievementManager::CreateNewAchievementFromCurrentOne(
    const AchivementConfiguration& source) const {
    AchivementConfiguration copy = source;
    copy.worldItFitsOn = -1;
    return copy;
}

void AchievementManager::UpdateAchievementConfig(int achievementID, AchivementConfiguration* targetAchievement,
                                                 bool forceUpdateUI) {
    AchivementConfiguration* record =
        targetAchievement != nullptr ? targetAchievement : GetAchivementByID(achievementID);
    if (record == nullptr) return;
    RecomputeGoalAndReward(*record);
    if (forceUpdateUI) UpateAchievementUI(*record);
    unsaved_ = true;
}

void AchievementManager::UpdateMissionConfig(int achievementID, AchivementConfiguration* targetMission,
                                             bool forceUpdateUI) {
    // Only a current mission is ever recomputed and saved under a slot; the templates stay as
    // content gave them.
    AchivementConfiguration* record = targetMission != nullptr ? targetMission : GetCurrentMissionsByID(achievementID);
    if (record == nullptr) return;
    RecomputeGoalAndReward(*record);
    if (forceUpdateUI) UpateMissionUI(*record);
    unsaved_ = true;
}

void AchievementManager::UpateAchievementUI(const AchivementConfiguration& record) {
    OnAchievementUIChanged.Raise(record);
}

void AchievementManager::UpateMissionUI(const AchivementConfiguration& record) { OnMissionUIChanged.Raise(record); }

void AchievementManager::UpdateAllAchievementsUI() {
    for (const AchivementConfiguration& record : achivementConfigurations) UpateAchievementUI(record);
}

void AchievementManager::UpdateAllMissionsUI() {
    for (const AchivementConfiguration& record : currentMissions) UpateMissionUI(record);
}

AchivementConfiguration* AchievementManager::GetAchivementByID(int achievementID) {
    return FirstWithId(achivementConfigurations, achievementID);
}

AchivementConfiguration* AchievementManager::GetMissionByID(int achievementID) {
    return FirstWithId(missionsConfigurations, achievementID);
}

AchivementConfiguration* AchievementManager::GetCurrentMissionsByID(int achievementID) {
    return FirstWithId(currentMissions, achievementID);
}

}  // namespace vc::game
