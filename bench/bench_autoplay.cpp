// A headless run of world 0's first level under autoplay, start-up included, as `vortex
// --headless --autoplay --levels 1` runs it. Reported as game seconds simulated per wall-clock
// second (higher is better).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Autoplay.h"
#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "platform/engine/Log.h"

namespace {

namespace fs = std::filesystem;

void BM_AutoplayFirstLevel(benchmark::State& state) {
    vc::engine::Log::SetEchoToStderr(false);
    const fs::path folder = fs::temp_directory_path() / "vc-autoplay-bench";
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied before each run, so saves from one iteration cannot change the next.
        fs::remove_all(folder);
        fs::create_directories(folder);
        vc::app::RunOptions options;
        options.headless = true;
        options.autoplay = true;
        options.levels = 1;
        options.seed = 7;
        options.dataDir = folder.string();
        options.contentDir = VC_BUILD_CONTENT_DIR;
        options.reportPath = (folder / "report.json").string();
        std::FILE* out = std::tmpfile();
        state.ResumeTiming();

        // The wall time is summed by hand because the game_s_per_wall_s counter needs it as a
        // number; it spans the runner's construction and its run.
        const auto start = std::chrono::steady_clock::now();
        const int status = vc::app::GameRunner(options, "", out).Run();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        if (status != 0) {
            // The break jumps past the usual fclose below, so the file is closed here.
            std::fclose(out);
            state.SkipWithError("the run failed");
            break;
        }
        // The whole run's game time: start-up, the level and its transition.
        std::rewind(out);
        char line[512];
        while (std::fgets(line, sizeof line, out) != nullptr) {
            double seconds = 0.0;
            int frames = 0;
            // A result of 2 means both numbers were read, which passes over the report's other
            // lines. "quit after 1200 frames, 20.0 s of game time" adds 20.0.
            if (std::sscanf(line, "quit after %d frames, %lf s of game time", &frames, &seconds) == 2) {
                gameSeconds += seconds;
            }
        }
        std::fclose(out);
        state.ResumeTiming();
    }
    fs::remove_all(folder);
    // Three runs of 60 game seconds at 2 wall seconds each give 180 / 6 = 30 here, and 180 / 3 =
    // 60 for game_s.
    state.counters["game_s_per_wall_s"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
}
// The count is fixed at three, since each iteration is a whole game run and the library would
// otherwise choose the number itself.
BENCHMARK(BM_AutoplayFirstLevel)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
