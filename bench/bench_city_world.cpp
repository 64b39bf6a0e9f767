// Load and save of the cities through the game's own path: the world definitions of the city,
// the chunk set-up of every chunk read, and an atomic save; beside a plain read and a plain
// write of the same bytes in the same run. The load of every city (the four shipped and Downtown
// grown to 17, 20 and 28 chunks a side), into an empty world and over the city already loaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchCities.h"
#include "LoadedCity.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/WorldAssets.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace {

namespace fs = std::filesystem;

using vc::bench::City;

City& TheCity() {
    static City city(VC_BUILD_CONTENT_DIR, 0, true);
    return city;
}

void SetRate(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The whole file into memory, as a reference for what the disk and the copy cost.
double PlainReadSeconds(const fs::path& file) {
    const auto start = Clock::now();
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    benchmark::DoNotOptimize(bytes.data());
    return SecondsSince(start);
}

// The file read and loaded as a level does it, then the plain read of the same file, both timed
// in every iteration: `read_vs_load` is the share of the load the bytes alone would take.
void ReportLoad(benchmark::State& state, const City& city, double loadSeconds, double readSeconds) {
    SetRate(state, city.asset.bytes.size());
    state.counters["chunks"] = static_cast<double>(city.env->ChunkCount());
    state.counters["MB"] = static_cast<double>(city.asset.bytes.size()) / 1e6;
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["read_ms"] = readSeconds / iterations * 1e3;
    state.counters["read_vs_load"] = loadSeconds > 0.0 ? readSeconds / loadSeconds : 0.0;
}

bool LoadFromFile(City& city, bool firstLoad) {
    const std::optional<vc::voxel::TextAsset> asset = vc::game::LoadWorldAsset(city.world);
    return asset && city.env->Modified_LoadGameBinary(firstLoad, &*asset, false, nullptr);
}

// Into an empty world, as the game's start does; the world's set-up and tear-down are not timed.
void BM_CityLoad(benchmark::State& state, const std::string& content, int worldIndex) {
    double loadSeconds = 0.0;
    double readSeconds = 0.0;
    std::unique_ptr<City> city;
    for (auto _ : state) {
        state.PauseTiming();
        city.reset();
        city = std::make_unique<City>(content, worldIndex, false);
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!LoadFromFile(*city, true)) state.SkipWithError("load failed");
        loadSeconds += SecondsSince(start);
        state.PauseTiming();
        readSeconds += PlainReadSeconds(city->worldFile);
        state.ResumeTiming();
    }
    ReportLoad(state, *city, loadSeconds, readSeconds);
}

// Over the same city already loaded: its chunks go before the file's come in.
void BM_CityReload(benchmark::State& state, const std::string& content, int worldIndex) {
    City city(content, worldIndex, true);
    double loadSeconds = 0.0;
    double readSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!LoadFromFile(city, false)) state.SkipWithError("load failed");
        loadSeconds += SecondsSince(start);
        state.PauseTiming();
        readSeconds += PlainReadSeconds(city.worldFile);
        state.ResumeTiming();
    }
    ReportLoad(state, city, loadSeconds, readSeconds);
}

int RegisterCityLoads() {
    for (const vc::bench::BenchCity& city : vc::bench::BenchCities()) {
        benchmark::RegisterBenchmark(("BM_CityLoad/" + city.name).c_str(), BM_CityLoad, city.contentDir, city.world)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("BM_CityReload/" + city.name).c_str(), BM_CityReload, city.contentDir, city.world)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return 0;
}
const int kCityLoadsRegistered = RegisterCityLoads();

void BM_CitySave(benchmark::State& state) {
    City& city = TheCity();
    for (auto _ : state) {
        if (!city.env->_Modified_SaveGameBinary("bench_city")) state.SkipWithError("save failed");
    }
    SetRate(state, city.asset.bytes.size());
}
BENCHMARK(BM_CitySave)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a level's set-up pays to learn how much of the city is still there to take: every chunk
// of the largest city counted, with the voxel world known to the level so that voxels still in
// their dynamic form are looked up as in play.
void BM_CountVoxelsLeftInCity(benchmark::State& state) {
    City& city = TheCity();
    vc::game::LevelManager::instance()->voxelEnvironment = city.env;
    int left = 0;
    for (auto _ : state) {
        left = 0;
        for (const vc::voxel::VoxelChunk* chunk : city.env->GetChunks()) {
            left += vc::game::ChunkController::CountCollectableVoxels(*chunk, 0);
        }
        benchmark::DoNotOptimize(left);
    }
    state.counters["voxels"] = left;
}
BENCHMARK(BM_CountVoxelsLeftInCity)->Unit(benchmark::kMillisecond);

void BM_CityPlainRead(benchmark::State& state) {
    City& city = TheCity();
    const fs::path file = fs::path(VC_BUILD_CONTENT_DIR) / city.world.worldData;
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
    SetRate(state, city.asset.bytes.size());
}
BENCHMARK(BM_CityPlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CityPlainWrite(benchmark::State& state) {
    City& city = TheCity();
    const fs::path file = city.folder / "plain.bytes";
    for (auto _ : state) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(city.asset.bytes.data()),
                  static_cast<std::streamsize>(city.asset.bytes.size()));
    }
    SetRate(state, city.asset.bytes.size());
}
BENCHMARK(BM_CityPlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
