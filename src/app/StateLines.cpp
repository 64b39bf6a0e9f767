#include "app/StateLines.h"

#include <fmt/format.h>

#include "app/Autoplay.h"
#include "game/core/GameManager.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Engine.h"

namespace vc::app {
namespace {

// The state of the game scene's manager as a number, -1 while there is none; read without
// creating a manager.
int CurrentGameState() {
    if (auto* manager = game::GameManager::Existing()) {
        return static_cast<int>(manager->gameState);
    }
    return -1;
}

}  // namespace

StateLines::StateLines(std::FILE* out, engine::Engine& engine)
    : out_(out), lastSceneIndex_(engine.Scenes().ActiveScene()->BuildIndex()) {
    fmt::print(out_, "scene: {} ({})\n", engine.Scenes().ActiveScene()->Name(), lastSceneIndex_);
}

void StateLines::AfterFrame(engine::Engine& engine, int framesPlayed) {
    engine::Scene* active = engine.Scenes().ActiveScene();
    if (active->BuildIndex() != lastSceneIndex_) {
        lastSceneIndex_ = active->BuildIndex();
        fmt::print(out_, "scene: {} ({}) at frame {}\n", active->Name(), lastSceneIndex_, framesPlayed);
        lastState_ = -1;
    }
    const int state = CurrentGameState();
    if (state < 0 || state == lastState_) return;
    fmt::print(out_, "state: {} at {:.2f} s\n", game::ToString(static_cast<game::GameState>(state)),
               engine.GetTime().time);
    lastState_ = state;
    if (static_cast<game::GameState>(state) == game::GameState::Started && !levelPrinted_) {
        levelPrinted_ = true;
        PrintLevel();
    }
}

void StateLines::PrintLevel() const {
    const auto* levels = game::LevelManager::Existing();
    if (levels == nullptr) return;
    // Taken, standing and on their way always add up to the level's start total, whichever
    // save the level was loaded from.
    const auto* tornado = game::TornadoController::Existing();
    fmt::print(
        out_, "level: {} (world {}), level {} at position {}: {} voxels, {} taken, {} standing, {} on their way{}\n",
        levels->currentWorld.name, levels->worldIndex, levels->currentLevel, levels->levelIndex,
        levels->currentLevelTotalVoxels, levels->voxelsTaken, VoxelsLeftInCity(*levels),
        tornado != nullptr ? tornado->GetAllVoxelParticles() : 0, levels->didLoadFromSavedData ? " (saved world)" : "");
}

}  // namespace vc::app
