#include "game/levels/LevelManager.h"

#include "game/core/SavedKeys.h"
#include "platform/anticheat/SecurePrefs.h"

namespace vc::game {

void LevelManager::LoadLevel() {
    worldIndex = anticheat::SecurePrefs::GetInt(keys::WorldIndex, 0);
    levelIndex = anticheat::SecurePrefs::GetInt(keys::LevelIndex, 0);
    levelLoaded = true;
}

void LevelManager::ResetAll(bool /*isReset*/) {}

}  // namespace vc::game
