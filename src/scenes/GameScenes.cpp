#include "scenes/GameScenes.h"

#include "game/core/GameManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/SessionManager.h"
#include "game/core/TimeController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/rewards/AdsManager.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Camera.h"
#include "scenes/WorldStartup.h"

namespace vc::scenes {
namespace {

void BuildFirstScene(engine::Scene& /*scene*/, const SceneSettings& settings) {
    auto* session = engine::GameObject::Create("SessionManager")->AddComponent<game::SessionManager>();
    session->shouldUseSDK = settings.shouldUseSDK;
    session->gameSceneIndex = kGameSceneIndex;
    engine::GameObject::Create("MoneyManager")->AddComponent<game::MoneyManager>();
}

engine::GameObject* Panel(const char* name, engine::Transform& canvas, bool active) {
    engine::GameObject* panel = engine::GameObject::Create(name, &canvas);
    panel->SetActive(active);
    return panel;
}

void BuildGameScene(engine::Scene& /*scene*/, const SceneSettings& settings) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().localPosition = {0.0f, 60.0f, -60.0f};
    cameraObject->transform().localEulerAngles = {40.0f, 0.0f, 0.0f};
    cameraObject->AddComponent<engine::Camera>();

    auto* gameManager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    gameManager->mainSceneId = kGameSceneIndex;
    gameManager->deleteData = settings.deleteData;

    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    auto* menu = canvas->AddComponent<game::MenuManager>();
    menu->menuPanel = Panel("MenuPanel", canvas->transform(), true);
    menu->gamePlayPanel = Panel("GamePlayPanel", canvas->transform(), false);
    menu->gameOverPanel = Panel("GameOverPanel", canvas->transform(), false);
    menu->gameFinishedPanel = Panel("GameFinishedPanel", canvas->transform(), false);
    menu->antiCheatPanel = Panel("AntiCheatPanel", canvas->transform(), false);
    menu->loadingPanel = Panel("LoadingPanel", canvas->transform(), true);

    engine::GameObject::Create("LevelManager")->AddComponent<game::LevelManager>();
    engine::GameObject::Create("LevelTransitionController")->AddComponent<game::LevelTransitionController>();
    engine::GameObject::Create("TimeController")->AddComponent<game::TimeController>();
    engine::GameObject::Create("Tornado")->AddComponent<game::TornadoController>();
    engine::GameObject::Create("AdsManager")->AddComponent<game::AdsManager>();
    engine::GameObject::Create("World")->AddComponent<WorldStartup>();
}

}  // namespace

void RegisterScenes(engine::SceneManager& scenes, const SceneSettings& settings) {
    scenes.Register(kFirstSceneIndex, "Start", [settings](engine::Scene& scene) { BuildFirstScene(scene, settings); });
    scenes.Register(kGameSceneIndex, "Game", [settings](engine::Scene& scene) { BuildGameScene(scene, settings); });
}

}  // namespace vc::scenes
