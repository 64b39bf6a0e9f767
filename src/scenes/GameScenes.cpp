#include "scenes/GameScenes.h"

#include "game/core/GameManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/SessionManager.h"
#include "game/core/TimeController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/rewards/AdsManager.h"
#include "game/tornado/SC_FPSCounter.h"
#include "game/tornado/TornadoController.h"
#include "game/player/PlayerController.h"
#include "scenes/TornadoPrefab.h"
#include "game/ui/Billboard.h"
#include "game/ui/CoinTextController.h"
#include "game/ui/EffectsManager.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/TextMesh.h"
#include "platform/engine/Camera.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/InPlaceObjs.h"
#include "game/player/CameraController.h"
#include "platform/voxel/VoxelEnvironment.h"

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

// The coin that rises from the tornado with one voxel's income on it.
engine::Prefab CoinEffect() {
    return engine::Prefab{"Coin", [](engine::GameObject& coin) {
                              engine::GameObject* text = engine::GameObject::Create("Coin Text", &coin.transform());
                              auto* mesh = text->AddComponent<engine::TextMesh>();
                              mesh->color = glm::vec4(1.0f, 0.86f, 0.2f, 1.0f);
                              mesh->fontSize = 6.0f;
                              text->AddComponent<game::CoinTextController>()->tmp = mesh;
                              text->AddComponent<game::Billboard>();
                          }};
}

void BuildEffects() {
    auto* effects = engine::GameObject::Create("EffectsManager")->AddComponent<game::EffectsManager>();
    // A busy tornado shows the most coins at once; making them all while the city loads keeps
    // that first busy moment from building fifty objects in one frame.
    effects->effectPerType = effects->maxEffectsPerType;
    game::EffectModel coin;
    coin.effectType = game::EffectType::Coin;
    coin.prefab = CoinEffect();
    effects->effectModels.push_back(coin);
    game::CoinTextController::currentIncome = [] {
        const game::TornadoController* tornado = game::TornadoController::Existing();
        return tornado != nullptr ? tornado->GetCurrentIncomeValue() : 0.0f;
    };
}

void BuildGameScene(engine::Scene& /*scene*/, const SceneSettings& settings) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().localPosition = {0.0f, 60.0f, -60.0f};
    cameraObject->transform().localEulerAngles = {40.0f, 0.0f, 0.0f};
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->AddComponent<game::CameraController>();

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

    auto* levels = engine::GameObject::Create("LevelManager")->AddComponent<game::LevelManager>();
    auto* transitions =
        engine::GameObject::Create("LevelTransitionController")->AddComponent<game::LevelTransitionController>();
    auto* placed = engine::GameObject::Create("InPlaceObjs")->AddComponent<game::InPlaceObjs>();
    engine::GameObject::Create("TimeController")->AddComponent<game::TimeController>();
    engine::GameObject::Create("FPS Counter")->AddComponent<game::SC_FPSCounter>();
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->AddComponent<game::PlayerController>();
    SetUpTornadoLayers();
    BuildTornado(player->transform(), settings.content ? settings.content->tornado : TornadoContent{});
    engine::GameObject::Create("UpgradeManager")->AddComponent<game::UpgradeManager>();
    BuildEffects();
    engine::GameObject::Create("AdsManager")->AddComponent<game::AdsManager>();

    if (!settings.content) return;
    const GameContent& content = *settings.content;
    levels->worldConfigs = content.worlds;
    levels->endGamePercentage = content.levels.endGamePercentage;
    levels->minVisibleChunkDistanceAndroid = content.levels.minVisibleChunkDistance;
    levels->maxVisibleChunkDistanceAndroid = content.levels.maxVisibleChunkDistance;
    levels->minFogDistanceAndroid = content.levels.minFogDistance;
    levels->maxFogDistanceAndroid = content.levels.maxFogDistance;
    transitions->levelTranstionConfigs = content.transitions;
    transitions->levelTransitionSpeed = content.levels.levelTransitionSpeed;
    placed->inPlaceObjects = content.placedObjects;

    // The voxel world comes last, so every manager has run its Start when it calls the level in.
    auto* environment = engine::GameObject::Create("Voxel World")->AddComponent<voxel::VoxelEnvironment>();
    environment->initialWaitTime = content.levels.initialWaitTime;
    environment->chunkLayer = 12;
    // The cities stand on a grid raised by 8: deep ground below 50, street level at 56, buildings above.
    environment->chunkGridOriginY = 8;
    // Meshes beside a taken chunk may catch up over a few frames; a frame stays smooth.
    environment->refreshBudgetSeconds = 0.0006f;
    environment->cameraMain = cameraObject;
    environment->characterController = player;
    environment->onWorldInitialised = [] { game::LevelManager::instance()->LoadLevel(); };
    environment->onInitialWaitEnded = [] { game::LevelTransitionController::instance()->FinishedWorldLoading(); };
    game::InstallChunkSetUp(*environment);
    levels->voxelEnvironment = environment;
}

}  // namespace

void RegisterScenes(engine::SceneManager& scenes, const SceneSettings& settings) {
    scenes.Register(kFirstSceneIndex, "Start", [settings](engine::Scene& scene) { BuildFirstScene(scene, settings); });
    scenes.Register(kGameSceneIndex, "Game", [settings](engine::Scene& scene) { BuildGameScene(scene, settings); });
}

}  // namespace vc::scenes
