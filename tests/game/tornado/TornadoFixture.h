#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/player/PlayerController.h"
#include "game/tornado/SC_FPSCounter.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/CustomButton.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Text.h"
#include "platform/voxel/ChunkColliderPhysics.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/TornadoPrefab.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::game::test {

// A short upgrade ladder for one level: prices 10, 20 and 30, rising by half each step, and
// three, two and four steps of radius, speed and income.
inline LevelBasedUpgradeConfig SmallUpgradeLadder(int gameLevel, int worldIndex) {
    LevelBasedUpgradeConfig ladder;
    ladder.gameLevel = gameLevel;
    ladder.worldIndex = worldIndex;
    ladder.increaseMultiplier = 1.5f;
    ladder.radiusBasePrice = 10.0f;
    ladder.maxRadiusUpgradesCount = 3;
    ladder.speedBasePrice = 20.0f;
    ladder.maxSpeedUpgradesCount = 2;
    ladder.incomBasePrice = 30.0f;
    ladder.maxIncomeUpgradesCount = 4;
    return ladder;
}

// A small game scene around the tornado: the managers it talks to, a voxel world on the
// game's chunk grid, and the tornado as the game builds it, standing at `TornadoAt()`.
// The game is in play (state Started) and the tornado attracting.
class TornadoTest : public ::testing::Test {
protected:
    // The game's chunk grid: corners at y = 40, 56, 72, ...
    static constexpr int kGridOriginY = 8;

    void SetUp() override {
        engine::Application::SetPersistentDataPath(folder.path());
        engine::AppPrefs::OpenAt(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        engine::Random::InitState(4321);

        game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        menu = canvas->AddComponent<MenuManager>();
        GiveMenuItsElements();
        levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        transitions = engine::GameObject::Create("Transitions")->AddComponent<LevelTransitionController>();
        upgrades = engine::GameObject::Create("UpgradeManager")->AddComponent<UpgradeManager>();
        fps = engine::GameObject::Create("FPS")->AddComponent<SC_FPSCounter>();
        engine::GameObject* holder = engine::GameObject::Create("Player");
        player = holder->AddComponent<PlayerController>();
        scenes::SetUpTornadoLayers();
        tornado = scenes::BuildTornado(holder->transform(), Content());
        holder->transform().SetPosition(TornadoAt());

        environment = engine::GameObject::Create("Voxel World")->AddComponent<voxel::VoxelEnvironment>();
        environment->chunkLayer = TornadoController::kChunkLayer;
        environment->chunkGridOriginY = kGridOriginY;
        voxel::VoxelDefinition wall;
        wall.name = "Wall";
        definition = environment->voxelDefinitions.Add(wall);
        levels->voxelEnvironment = environment;
        levels->currentLevelTotalVoxels = 1000000;

        RunFrames(1);
        game->gameState = GameState::Started;
        tornado->ResetAllTornadoStuff();
    }

    void TearDown() override {
        engineInstance.reset();
        engine::AppPrefs::Close();
    }

    virtual glm::vec3 TornadoAt() const { return glm::vec3(0.0f, 57.0f, 0.0f); }

    // The tornado's content: the game's defaults with one swirl preset of a known lifetime.
    virtual scenes::TornadoContent Content() const {
        scenes::TornadoContent content;
        scenes::SwirlPreset preset;
        preset.lifetime = 2.0f;
        content.swirlPresets.push_back(preset);
        content.staticParticleCapacity = 20000;
        content.swirlParticleCapacity = 20000;
        return content;
    }

    // A chunk at grid place (x, y, z) (corner y = 16 y + 8) holding `voxels` voxels from its
    // first collected cell on, set up for the tornado as a chunk read from a world file is.
    ChunkController* MakeChunk(int x, int y, int z, int voxels) {
        voxel::VoxelChunk* chunk = environment->GetChunk(voxel::ChunkCoord{x, y, z}, true);
        const int first = chunk->position.y <= ChunkController::kGroundChunkMaxHeight
                              ? voxel::VoxelIndexOf(0, ChunkController::GroundLayersLeftOut(0), 0)
                              : 0;
        for (int i = 0; i < voxels; ++i) {
            environment->SetVoxel(chunk, first + i, definition, voxel::Color32{200, 0, 50, 255});
        }
        environment->FlushRefreshRequests();
        engine::GameObject& object = *chunk->gameObject;
        auto* controller = object.AddComponent<ChunkController>();
        voxel::AttachChunkPhysics(object);
        controller->OnStartConfig(chunk);
        return controller;
    }

    // Puts a radius ladder of `steps` steps in force with the tornado standing at `index`,
    // without the set-up's other effects (growth, money, radius).
    void UseRadiusLadder(int steps, int index) {
        LevelBasedUpgradeConfig ladder;
        ladder.maxRadiusUpgradesCount = steps;
        ladder.radiusUpgradeIndex = index;
        upgrades->levelBasedUpgradeConfigs = {ladder};
        upgrades->SelectLadder(0, 0);
    }

    void RunFrames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) engineInstance->Frame(dt);
    }
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    engine::ParticleSystem& StillParticles() { return *tornado->staticTornadoVoxelFX; }
    engine::ParticleSystem& SwirlParticles() { return *tornado->tornadoVoxelFX; }

    // The money text and the three upgrade buttons, as a layout would make them.
    void GiveMenuItsElements() {
        hudMoney = std::make_unique<uikit::Text>("Money");
        menu->moneyTxt = hudMoney.get();
        for (UpgradeType type : {UpgradeType::Radius, UpgradeType::Speed, UpgradeType::Income}) {
            auto button = std::make_unique<CustomButton>("Upgrade");
            UpgradeButtonModel model;
            model.upgradeType = type;
            model.upgradeButton = button.get();
            model.buttonText = &button->AddChild<uikit::Text>("Price");
            model.buttonPaymentIcon = &button->AddChild<uikit::Image>("PayIcon", "cashIcon");
            model.levelText = &button->AddChild<uikit::Text>("Level");
            button->SetButtonIcon("PayIcon");
            menu->upgradeButtonModels.push_back(model);
            hudButtons.push_back(std::move(button));
        }
    }

    // Declared before the engine, so they outlive the menu that points at them.
    std::unique_ptr<uikit::Text> hudMoney;
    std::vector<std::unique_ptr<CustomButton>> hudButtons;
    vc::test::TempFolder folder;
    vc::test::LogCapture log;
    std::unique_ptr<engine::Engine> engineInstance;
    GameManager* game = nullptr;
    MenuManager* menu = nullptr;
    LevelManager* levels = nullptr;
    LevelTransitionController* transitions = nullptr;
    UpgradeManager* upgrades = nullptr;
    SC_FPSCounter* fps = nullptr;
    PlayerController* player = nullptr;
    TornadoController* tornado = nullptr;
    voxel::VoxelEnvironment* environment = nullptr;
    const voxel::VoxelDefinition* definition = nullptr;
};

}  // namespace vc::game::test
