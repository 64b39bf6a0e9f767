#pragma once
#include "game/core/MonoSingleton.h"

namespace vc::game {

// The level's radius, speed and income upgrades and their saved state. The price ladders
// arrive with the economy; the saved-state rules below are already the real ones.
class UpgradeManager final : public MonoSingleton<UpgradeManager> {
public:
    int radiusUpgradeIndex = 0;
    int speedUpgradeIndex = 0;
    int incomUpgradeIndex = 0;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    // Loads the level's upgrade indices, places the camera for a saved level, writes the
    // backups and gives the tornado its radius and money.
    void SetUpgradeData(int currGameLevel, int worldIndex, bool didLoadFromData, bool isReset);
    void SaveUpgradesData(int levelIndex);
    void SaveBackUpData(int levelIndex);
    void SwapAllSavedDatasWithBackupData();
    void DeleteUpgradesData();
    void DeletAllBackUpData();
};

}  // namespace vc::game
