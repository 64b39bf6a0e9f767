// Cost of frame routines per tick: stepping routines that wake every frame, and scanning
// routines whose wait is not over yet. Items are routine steps (or checks) per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace {

using vc::engine::NextFrame;
using vc::engine::Routine;
using vc::engine::Scheduler;
using vc::engine::WaitForSeconds;

Routine EveryFrame(std::int64_t& steps) {
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

Routine NestedEveryFrame(std::int64_t& steps) { co_await EveryFrame(steps); }

Routine Sleeping() {
    for (;;) {
        co_await WaitForSeconds{1.0e9f};
    }
}

// Starts `count` routines made by `make` and times one tick of them all.
template <Routine (*make)(std::int64_t&)>
void StepEveryFrame(benchmark::State& state) {
    const auto count = state.range(0);
    Scheduler scheduler;
    std::int64_t steps = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        scheduler.Start(make(steps));
    }
    double time = 0.0;
    for (auto _ : state) {
        time += 1.0 / 60.0;
        scheduler.Tick(time, time);
    }
    benchmark::DoNotOptimize(steps);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_StepEveryFrame(benchmark::State& state) { StepEveryFrame<EveryFrame>(state); }
BENCHMARK(BM_StepEveryFrame)->Arg(1000);

void BM_StepNestedEveryFrame(benchmark::State& state) { StepEveryFrame<NestedEveryFrame>(state); }
BENCHMARK(BM_StepNestedEveryFrame)->Arg(1000);

void BM_ScanWaiting(benchmark::State& state) {
    const auto count = state.range(0);
    Scheduler scheduler;
    for (std::int64_t i = 0; i < count; ++i) {
        scheduler.Start(Sleeping());
    }
    double time = 0.0;
    for (auto _ : state) {
        time += 1.0 / 60.0;
        scheduler.Tick(time, time);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ScanWaiting)->Arg(1000);

// Start plus kill of one routine beside `range` sleeping ones: effects that start and stop often.
void BM_StartAndKill(benchmark::State& state) {
    Scheduler scheduler;
    std::int64_t steps = 0;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        scheduler.Start(Sleeping());
    }
    for (auto _ : state) {
        const auto handle = scheduler.Start(EveryFrame(steps), "churn");
        scheduler.Kill(handle);
    }
    benchmark::DoNotOptimize(steps);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StartAndKill)->Arg(0)->Arg(1000);

}  // namespace
