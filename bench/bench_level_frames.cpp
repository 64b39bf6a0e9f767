// The first level of each city autoplayed from start-up as `vortex --headless --autoplay --levels 1
// --world W --seed 7` plays it (the human policy), with the wall time of every simulated frame
// (the update, no drawing): the level's median, 99th percentile and worst frame, its heaviest
// second (the mean of the 60 consecutive frames that took longest together), and the worst
// frame of the transition (the finishing frame, the finished panel, continue, the next level's
// set-up). The four shipped cities, then Downtown grown to 17, 20 and 28 chunks a side.
// Figures in milliseconds, over every iteration's frames together; worst ones are the worst of all.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchCities.h"
#include "app/FrameTimes.h"
#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "platform/engine/Log.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSecondOfFrames = 60;

void BM_LevelFrames(benchmark::State& state, const std::string& contentDir, int world) {
    vc::engine::Log::SetEchoToStderr(false);
    const fs::path folder = fs::temp_directory_path() / "vc-level-frames-bench";
    std::vector<double> frames;
    double heaviestSecond = 0.0;
    double worstTransition = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder);
        vc::app::RunOptions options;
        options.headless = true;
        options.autoplay = true;
        options.levels = 1;
        options.world = world;
        options.seed = 7;
        options.dataDir = folder.string();
        options.contentDir = contentDir;
        std::FILE* out = std::tmpfile();
        state.ResumeTiming();

        vc::app::GameRunner runner(options, "", out);
        const int status = runner.Run();

        state.PauseTiming();
        std::fclose(out);
        const auto& levels = runner.PlayedLevels();
        if (status != 0 || levels.empty() || !levels.front().finished) {
            state.SkipWithError("the level was not played to its end");
            break;
        }
        const vc::app::LevelRecord& level = levels.front();
        frames.insert(frames.end(), level.frameMs.begin(), level.frameMs.end());
        heaviestSecond = std::max(heaviestSecond, vc::app::HeaviestStretch(level.frameMs, kSecondOfFrames));
        for (double ms : level.transitionFrameMs) worstTransition = std::max(worstTransition, ms);
        state.ResumeTiming();
    }
    fs::remove_all(folder);
    const vc::app::FrameTimeSummary summary = vc::app::SummarizeFrameTimes(frames);
    state.counters["median_ms"] = summary.median;
    state.counters["p99_ms"] = summary.p99;
    state.counters["worst_ms"] = summary.worst;
    state.counters["heaviest_second_ms"] = heaviestSecond;
    state.counters["transition_worst_ms"] = worstTransition;
    state.counters["frames_over_1ms"] =
        static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 1.0; })) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["frames"] = static_cast<double>(frames.size()) / static_cast<double>(state.iterations());
}

int RegisterLevelFrames() {
    for (const vc::bench::BenchCity& city : vc::bench::BenchCities()) {
        benchmark::RegisterBenchmark(("BM_LevelFrames/" + city.name).c_str(), BM_LevelFrames, city.contentDir,
                                     city.world)
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    return 0;
}
const int kLevelFramesRegistered = RegisterLevelFrames();

}  // namespace
