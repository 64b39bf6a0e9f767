// The simulated frame (the update, no drawing) of the first level of Downtown with every mover
// pool at its cap: each ordinary kind with eleven copies out, each flying kind with its whole
// pool in the air, all on their routes, the park creatures wandering and the tornado taking the
// city. Beside it the same frame with every mover switched off, so the difference is what the
// movers cost. Milliseconds per frame.
#include <benchmark/benchmark.h>

#include "StartedGame.h"
#include "game/movers/MovingObjectSpawner.h"

namespace {

using vc::game::MovingObjectModel;
using vc::game::MovingObjectSpawner;

// Releases every kind until its pool refuses: ordinary kinds stop at eleven out, flying kinds at
// the largest pool. Returns how many movers are out.
int FillEveryPool(MovingObjectSpawner& spawner) {
    std::vector<MovingObjectModel> kinds = spawner.movingObjectModel;
    kinds.insert(kinds.end(), spawner.airRushMovingObjectModels.begin(), spawner.airRushMovingObjectModels.end());
    int out = 0;
    for (const MovingObjectModel& kind : kinds) {
        for (int i = 0; i < spawner.maxObjPerType; ++i)
            spawner.SpawnMovingObj(kind, MovingObjectSpawner::kLongestWalkerChain);
        out += spawner.ActiveCount(kind.objType);
    }
    return out;
}

void BM_MoversFrame(benchmark::State& state) {
    const bool withMovers = state.range(0) != 0;
    vc::bench::StartedGame game("vc-movers-bench", 7);
    if (!game.Started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    MovingObjectSpawner* spawner = MovingObjectSpawner::Existing();
    if (spawner == nullptr) {
        state.SkipWithError("the scene has no spawner");
        return;
    }
    // The rest of the level's releases would only refill what the tornado takes.
    spawner->spawnObjDelay = 1.0e9f;
    int out = 0;
    if (withMovers) {
        out = FillEveryPool(*spawner);
    } else {
        spawner->SetOffAllMovingObjs();
    }
    // Into the level's busiest stretch: the tornado converting its first columns.
    for (int i = 0; i < 120; ++i) game.Engine().Frame(vc::bench::kFrame);
    for (auto _ : state) {
        game.Engine().Frame(vc::bench::kFrame);
        if (withMovers) {
            // Keep the pools at their cap while the tornado takes some.
            state.PauseTiming();
            if (game.Engine().GetTime().frameCount % 60 == 0) FillEveryPool(*spawner);
            state.ResumeTiming();
        }
    }
    state.counters["movers_out"] = out;
}
BENCHMARK(BM_MoversFrame)->Arg(1)->Arg(0)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
