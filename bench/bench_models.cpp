// The movers' voxel models from the build tree's content: what reading them costs at start and
// what a pool pays to make a copy.
// - ReadBusFile: the largest model's .vox bytes into a model (the reader's checks included).
// - MergeBusIntoBoxes: the same model's voxels into the boxes the game draws.
// - LoadModelLibrary: the index and every model file into prefabs, as the game content loads.
// - InstantiateBus: one copy of the largest prefab, its boxes and collider made and destroyed.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/voxel/VoxBoxes.h"
#include "platform/voxel/VoxFile.h"
#include "scenes/ModelLibrary.h"

namespace {

const std::filesystem::path kModels = std::filesystem::path(VC_BUILD_CONTENT_DIR) / "models";

std::vector<unsigned char> BusBytes() { return vc::engine::ReadWholeFile(kModels / "bus_1.vox").bytes; }

void ReadBusFile(benchmark::State& state) {
    const std::vector<unsigned char> bytes = BusBytes();
    vc::voxel::VoxModel model;
    std::string error;
    for (auto _ : state) {
        if (!vc::voxel::ReadVoxFile(bytes, model, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(model.voxels.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(ReadBusFile);

void MergeBusIntoBoxes(benchmark::State& state) {
    vc::voxel::VoxModel model;
    std::string error;
    if (!vc::voxel::ReadVoxFile(BusBytes(), model, error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        std::vector<vc::voxel::VoxBox> boxes = vc::voxel::MergeIntoBoxes(model);
        benchmark::DoNotOptimize(boxes.data());
        state.counters["boxes"] = static_cast<double>(boxes.size());
    }
    state.counters["voxels"] = static_cast<double>(model.voxels.size());
}
BENCHMARK(MergeBusIntoBoxes);

void LoadModelLibrary(benchmark::State& state) {
    for (auto _ : state) {
        vc::scenes::ModelLibrary library = vc::scenes::LoadModelLibrary(kModels);
        benchmark::DoNotOptimize(&library);
    }
}
BENCHMARK(LoadModelLibrary)->Unit(benchmark::kMillisecond);

void InstantiateBus(benchmark::State& state) {
    vc::engine::Engine engine;
    const vc::scenes::ModelLibrary library = vc::scenes::LoadModelLibrary(kModels);
    const vc::engine::Prefab bus = *library.Find("Bus_1");
    for (auto _ : state) {
        vc::engine::GameObject* copy = vc::engine::Instantiate(bus);
        vc::engine::Object::Destroy(copy);
        engine.Frame(1.0 / 60.0);
    }
    state.counters["boxes"] = library.FindInfo("Bus_1")->boxCount;
}
BENCHMARK(InstantiateBus)->Unit(benchmark::kMicrosecond);

}  // namespace
