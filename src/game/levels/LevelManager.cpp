#include "game/levels/LevelManager.h"

#include "game/core/SavedKeys.h"
#include "platform/anticheat/ObscuredPrefs.h"

namespace vc::game {

void LevelManager::LoadLevel() {
    worldIndex = anticheat::ObscuredPrefs::GetInt(keys::WorldIndex, 0);
    levelIndex = anticheat::ObscuredPrefs::GetInt(keys::LevelIndex, 0);
    levelLoaded = true;
}

void LevelManager::ResetAll(bool /*isReset*/) {}

}  // namespace vc::game
