#pragma once
#include <string>
#include <string_view>

// Every key the game keeps in the preference store, in one place. Keys are stored letter
// for letter as written here, old misspellings included: saves from earlier builds use them.
namespace vc::game::keys {

// Game progress and world (encrypted).
inline constexpr std::string_view LevelCount = "key_lvl";
inline constexpr std::string_view WorldIndex = "Key_WorldIndex";
inline constexpr std::string_view LevelIndex = "Key_LevelIndex";
inline constexpr std::string_view DidSaveNewFile = "Key_DidSaveNewFile";
inline constexpr std::string_view NeedToResetChunks = "key_needtoresetchunks";
inline constexpr std::string_view VoxelsTaken = "Key_VoxlesTaken";
inline constexpr std::string_view LastActiveParticles = "Key_LastActiveParticles";
inline constexpr std::string_view AutoStart = "Key_AutoStart";
inline constexpr std::string_view FirstGame = "first_game";

// Level upgrades and level state (encrypted).
inline constexpr std::string_view RadiusUpgradeIndex = "Key_RadiusUpgradeIndex";
inline constexpr std::string_view SpeedUpgradeIndex = "Key_SpeedUpgradeIndex";
inline constexpr std::string_view IncomeUpgradeIndex = "Key_IncomUpgradeIndex";
inline constexpr std::string_view LevelUpgradesSaved = "Key_LevelUpgradesSaved";
inline constexpr std::string_view DidSaveData = "Key_DidSaveData";
inline constexpr std::string_view CamPosX = "Key_CamPos_X";
inline constexpr std::string_view CamPosY = "Key_CamPos_Y";
inline constexpr std::string_view CamPosZ = "Key_CamPos_Z";
inline constexpr std::string_view LevelMoney = "Key_levelMoney";
inline constexpr std::string_view ColliderSize = "Key_ColliaderSize";

// Backups hold the value of the main key of the same name without the suffix.
inline constexpr std::string_view BackupSuffix = "_Backup";
inline std::string Backup(std::string_view mainKey) { return std::string(mainKey) + std::string(BackupSuffix); }
// Removed when a level's upgrade data are deleted (VoxelsTaken is set to 0 instead).
inline constexpr std::string_view UpgradeDataKeys[] = {
    CamPosX,      CamPosY,        CamPosZ,           LevelMoney,         DidSaveData,
    ColliderSize, DidSaveNewFile, SpeedUpgradeIndex, IncomeUpgradeIndex, RadiusUpgradeIndex,
};

// Missions and achievements (encrypted); "{0}" is an id or slot number.
inline constexpr std::string_view AchievementId = "Key_AchievementID_{0}";
inline constexpr std::string_view AchievementProgress = "Key_AchievementID_{0}_Progress";
inline constexpr std::string_view AchievementCollectCount = "Key_AchievementID_{0}_CollectCount";
inline constexpr std::string_view MissionId = "Key_MissionID_{0}";
inline constexpr std::string_view MissionProgress = "Key_MissionID_{0}_Progress";
inline constexpr std::string_view MissionCollectCount = "Key_MissionID_{0}_CollectCount";
inline constexpr std::string_view MissionIsFinished = "Key_MissionID_{0}_isFinished";
inline constexpr std::string_view MissionStartDate = "Key_MissionStartDate";

// Clock (plain).
inline constexpr std::string_view SavedTime = "SavedTime";

// SDK layer (plain).
inline constexpr std::string_view GdprAnswered = "isGdrpAnswered";
inline constexpr std::string_view GdprConsent = "hasGdprConsent";
inline constexpr std::string_view AnalyticsConsent = "hasAnalyticsConsent";
inline constexpr std::string_view DateFirstConnection = "dateFirstCo";
inline constexpr std::string_view DateLastConnection = "dateLastCo";
inline constexpr std::string_view SessionCount = "nbSession";
inline constexpr std::string_view RewardedCount = "nbRV";
inline constexpr std::string_view SessionLength = "sessionLenght";
inline constexpr std::string_view Playtime = "playtime";
inline constexpr std::string_view RetentionDay1 = "AdjustTokenRet1";
inline constexpr std::string_view RetentionDay3 = "AdjustTokenRet3";
inline constexpr std::string_view RetentionDay5 = "AdjustTokenRet5";
inline constexpr std::string_view RetentionDay7 = "AdjustTokenRet7";

// Fills the one "{0}" of a key pattern with the number in plain decimal form.
std::string Format(std::string_view pattern, int value);

}  // namespace vc::game::keys
