#include "scenes/GameScenes.h"

#include "game/core/GameManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/SessionManager.h"
#include "game/core/TimeController.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/InPlaceObjs.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/levels/SolarSystemManager.h"
#include "game/missions/AchievementController.h"
#include "game/missions/AchievementManager.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "game/rewards/AdsManager.h"
#include "game/rewards/RewardAdsController.h"
#include "game/rewards/RewardOptionButtonController.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/tornado/SC_FPSCounter.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/Billboard.h"
#include "game/ui/CoinTextController.h"
#include "game/ui/EffectsManager.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/TextMesh.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/EffectPrefabs.h"
#include "scenes/HudLayout.h"
#include "scenes/MoverScene.h"
#include "scenes/TornadoPrefab.h"

namespace vc::scenes {
namespace {

void BuildFirstScene(engine::Scene& /*scene*/, const SceneSettings& settings) {
    auto* session = engine::GameObject::Create("SessionManager")->AddComponent<game::SessionManager>();
    session->shouldUseSDK = settings.shouldUseSDK;
    session->gameSceneIndex = kGameSceneIndex;
    engine::GameObject::Create("MoneyManager")->AddComponent<game::MoneyManager>();
}

// The coin that rises from the tornado with one voxel's income on it.
engine::Prefab CoinEffect(const CoinSettings& settings) {
    return engine::Prefab{"Coin", [settings](engine::GameObject& coin) {
                              engine::GameObject* text = engine::GameObject::Create("Coin Text", &coin.transform());
                              auto* mesh = text->AddComponent<engine::TextMesh>();
                              mesh->color = settings.color;
                              mesh->fontSize = settings.fontSize;
                              text->AddComponent<game::CoinTextController>()->tmp = mesh;
                              text->AddComponent<game::Billboard>();
                          }};
}

void BuildEffects(const CoinSettings& coinSettings) {
    auto* effects = engine::GameObject::Create("EffectsManager")->AddComponent<game::EffectsManager>();
    // A busy tornado shows the most coins at once; making them all while the city loads keeps
    // that first busy moment from building fifty objects in one frame.
    effects->effectPerType = effects->maxEffectsPerType;
    game::EffectModel coin;
    coin.effectType = game::EffectType::Coin;
    coin.prefab = CoinEffect(coinSettings);
    effects->effectModels.push_back(coin);
    game::EffectModel confetti;
    confetti.effectType = game::EffectType::Confetti;
    confetti.prefab = ConfettiEffect();
    effects->effectModels.push_back(confetti);
    game::CoinTextController::currentIncome = [] {
        const game::TornadoController* tornado = game::TornadoController::Existing();
        return tornado != nullptr ? tornado->GetCurrentIncomeValue() : 0.0f;
    };
}

// One ground surface per city, whose texture offset moves from level to level, and the strip
// of planets, one per world, that slides to the world in play.
void BuildWorldSurfaces(const GameContent& content) {
    auto* planets = engine::GameObject::Create("Solar System")->AddComponent<game::SolarSystemManager>();
    for (std::size_t i = 0; i < content.worlds.size(); ++i) {
        const game::WorldConfig& world = content.worlds[i];
        std::string ground;
        for (const game::LevelTranstionConfig& level : content.transitions) {
            if (level.worldIndex == static_cast<int>(i)) ground = level.worldTextureRenderer;
        }
        if (!ground.empty()) {
            engine::GameObject* surface = engine::GameObject::Create(ground);
            auto* renderer = surface->AddComponent<engine::MeshRenderer>();
            renderer->meshName = "ground_plane";
            renderer->material().name = ground;
            surface->SetActive(false);
        }
        engine::GameObject* planet = engine::GameObject::Create("Planet " + world.name, &planets->transform());
        planet->transform().localPosition = glm::vec3(0.0f, 0.0f, planets->planetSpacing * static_cast<float>(i));
        planets->planets.emplace_back(planet);
        engine::GameObject* planetGround =
            engine::GameObject::Create("Planet Ground " + world.name, &planet->transform());
        planetGround->SetActive(i == 0);
        planets->planetGrounds.emplace_back(planetGround);
    }
}

// The achievements and the timed missions, and the controller the game reports progress to.
void BuildMissions(const MissionContent& content, std::optional<std::uint32_t> seed) {
    engine::GameObject* holder = engine::GameObject::Create("Achievements");
    auto* manager = holder->AddComponent<game::AchievementManager>();
    manager->status = content.status;
    manager->achivementConfigurations = content.achievements;
    manager->missionsConfigurations = content.missions;
    manager->amountOfMissions = content.amountOfMissions;
    manager->missionTimeInerval = content.missionTimeInerval;
    manager->adTimeBonus = content.adTimeBonus;
    // The seed also starts the game's own random source; a stream of their own keeps the sets
    // from following its numbers.
    if (seed) manager->drawSeed = *seed ^ 0x6d697373u;
    holder->AddComponent<game::AchievementController>();
}

// The boosts' strength and length on the player.
void SetUpBoosts(const BoostContent& boosts, game::PlayerController& player) {
    player.scaleBoost = boosts.scaleBoost;
    player.scaleBoostTime = boosts.scaleBoostTime;
    player.scaleTransitionSpeed = boosts.scaleTransitionSpeed;
    player.speedBoost = boosts.speedBoost;
    player.speedBoostTime = boosts.speedBoostTime;
    player.earningsBoost = boosts.earningsBoost;
    player.earningsBoostTime = boosts.earningsBoostTime;
    player.autoClickerTime = boosts.autoClickerTime;
    player.timeBettwenClick = boosts.timeBettwenClick;
}

// The offers made during play, one option button each under the canvas (the layout gives the
// buttons their elements; a missing element is skipped), and the advert pacing.
void BuildRewards(const RewardContent& content, std::optional<std::uint32_t> seed, engine::GameObject& canvas,
                  game::AdsManager& ads) {
    auto* rewards = engine::GameObject::Create("RewardAdsController")->AddComponent<game::RewardAdsController>();
    ads.rewardAdsController = rewards;
    ads.canShowAds = content.canShowAds;
    ads.adInterstitialTime = content.adInterstitialTime;

    auto* options = engine::GameObject::Create("RewardOptionsManager")->AddComponent<game::RewardOptionsManager>();
    options->useRewardOptions = content.useRewardOptions;
    options->rewardActivationInterval = content.rewardActivationInterval;
    options->rewardCoolDownInterval = content.rewardCoolDownInterval;
    options->maxRewardsActive = content.maxRewardsActive;
    // A stream of their own, as the missions have, keeps the offers from following the game's
    // own random numbers.
    if (seed) options->drawSeed = *seed ^ 0x72657764u;
    for (const RewardOptionContent& option : content.options) {
        const std::string name = "Reward Option " + std::string(game::RewardOptionsTypeName(option.type));
        auto* button =
            engine::GameObject::Create(name, &canvas.transform())->AddComponent<game::RewardOptionButtonController>();
        button->hasTimer = option.hasTimer;
        options->rewardOptionButtonModels.push_back({option.type, option.panelType, button, false});
    }
}

void BuildGameScene(engine::Scene& /*scene*/, const SceneSettings& settings) {
    // Without content (some tests build the scene bare) the tuning keeps its defaults.
    static const GameContent kNoContent;
    const GameContent& tuning = settings.content ? *settings.content : kNoContent;
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    // The rig is made where the first level's camera starts: the height it is made at is the
    // height its orbit keeps until a level transition gives it the level's own.
    const CameraContent& cameraContent = tuning.camera;
    cameraObject->transform().localPosition =
        settings.content && !settings.content->transitions.empty()
            ? settings.content->transitions.front().startCamPos
            : glm::vec3(0.0f, cameraContent.startHeight, -cameraContent.startDistance);
    cameraObject->transform().localEulerAngles = {cameraContent.startPitch, 0.0f, 0.0f};
    auto* lens = cameraObject->AddComponent<engine::Camera>();
    auto* cameraController = cameraObject->AddComponent<game::CameraController>();

    auto* gameManager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    gameManager->mainSceneId = kGameSceneIndex;
    gameManager->deleteData = settings.deleteData;

    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    auto* menu = canvas->AddComponent<game::MenuManager>();
    // Before the interface, which hands the option buttons and the advert notices their elements.
    auto* ads = engine::GameObject::Create("AdsManager")->AddComponent<game::AdsManager>();
    if (settings.content) BuildRewards(settings.content->rewards, settings.randomSeed, *canvas, *ads);
    if (settings.content && settings.content->hud) BuildHud(settings.content->hud->Root(), *canvas, *menu);

    auto* levels = engine::GameObject::Create("LevelManager")->AddComponent<game::LevelManager>();
    levels->overRideWorldIndex = settings.overRideWorldIndex;
    levels->overRideLevelIndex = settings.overRideLevelIndex;
    auto* transitions =
        engine::GameObject::Create("LevelTransitionController")->AddComponent<game::LevelTransitionController>();
    auto* placed = engine::GameObject::Create("InPlaceObjs")->AddComponent<game::InPlaceObjs>();
    engine::GameObject::Create("TimeController")->AddComponent<game::TimeController>();
    engine::GameObject::Create("FPS Counter")->AddComponent<game::SC_FPSCounter>();
    // The holder is what the level transitions move and the growth boost scales; the player
    // inside it grows with the taps.
    engine::GameObject* playerHolder = engine::GameObject::Create("Player Holder");
    engine::GameObject* player = engine::GameObject::Create("Player", &playerHolder->transform());
    auto* playerController = player->AddComponent<game::PlayerController>();
    SetUpTornadoLayers();
    game::TornadoController* tornado =
        BuildTornado(player->transform(), settings.content ? settings.content->tornado : TornadoContent{});
    playerController->cam = cameraObject->GetComponent<engine::Camera>();
    playerController->rotateAroundTranform = &tornado->gameObject();
    playerController->getMoneyFromTap = tuning.player.getMoneyFromTap;
    AttachTapHint(*canvas, *playerController);
    playerController->rotationSpeed = tuning.player.rotationSpeed;
    SetUpCamera(cameraContent, *lens, *cameraController, AddCameraTarget(cameraContent, *tornado));
    auto* upgrades = engine::GameObject::Create("UpgradeManager")->AddComponent<game::UpgradeManager>();
    BuildEffects(tuning.coin);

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
    BuildMovers(content);
    upgrades->levelBasedUpgradeConfigs = content.upgrades;
    upgrades->useAdUpgrades = content.useAdUpgrades;
    BuildWorldSurfaces(content);
    BuildMissions(content.missions, settings.randomSeed);
    SetUpBoosts(content.rewards.boosts, *playerController);
    if (!content.transitions.empty()) {
        // The tornado stands on the street; the camera's lift is counted from there.
        cameraController->groundLevel = content.transitions.front().tornadoPosition.y;
    }

    if (content.hud) {
        AttachRewardHud(content.hud->Root(), *canvas, *menu, *game::RewardOptionsManager::instance(),
                        *game::AdsManager::instance(), settings.randomSeed);
    }

    // The voxel world comes last, so every manager has run its Start when it calls the level in.
    auto* environment = engine::GameObject::Create("Voxel World")->AddComponent<voxel::VoxelEnvironment>();
    environment->initialWaitTime = content.levels.initialWaitTime;
    environment->chunkLayer = content.grid.chunkLayer;
    environment->chunkGridOriginY = content.grid.chunkGridOriginY;
    environment->refreshBudgetSeconds = content.levels.refreshBudgetSeconds;
    environment->cameraMain = cameraObject;
    // The world's saved pose is where the levels placed the player: its holder's.
    environment->characterController = playerHolder;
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
