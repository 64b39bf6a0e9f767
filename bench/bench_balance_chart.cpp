// The balance picture of four worlds of four levels, each played by a human-like run (about
// 100 s, 26 purchases), a tapper (about 250 s) and an idle run that stops unfinished after
// 600 s: a sample per game second, as the autoplay writes them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "balance/ChartLayout.h"
#include "balance/ChartPainter.h"
#include "balance/RunGroups.h"
#include "platform/raster/Image.h"
#include "platform/raster/TrueTypeFont.h"

namespace {
using namespace vc::balance;

// Builds synthetic level runs and times three stages of turning them into a chart image: layout,
// painting and PNG encoding. Run makes one run by formula, without randomness, so each benchmark
// gets the same input, and FourWorlds collects 48 of them. Each benchmark does the earlier stages
// before its loop, so only its own stage is timed. All three share the fonts held by Fonts.
LevelRun Run(int world, int level, const std::string& policy, double seconds, bool finished, int purchases) {
    LevelRun run;
    run.world = world;
    run.worldName = "World " + std::to_string(world);
    run.level = level;
    run.levelIndex = level;
    run.policy = policy;
    run.finished = finished;
    run.gameSeconds = seconds;
    run.levelTotalVoxels = 60000.0;
    double money = 0.0;
    for (int t = 0; t <= static_cast<int>(seconds); ++t) {
        money += 400.0 + 10.0 * t;
        // Testing purchases first keeps the zero-purchase runs from dividing by zero. The step
        // spreads purchases over roughly the first 80% of the run: for 90 s and 26 purchases, 72 /
        // 26 gives 2, so they fall at t = 0, 2, ... 50, where the size check stops them.
        if (purchases > 0 && t % std::max(1, static_cast<int>(seconds * 0.8) / purchases) == 0 &&
            static_cast<int>(run.purchases.size()) < purchases) {
            // The type cycles through three values and the level rises after each full cycle: the
            // 26th purchase (size 25) gets type 1, level 9.
            run.purchases.push_back({t + 0.5, static_cast<UpgradeType>(run.purchases.size() % 3),
                                     static_cast<int>(run.purchases.size() / 3 + 1), money * 0.7});
            money *= 0.3;
        }
        TimelineSample sample;
        sample.t = t;
        // Taken after any purchase, so the curve drops in the same second: at t = 0, 400 becomes
        // 120.
        sample.money = money;
        sample.voxelsTaken = 60000.0 * std::min(1.0, t / seconds);
        run.timeline.push_back(sample);
    }
    return run;
}

std::vector<LevelRun> FourWorlds() {
    std::vector<LevelRun> runs;
    for (int world = 0; world < 4; ++world) {
        for (int level = 0; level < 4; ++level) {
            runs.push_back(Run(world, level, "human", 90.0 + 7.0 * level, true, 26));
            runs.push_back(Run(world, level, "tapper", 230.0 + 15.0 * level, true, 0));
            runs.push_back(Run(world, level, "idle", 600.0, false, 0));
        }
    }
    return runs;
}

const ChartFonts& Fonts() {
    // Loaded on the first call and kept for the process, so later calls cost no file read.
    static const std::unique_ptr<ChartFonts> fonts = [] {
        std::string error;
        return ChartFonts::Load(std::filesystem::path(VC_BUILD_CONTENT_DIR) / vc::raster::kGameFontFile, error);
    }();
    return *fonts;
}

void BM_LayOutFourWorlds(benchmark::State& state) {
    const std::vector<LevelRun> runs = FourWorlds();
    for (auto _ : state) {
        // Grouping and policy ordering are inside the loop, so their cost counts as layout.
        const ChartScene scene = LayoutChart(GroupRuns(runs), PolicyOrder(runs), {"Balance", "bench"}, Fonts());
        benchmark::DoNotOptimize(scene.items.data());
    }
}
BENCHMARK(BM_LayOutFourWorlds)->Unit(benchmark::kMillisecond);

void BM_PaintFourWorlds(benchmark::State& state) {
    const std::vector<LevelRun> runs = FourWorlds();
    const ChartScene scene = LayoutChart(GroupRuns(runs), PolicyOrder(runs), {"Balance", "bench"}, Fonts());
    for (auto _ : state) {
        const vc::raster::Image image = PaintChart(scene, Fonts());
        benchmark::DoNotOptimize(image.rgba.data());
    }
    // The cast comes first so that the product is computed in double.
    state.counters["pixels"] = static_cast<double>(scene.width) * scene.height;
}
BENCHMARK(BM_PaintFourWorlds)->Unit(benchmark::kMillisecond);

void BM_EncodeFourWorlds(benchmark::State& state) {
    const std::vector<LevelRun> runs = FourWorlds();
    const ChartScene scene = LayoutChart(GroupRuns(runs), PolicyOrder(runs), {"Balance", "bench"}, Fonts());
    const vc::raster::Image image = PaintChart(scene, Fonts());
    for (auto _ : state) {
        const std::vector<unsigned char> png = vc::raster::EncodePng(image);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_EncodeFourWorlds)->Unit(benchmark::kMillisecond);

}  // namespace
