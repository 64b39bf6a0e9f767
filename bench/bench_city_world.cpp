// Load and save of the largest generated city (Downtown) through the game's own path: the
// world definitions of the city, the chunk set-up of every chunk read, and an atomic save;
// beside a plain read and a plain write of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/WorldAssets.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/GameContent.h"

namespace {

namespace fs = std::filesystem;

struct City {
    City() {
        vc::engine::Log::SetEchoToStderr(false);
        folder = fs::temp_directory_path() / "vc-city-bench";
        fs::create_directories(folder);
        vc::engine::Application::SetPersistentDataPath(folder);
        const fs::path content = VC_BUILD_CONTENT_DIR;
        vc::game::SetContentFolder(content);
        world = vc::scenes::LoadGameContent(content).worlds.at(0);
        asset = vc::game::LoadWorldAsset(world).value();
        engine = std::make_unique<vc::engine::Engine>();
        vc::engine::GameObject::Create("Tornado")->AddComponent<vc::game::TornadoController>();
        env = vc::engine::GameObject::Create("World")->AddComponent<vc::voxel::VoxelEnvironment>();
        env->enableStatusMessages = false;
        env->chunkGridOriginY = 8;
        vc::game::ApplyWorldDefinitions(*env, world);
        vc::game::InstallChunkSetUp(*env);
        if (!env->Modified_LoadGameBinary(true, &asset, false, nullptr)) throw std::runtime_error(env->LastError());
    }
    ~City() {
        engine.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    vc::game::WorldConfig world;
    vc::voxel::TextAsset asset;
    std::unique_ptr<vc::engine::Engine> engine;
    vc::voxel::VoxelEnvironment* env = nullptr;
};

City& TheCity() {
    static City city;
    return city;
}

void SetRate(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_CityLoad(benchmark::State& state) {
    City& city = TheCity();
    for (auto _ : state) {
        // A later load drops the old chunks first, as a reload of the level would.
        if (!city.env->Modified_LoadGameBinary(false, &city.asset, false, nullptr)) state.SkipWithError("load failed");
    }
    SetRate(state, city.asset.bytes.size());
    state.counters["chunks"] = city.env->ChunkCount();
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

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
