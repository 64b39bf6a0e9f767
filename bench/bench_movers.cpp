// The simulated frame (the update, no drawing) at the heaviest moment of Downtown's first level
// (the last radius steps' particle stream, fever on, the tornado reaching into the whole city, as
// bench_tornado sets it up) with every mover pool at its cap: each ordinary kind with eleven copies
// out, each flying kind with its whole pool in the air, all on their routes, the park creatures
// wandering. Beside it the same frame with every mover switched off, so the difference is what
// the movers cost. Microseconds per frame; only the frame is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "StartedGame.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/movers/MovingObjectSpawner.h"
#include "game/player/PlayerController.h"
#include "game/tornado/TornadoController.h"

namespace {

using vc::bench::kFrame;
using vc::game::MovingObjectModel;
using vc::game::MovingObjectSpawner;

// Releases every kind until its pool refuses: ordinary kinds stop at eleven out, flying kinds at
// the largest pool. Returns how many movers are out.
int FillEveryPool(MovingObjectSpawner& spawner) {
    std::vector<MovingObjectModel> kinds = spawner.movingObjectModel;
    kinds.insert(kinds.end(), spawner.airRushMovingObjectModels.begin(), spawner.airRushMovingObjectModels.end());
    int out = 0;
    for (const MovingObjectModel& kind : kinds) {
        // A walker brings no chain here: the pools are filled at once.
        for (int i = 0; i < spawner.maxObjPerType; ++i) {
            spawner.SpawnMovingObj(kind, MovingObjectSpawner::kLongestWalkerChain);
        }
        out += spawner.ActiveCount(kind.objType);
    }
    return out;
}

// The started game pushed to the level's heaviest moment (as bench_tornado does).
void MakeHeavy(vc::engine::Engine& engine) {
    auto* tornado = engine.Scenes().FindObjectOfType<vc::game::TornadoController>();
    auto* levels = engine.Scenes().FindObjectOfType<vc::game::LevelManager>();
    auto* upgrades = engine.Scenes().FindObjectOfType<vc::game::UpgradeManager>();
    if (tornado == nullptr || levels == nullptr || upgrades == nullptr) throw std::runtime_error("no game");
    levels->currentLevelTotalVoxels = 100000000;
    levels->endGamePercentage = 1.0f;
    vc::game::LevelBasedUpgradeConfig* ladder = upgrades->GetCurrentLevelBasedUpgradeConfig();
    if (ladder == nullptr) throw std::runtime_error("the first level has no upgrade ladder");
    ladder->radiusUpgradeIndex = ladder->maxRadiusUpgradesCount - 1;
    tornado->currentMaxTornadoLevel = ladder->maxRadiusUpgradesCount;
    vc::game::UpgradeManager::OnTornadoRadiusUpgrade.Raise(ladder->radiusUpgradeIndex);
    vc::game::UpgradeManager::OnTornadoSpeedUpgrade.Raise(ladder->maxSpeedUpgradesCount);
    tornado->SetColliderSize(tornado->lastStepColliderRadius);
    engine.Scenes().FindObjectOfType<vc::game::PlayerController>()->isFeverMode = true;
    tornado->UpdateFeverTornado(true);
}

void BM_MoversFrameAtTheHeaviest(benchmark::State& state) {
    const bool withMovers = state.range(0) != 0;
    vc::bench::StartedGame game("vc-movers-bench", 99);
    MovingObjectSpawner* spawner = MovingObjectSpawner::Existing();
    if (!game.Started() || spawner == nullptr) {
        state.SkipWithError("the game did not start with its movers");
        return;
    }
    vc::engine::Engine& engine = game.Engine();
    MakeHeavy(engine);
    // Releases come only from the pools' filling.
    spawner->spawnObjDelay = 1.0e9f;
    int out = 0;
    if (withMovers) {
        out = FillEveryPool(*spawner);
    } else {
        spawner->SetOffAllMovingObjs();
    }
    // Until the swirl is full: particles live for the preset's lifetime.
    for (int i = 0; i < 60 * 4; ++i) engine.Frame(kFrame);
    double worst = 0.0;
    int overBudget = 0;
    int frame = 0;
    for (auto _ : state) {
        // What the tornado took comes back now and then, untimed, so the pools stay at their cap.
        if (withMovers && ++frame % 60 == 0) FillEveryPool(*spawner);
        const auto start = std::chrono::steady_clock::now();
        engine.Frame(kFrame);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        worst = std::max(worst, took.count() * 1.0e6);
        if (took.count() > 0.001) ++overBudget;
    }
    state.counters["movers_out"] = out;
    state.counters["worst_us"] = worst;
    state.counters["frames_over_1ms"] = overBudget;
}
// Ten seconds of play at the heaviest, with the movers (1) and without (0).
BENCHMARK(BM_MoversFrameAtTheHeaviest)->Arg(1)->Arg(0)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
