#include "game/economy/UpgradeManager.h"

#include "game/core/SavedKeys.h"
#include "game/player/CameraController.h"
#include "game/tornado/TornadoController.h"
#include "platform/anticheat/SecurePrefs.h"

namespace vc::game {

using anticheat::SecurePrefs;

int UpgradeManager::GetCurrentRadiusIndex() const { return maxRadiusUpgradesCount < 0 ? -1 : radiusUpgradeIndex; }

int UpgradeManager::MaxRadiusUpgrades() const { return maxRadiusUpgradesCount; }

void UpgradeManager::SetUpgradeData(int currGameLevel, int /*worldIndex*/, bool didLoadFromData, bool isReset) {
    radiusUpgradeIndex = SecurePrefs::GetInt(keys::RadiusUpgradeIndex, 0);
    speedUpgradeIndex = SecurePrefs::GetInt(keys::SpeedUpgradeIndex, 0);
    incomUpgradeIndex = SecurePrefs::GetInt(keys::IncomeUpgradeIndex, 0);
    // The tornado is brought to the loaded steps without raising them.
    if (OnTornadoRadiusUpgrade.HasHandlers()) OnTornadoRadiusUpgrade.Raise(radiusUpgradeIndex);
    if (OnTornadoSpeedUpgrade.HasHandlers()) OnTornadoSpeedUpgrade.Raise(speedUpgradeIndex);
    if (OnTornadoIncomeUpgrade.HasHandlers()) OnTornadoIncomeUpgrade.Raise(incomUpgradeIndex);

    CameraController* camera = CameraController::instance();
    if (didLoadFromData && !isReset && camera != nullptr) {
        const glm::vec3 current = camera->transform().Position();
        camera->ChangePosition({SecurePrefs::GetFloat(keys::CamPosX, current.x),
                                SecurePrefs::GetFloat(keys::CamPosY, current.y),
                                SecurePrefs::GetFloat(keys::CamPosZ, current.z)});
    }
    SaveBackUpData(currGameLevel);
    TornadoController* tornado = TornadoController::instance();
    tornado->SetTornadoColliderRadius(didLoadFromData);
    tornado->money = SecurePrefs::GetFloat(keys::LevelMoney, tornado->startingMoney);
}

void UpgradeManager::SaveUpgradesData(int levelIndex) {
    SecurePrefs::SetInt(keys::DidSaveData, 1);
    SecurePrefs::SetInt(keys::LevelUpgradesSaved, levelIndex);
    SecurePrefs::SetInt(keys::RadiusUpgradeIndex, radiusUpgradeIndex);
    SecurePrefs::SetInt(keys::SpeedUpgradeIndex, speedUpgradeIndex);
    SecurePrefs::SetInt(keys::IncomeUpgradeIndex, incomUpgradeIndex);
}

void UpgradeManager::SaveBackUpData(int levelIndex) {
    SecurePrefs::SetInt(keys::Backup(keys::LevelUpgradesSaved), levelIndex);
    const CameraController* camera = CameraController::instance();
    const glm::vec3 cameraPosition = camera != nullptr ? camera->oldCamPos : glm::vec3(0.0f);
    SecurePrefs::SetFloat(keys::Backup(keys::CamPosX), cameraPosition.x);
    SecurePrefs::SetFloat(keys::Backup(keys::CamPosY), cameraPosition.y);
    SecurePrefs::SetFloat(keys::Backup(keys::CamPosZ), cameraPosition.z);
    SecurePrefs::SetFloat(keys::Backup(keys::LevelMoney), SecurePrefs::GetFloat(keys::LevelMoney, 0.0f));
    SecurePrefs::SetFloat(keys::Backup(keys::ColliderSize), SecurePrefs::GetFloat(keys::ColliderSize, 0.0f));
    SecurePrefs::SetInt(keys::Backup(keys::VoxelsTaken), SecurePrefs::GetInt(keys::VoxelsTaken, 0));
    SecurePrefs::SetInt(keys::Backup(keys::RadiusUpgradeIndex), radiusUpgradeIndex);
    SecurePrefs::SetInt(keys::Backup(keys::SpeedUpgradeIndex), speedUpgradeIndex);
    SecurePrefs::SetInt(keys::Backup(keys::IncomeUpgradeIndex), incomUpgradeIndex);
}

void UpgradeManager::SwapAllSavedDatasWithBackupData() {
    auto copyInt = [](std::string_view key) {
        SecurePrefs::SetInt(key, SecurePrefs::GetInt(keys::Backup(key), 0));
    };
    auto copyFloat = [](std::string_view key) {
        SecurePrefs::SetFloat(key, SecurePrefs::GetFloat(keys::Backup(key), 0.0f));
    };
    copyInt(keys::LevelUpgradesSaved);
    copyFloat(keys::CamPosX);
    copyFloat(keys::CamPosY);
    copyFloat(keys::CamPosZ);
    copyFloat(keys::LevelMoney);
    copyFloat(keys::ColliderSize);
    copyInt(keys::RadiusUpgradeIndex);
    copyInt(keys::SpeedUpgradeIndex);
    copyInt(keys::IncomeUpgradeIndex);
    copyInt(keys::VoxelsTaken);
}

void UpgradeManager::DeleteUpgradesData() {
    for (std::string_view key : keys::UpgradeDataKeys) SecurePrefs::DeleteKey(key);
    SecurePrefs::SetInt(keys::VoxelsTaken, 0);
}

void UpgradeManager::DeletAllBackUpData() {
    for (std::string_view key : keys::UpgradeDataKeys) SecurePrefs::DeleteKey(keys::Backup(key));
    SecurePrefs::SetInt(keys::Backup(keys::VoxelsTaken), 0);
}

}  // namespace vc::game
