/*
 * Checks after each frame whether the run has reached one of four moments and writes at most one
 * picture per call. AfterFrame finds the moment from the active scene, the menu's panels and the
 * game state; Take marks it as taken and writes the PNG; Missing lists the moments whose flags are
 * still unset. The loading and level-finished pictures also wait a delay in game time, counted
 * from the frame their panel was first seen.
 */
#include "app/ShotTaker.h"

#include <fmt/format.h>

#include <system_error>

#include "app/GameRunner.h"
#include "game/core/GameManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Engine.h"
#include "scenes/GameScenes.h"

namespace vc::app {
namespace {

// Long enough into loading that the bar has visibly moved.
constexpr double kLoadingShotDelay = 0.5;
constexpr float kPlayingShare = 0.5f;
// Long enough into the finished level's panel that its confetti is up in the air.
constexpr double kLevelFinishedShotDelay = 0.7;

}  // namespace

// The flag is set before any work, so a picture that fails is not tried again on the next frame;
// the caller gets false and the reason instead.
bool ShotTaker::Take(engine::Engine& engine, GameView& view, const char* name, bool& taken, std::string& error) {
    taken = true;
    std::error_code made;
    std::filesystem::create_directories(folder_, made);
    if (made) {
        error = fmt::format("the folder {} could not be made: {}", folder_.string(), made.message());
        return false;
    }
    const std::filesystem::path path = folder_ / name;
    if (!view.Screenshot(engine, path.string(), error)) return false;
    return true;
}

bool ShotTaker::AfterFrame(engine::Engine& engine, GameView& view, std::string& error) {
    const engine::Scene* scene = engine.Scenes().ActiveScene();
    // True means that nothing failed, not that a picture was taken. In other scenes there is
    // nothing to look for yet.
    if (scene == nullptr || scene->BuildIndex() != scenes::kGameSceneIndex) return true;
    const game::MenuManager* menu = game::MenuManager::Existing();
    const game::GameManager* game = game::GameManager::Existing();
    const double now = engine.GetTime().time;

    if (!loading_ && menu != nullptr && menu->loadingPanel != nullptr && menu->loadingPanel->activeSelf()) {
        // A negative time means the panel has not been seen. First seen at 2.0 s, it is pictured
        // on the first frame at or after 2.5 s; hiding the panel in between does not restart the
        // count.
        if (loadingSeenAt_ < 0.0) loadingSeenAt_ = now;
        if (now - loadingSeenAt_ >= kLoadingShotDelay) return Take(engine, view, "loading.png", loading_, error);
    }
    if (!playing_ && game != nullptr && game->gameState == game::GameState::Started) {
        const game::LevelManager* levels = game::LevelManager::Existing();
        const game::LevelTransitionController* transitions = game::LevelTransitionController::Existing();
        // While a level transition runs the picture waits, even when enough is taken, and the test
        // repeats next frame. With no controller there is nothing to wait for.
        const bool moving = transitions != nullptr && transitions->IsTransitionRunning();
        if (levels != nullptr && !moving && levels->CurrentGameProgress() >= kPlayingShare) {
            return Take(engine, view, "playing.png", playing_, error);
        }
    }
    if (!levelFinished_ && menu != nullptr && menu->cityDestroyedUI != nullptr && menu->cityDestroyedUI->activeSelf()) {
        if (levelFinishedSeenAt_ < 0.0) levelFinishedSeenAt_ = now;
        if (now - levelFinishedSeenAt_ >= kLevelFinishedShotDelay) {
            return Take(engine, view, "level-finished.png", levelFinished_, error);
        }
    }
    // No delay here: the state alone decides. A level-finished picture due on the same frame
    // returns first, which leaves this one for a later frame.
    if (!finished_ && game != nullptr && game->gameState == game::GameState::GameFinished) {
        return Take(engine, view, "finished.png", finished_, error);
    }
    return true;
}

std::string ShotTaker::Missing() const {
    std::string missing;
    for (const auto& [taken, name] :
         {std::pair{loading_, "loading.png"}, std::pair{playing_, "playing.png"},
          std::pair{levelFinished_, "level-finished.png"}, std::pair{finished_, "finished.png"}}) {
        if (taken) continue;
        if (!missing.empty()) missing += ", ";
        missing += name;
    }
    return missing;
}

}  // namespace vc::app
