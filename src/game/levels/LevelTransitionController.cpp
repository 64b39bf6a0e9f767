#include "game/levels/LevelTransitionController.h"

#include "game/levels/LevelManager.h"
#include "game/ui/MenuManager.h"

namespace vc::game {

void LevelTransitionController::FinishedWorldLoading() {
    LevelManager::instance()->ResetAll(false);
    MenuManager::instance()->ToggleLoadingBar(false, 1.0f);
}

}  // namespace vc::game
