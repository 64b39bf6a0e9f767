#include "scenes/WorldStartup.h"

#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"

namespace vc::scenes {

void WorldStartup::Start() { StartCoroutine(Run()); }

engine::Routine WorldStartup::Run() {
    // One frame first, so every manager has run its Start.
    co_await engine::NextFrame{};
    game::LevelManager::instance()->LoadLevel();
    co_await engine::WaitForSeconds{initialWaitSeconds};
    game::LevelTransitionController::instance()->FinishedWorldLoading();
}

}  // namespace vc::scenes
