#include "game/levels/LevelTransitionController.h"

#include <algorithm>
#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "game/core/GameManager.h"
#include "game/levels/InPlaceObjs.h"
#include "game/levels/LevelManager.h"
#include "game/player/CameraController.h"
#include "game/rewards/AdsManager.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Time.h"

namespace vc::game {

const LevelTranstionConfig* LevelTransitionController::FindConfig(int level, int worldIndex) const {
    for (const LevelTranstionConfig& config : levelTranstionConfigs) {
        if (config.level == level && config.worldIndex == worldIndex) return &config;
    }
    return nullptr;
}

engine::Transform* LevelTransitionController::PlayerHolder() const {
    engine::Transform& tornado = TornadoController::instance()->transform();
    return tornado.Parent() != nullptr ? tornado.Parent() : &tornado;
}

void LevelTransitionController::LoadWithoutTransition(int worldIndex, int targetLevel, bool /*fromSavedData*/) {
    const LevelTranstionConfig* config = FindConfig(targetLevel, worldIndex);
    if (config == nullptr) {
        engine::Log::Error(fmt::format("No level record for level {} of world {}; the level stays unplaced",
                                       targetLevel, worldIndex));
        return;
    }
    currLevelConfig = *config;
    CameraController* camera = CameraController::instance();
    camera->ChangePosition(config->startCamPos);
    camera->SetMaxYPos(config->maxCameraYPos);
    PlayerHolder()->SetPosition(config->tornadoPosition);
    TornadoController::instance()->transform().localScale = glm::vec3(config->tornadoScale);
    if (ResetAll.HasHandlers()) ResetAll.Raise();
}

void LevelTransitionController::FinishedWorldLoading() {
    LevelManager::instance()->ResetAll(currLevelConfig, false);
    MenuManager::instance()->ToggleLoadingBar(false, 1.0f);
}

void LevelTransitionController::StartTransition(int currentWorldIndex, int targetWorldIndex, int levelIndex,
                                                int targetLevel) {
    TornadoController::instance()->AttractingStatus(false);
    const LevelTranstionConfig* current = FindConfig(levelIndex, currentWorldIndex);
    const LevelTranstionConfig* target = FindConfig(targetLevel, targetWorldIndex);
    if (current == nullptr || target == nullptr) {
        engine::Log::Error(fmt::format("No level record for the transition from level {} to level {} of world {}",
                                       levelIndex, targetLevel, targetWorldIndex));
        return;
    }
    currLevelConfig = *target;
    InPlaceObjs::instance()->AllOff();
    engine::Engine::Current().Routines().Kill(transitionHandle_);
    transitionHandle_ = StartCoroutine(LevelTransition(*current, *target));
}

engine::Routine LevelTransitionController::LevelTransition(LevelTranstionConfig current,
                                                           LevelTranstionConfig target) {
    engine::Transform* holder = PlayerHolder();
    engine::Transform& tornado = TornadoController::instance()->transform();
    const glm::vec3 start = current.tornadoPosition;
    const glm::vec3 end = target.tornadoPosition;
    const glm::vec3 startScale = tornado.localScale;
    const glm::vec3 startLocal = tornado.localPosition;
    const glm::vec3 targetScale(target.tornadoScale);
    float t = 0.0f;
    while (t < 1.0f) {
        // The transition stands still while an advert shows.
        if (GameManager::instance()->gameState != GameState::ShowingAD) {
            t += engine::Time::deltaTime() * levelTransitionSpeed;
            const float s = std::clamp(t, 0.0f, 1.0f);
            tornado.localScale = glm::mix(startScale, targetScale, s);
            holder->SetPosition(glm::mix(start, end, s));
            if (holder != &tornado) tornado.localPosition = glm::mix(startLocal, glm::vec3(0.0f), s);
        }
        co_await engine::NextFrame{};
    }
    ResetStats(target);
    AdsManager::instance()->showAdState = true;
    GameManager::instance()->LevelSegmentStarted();
}

void LevelTransitionController::ResetStats(const LevelTranstionConfig& target) {
    if (ResetAll.HasHandlers()) ResetAll.Raise();
    LevelManager::instance()->ResetAll(target, true);
}

bool LevelTransitionController::IsTransitionRunning() const {
    return engine::Engine::Current().Routines().IsRunning(transitionHandle_);
}

}  // namespace vc::game
