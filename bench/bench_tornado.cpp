// The tornado at work. One game frame of the real game at the heaviest moment of a level (the
// last radius steps' particle stream, fever on, the tornado reaching into the whole of the largest
// city), and the physics step with the tornado's trigger in cities of growing size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "StartedGame.h"
#include "game/core/GameManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/WorldAssets.h"
#include "game/player/PlayerController.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Application.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/PhysicsWorld.h"
#include "platform/engine/Random.h"
#include "platform/voxel/ChunkColliderPhysics.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/GameContent.h"
#include "scenes/GameScenes.h"
#include "scenes/TornadoPrefab.h"

namespace {

namespace fs = std::filesystem;
using vc::game::TornadoController;

using vc::bench::kFrame;

// The game as `vortex` runs it, started and pushed to its heaviest state.
struct HeavyGame {
    HeavyGame() : started("vc-tornado-bench", 99), engine(&started.Engine()) {
        tornado = engine->Scenes().FindObjectOfType<TornadoController>();
        auto* levels = engine->Scenes().FindObjectOfType<vc::game::LevelManager>();
        if (tornado == nullptr || levels == nullptr) throw std::runtime_error("the game did not start");
        // The level never ends here, so the tornado keeps reaching out through the whole city.
        levels->currentLevelTotalVoxels = 100000000;
        levels->endGamePercentage = 1.0f;
        auto* upgrades = engine->Scenes().FindObjectOfType<vc::game::UpgradeManager>();
        vc::game::LevelBasedUpgradeConfig* ladder = upgrades->GetCurrentLevelBasedUpgradeConfig();
        if (ladder == nullptr) throw std::runtime_error("the first level has no upgrade ladder");
        ladder->radiusUpgradeIndex = ladder->maxRadiusUpgradesCount - 1;
        tornado->currentMaxTornadoLevel = ladder->maxRadiusUpgradesCount;
        vc::game::UpgradeManager::OnTornadoRadiusUpgrade.Raise(ladder->radiusUpgradeIndex);
        vc::game::UpgradeManager::OnTornadoSpeedUpgrade.Raise(ladder->maxSpeedUpgradesCount);
        tornado->SetColliderSize(tornado->lastStepColliderRadius);
        engine->Scenes().FindObjectOfType<vc::game::PlayerController>()->isFeverMode = true;
        tornado->UpdateFeverTornado(true);
        // Until the swirl is full: particles live for the preset's lifetime.
        for (int i = 0; i < 60 * 4; ++i) engine->Frame(kFrame);
    }
    vc::bench::StartedGame started;
    vc::engine::Engine* engine;
    TornadoController* tornado = nullptr;
};

void BM_GameFrameAtTheHeaviest(benchmark::State& state) {
    HeavyGame game;
    double worst = 0.0;
    int overBudget = 0;
    int mostSwirling = 0;
    int mostStill = 0;
    std::size_t mostRoutines = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game.engine->Frame(kFrame);
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        worst = std::max(worst, took.count());
        if (took.count() > 1000.0) ++overBudget;
        mostSwirling = std::max(mostSwirling, game.tornado->tornadoVoxelFX->particleCount());
        mostStill = std::max(mostStill, game.tornado->staticTornadoVoxelFX->particleCount());
        mostRoutines = std::max(mostRoutines, game.engine->Routines().RunningCount());
    }
    state.counters["worst_us"] = worst;
    state.counters["frames_over_1ms"] = overBudget;
    state.counters["swirling"] = mostSwirling;
    state.counters["still"] = mostStill;
    state.counters["routines"] = static_cast<double>(mostRoutines);
}
// Ten seconds of play at the heaviest.
BENCHMARK(BM_GameFrameAtTheHeaviest)->Iterations(600)->Unit(benchmark::kMicrosecond);

// A city of `side` x `side` columns, three chunks high, every chunk a still trigger as the
// game's chunks are, and the tornado's trigger in the middle.
struct PhysicsCity {
    explicit PhysicsCity(int side) {
        vc::engine::Log::SetEchoToStderr(false);
        engine = std::make_unique<vc::engine::Engine>();
        vc::scenes::SetUpTornadoLayers();
        env = vc::engine::GameObject::Create("World")->AddComponent<vc::voxel::VoxelEnvironment>();
        env->chunkLayer = TornadoController::kChunkLayer;
        env->chunkGridOriginY = 8;
        vc::voxel::VoxelDefinition wall;
        wall.name = "Wall";
        const vc::voxel::VoxelDefinition* definition = env->voxelDefinitions.Add(wall);
        for (int x = 0; x < side; ++x) {
            for (int z = 0; z < side; ++z) {
                for (int y = 3; y < 6; ++y) {
                    vc::voxel::VoxelChunk* chunk = env->GetChunk(vc::voxel::ChunkCoord{x, y, z}, true);
                    for (int i = 0; i < 256; ++i) env->SetVoxel(chunk, i * 7, definition, vc::voxel::Color32{});
                    auto* physics = vc::voxel::AttachChunkPhysics(*chunk->gameObject);
                    physics->source->isTrigger = true;
                }
            }
        }
        env->FlushRefreshRequests();
        vc::engine::GameObject* tornado = vc::engine::GameObject::Create("Tornado");
        tornado->SetLayer(vc::scenes::kTornadoLayer);
        auto* capsule = tornado->AddComponent<vc::engine::CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->radius = vc::scenes::TornadoContent{}.lastStepColliderRadius;
        capsule->height = 80.0f;
        capsule->center = {0.0f, 40.0f, 0.0f};
        const float middle = static_cast<float>(side) * 8.0f;
        tornado->transform().localPosition = {middle, 57.0f, middle};
        world = vc::engine::PhysicsWorld::CurrentShared();
        world->Step();
    }
    std::unique_ptr<vc::engine::Engine> engine;
    vc::voxel::VoxelEnvironment* env = nullptr;
    std::shared_ptr<vc::engine::PhysicsWorld> world;
};

void BM_PhysicsStepByCitySize(benchmark::State& state) {
    PhysicsCity city(static_cast<int>(state.range(0)));
    city.world->ResetStats();
    for (auto _ : state) city.world->Step();
    state.counters["chunks"] = city.env->ChunkCount();
    state.counters["contacts_per_step"] =
        static_cast<double>(city.world->GetStats().contactsReported) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStepByCitySize)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
