#pragma once
#include "game/core/MonoSingleton.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// The level's radius, speed and income upgrades and their saved state. The price ladders
// arrive with the economy; the saved-state rules below are already the real ones.
class UpgradeManager final : public MonoSingleton<UpgradeManager> {
public:
    // Raised with the step reached when a level is set up and after every purchase.
    static inline engine::Notification<int> OnTornadoSpeedUpgrade;
    static inline engine::Notification<int> OnTornadoRadiusUpgrade;
    static inline engine::Notification<int> OnTornadoIncomeUpgrade;

    int radiusUpgradeIndex = 0;
    int speedUpgradeIndex = 0;
    int incomUpgradeIndex = 0;
    // Steps of the level's radius ladder; -1 until the level's ladder is chosen.
    int maxRadiusUpgradesCount = -1;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    // The radius step reached, or -1 before a level's ladder is chosen.
    int GetCurrentRadiusIndex() const;
    // The number of radius steps of the level's ladder, or -1 without one.
    int MaxRadiusUpgrades() const;

    // Loads the level's upgrade indices, tells the tornado the steps reached, places the camera
    // for a saved level, writes the backups and gives the tornado its radius and money.
    void SetUpgradeData(int currGameLevel, int worldIndex, bool didLoadFromData, bool isReset);
    void SaveUpgradesData(int levelIndex);
    void SaveBackUpData(int levelIndex);
    void SwapAllSavedDatasWithBackupData();
    void DeleteUpgradesData();
    void DeletAllBackUpData();
};

}  // namespace vc::game
