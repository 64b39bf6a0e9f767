// The records in the preference store: loading at start, saving with the game's saves.
#include <fmt/format.h>

#include "game/core/SavedKeys.h"
#include "game/levels/LevelManager.h"
#include "game/missions/AchievementManager.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Log.h"

namespace vc::game {

using anticheat::SecurePrefs;

void AchievementManager::LoadOnce() {
    if (!loaded_) LoadData();
}

void AchievementManager::LoadData() {
    if (!status) return;
    loaded_ = true;
    for (AchivementConfiguration& achievement : achivementConfigurations) {
        const int id = achievement.achivementID;
        if (SecurePrefs::GetInt(keys::Format(keys::AchievementId, id), -1) != -1) {
            achievement.achievementProgressCount = SecurePrefs::GetInt(keys::Format(keys::AchievementProgress, id), 0);
            achievement.collectedCount = SecurePrefs::GetInt(keys::Format(keys::AchievementCollectCount, id), 0);
        }
        UpdateAchievementConfig(id, &achievement, false);
    }

    currentMissions.clear();
    bool drewNewSet = false;
    for (int slot = 0; slot < amountOfMissions; ++slot) {
        const int id = SecurePrefs::GetInt(keys::Format(keys::MissionId, slot), -1);
        const AchivementConfiguration* source = id != -1 ? GetMissionByID(id) : nullptr;
        // A missing slot (the first start, a set left short) draws a fresh set. So does a slot whose
        // template content no longer has, or an id twice: neither could be shown or counted.
        if (source == nullptr || GetCurrentMissionsByID(id) != nullptr) {
            if (id != -1) engine::Log::Warning(fmt::format("The saved mission {} of slot {} is dropped", id, slot));
            ChangeNextMissions();
            drewNewSet = true;
            break;
        }
        AchivementConfiguration mission = CreateNewAchievementFromCurrentOne(*source);
        mission.achievementProgressCount = SecurePrefs::GetInt(keys::Format(keys::MissionProgress, id), 0);
        mission.collectedCount = SecurePrefs::GetInt(keys::Format(keys::MissionCollectCount, id), 0);
        mission.isFinished = SecurePrefs::GetBool(keys::Format(keys::MissionIsFinished, id), false);
        currentMissions.push_back(mission);
        UpdateMissionConfig(id, &currentMissions.back(), false);
    }
    if (drewNewSet) {
        // The new set and its start are on disk at once, as one commit.
        SaveWithinOneCommit();
        return;
    }
    const std::string start = SecurePrefs::GetString(keys::MissionStartDate, "");
    const auto parsed = start.empty() ? std::nullopt : engine::ParseGeneral(start, engine::Culture::Current());
    // Text saved under another culture (the device's language changed) counts as absent.
    if (!start.empty() && !parsed) {
        engine::Log::Warning("The mission start \"" + start + "\" could not be read; the period starts now");
    }
    missionStartDateTime = parsed ? *parsed : Now();
    // What was read is what the store holds; an unreadable start is written at the next save.
    unsaved_ = !parsed.has_value();
}

void AchievementManager::SaveData() {
    if (!status || !loaded_) return;
    for (const std::string& key : keysToDelete_) SecurePrefs::DeleteKey(key);
    keysToDelete_.clear();
    for (const AchivementConfiguration& achievement : achivementConfigurations) SaveAchevementToData(achievement);
    for (const AchivementConfiguration& mission : currentMissions) SaveMissionToData(mission);
    SecurePrefs::SetString(keys::MissionStartDate,
                           engine::FormatGeneral(missionStartDateTime, engine::Culture::Current()));
    unsaved_ = false;
}

void AchievementManager::SaveAchevementToData(const AchivementConfiguration& record) {
    const int id = record.achivementID;
    SecurePrefs::SetInt(keys::Format(keys::AchievementId, id), id);
    SecurePrefs::SetInt(keys::Format(keys::AchievementProgress, id), record.achievementProgressCount);
    SecurePrefs::SetInt(keys::Format(keys::AchievementCollectCount, id), record.collectedCount);
}

void AchievementManager::SaveMissionToData(const AchivementConfiguration& record) {
    const int id = record.achivementID;
    for (std::size_t slot = 0; slot < currentMissions.size(); ++slot) {
        if (&currentMissions[slot] == &record || currentMissions[slot].achivementID == id) {
            SecurePrefs::SetInt(keys::Format(keys::MissionId, static_cast<int>(slot)), id);
            break;
        }
    }
    SecurePrefs::SetInt(keys::Format(keys::MissionProgress, id), record.achievementProgressCount);
    SecurePrefs::SetInt(keys::Format(keys::MissionCollectCount, id), record.collectedCount);
    SecurePrefs::SetBool(keys::Format(keys::MissionIsFinished, id), record.isFinished);
}

void AchievementManager::SaveWithinOneCommit() {
    if (!status || !loaded_) return;
    engine::PrefTransaction save = SecurePrefs::BeginTransaction();
    SaveData();
    std::string error;
    if (!save.Commit(error)) engine::Log::Error("The missions and achievements could not be saved: " + error);
}

void AchievementManager::OnApplicationPause(bool paused) {
    // With a level in play its pause save carries the records (OnWorldSaving).
    if (paused && LevelManager::Existing() == nullptr) SaveWithinOneCommit();
}

}  // namespace vc::game
