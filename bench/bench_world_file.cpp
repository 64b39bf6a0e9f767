// World file throughput on a large world (400 dense chunks, ~8 MB): save (write the modified
// chunks, atomic replace) and load (read, check in full, apply) in MB/s of file bytes, beside a
// plain write and read of the same bytes in the same run. Figures to compare: Save against
// PlainWriteAtomic (the same durable write path without the serialising) and PlainWrite (no
// fsync); Load against PlainRead.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "platform/voxel/WorldFileReader.h"

namespace {

namespace fs = std::filesystem;
using vc::voxel::Color32;
using vc::voxel::VoxelEnvironment;

constexpr int kChunksPerSide = 20;
constexpr const char* kWorldName = "bench_world";

// Owns the temp folder and the engine that the benchmarks share, plus the reference bytes they are
// measured against. The constructor fills the world, serialises it once and leaves that result on
// disk, so a benchmark picked alone by a filter still finds its file.
struct BenchWorld {
    BenchWorld() {
        // mkdtemp replaces the six X characters in place, so the path has to be a writable string,
        // and it is copied to folder only after the call has succeeded.
        std::string pattern = (fs::temp_directory_path() / "vc-world-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        vc::engine::Log::SetEchoToStderr(false);
        vc::engine::Application::SetPersistentDataPath(folder);
        engine = std::make_unique<vc::engine::Engine>();
        env = vc::engine::GameObject::Create("Voxel Environment")->AddComponent<VoxelEnvironment>();
        env->enableStatusMessages = false;
        std::vector<vc::voxel::VoxelDefinition*> kinds;
        for (const char* name : {"Asphalt", "Sidewalk", "Concrete", "Brick", "Roof", "Glass"}) {
            vc::voxel::VoxelDefinition definition;
            definition.name = name;
            kinds.push_back(env->voxelDefinitions.Add(std::move(definition)));
        }
        // Every cell filled; the colour changes every two voxels along x and the kind by floor,
        // so runs are short, as in a detailed city.
        for (int cx = 0; cx < kChunksPerSide; ++cx) {
            for (int cz = 0; cz < kChunksPerSide; ++cz) {
                vc::voxel::VoxelChunk* chunk = env->GetChunk(vc::voxel::ChunkCoord{cx, 4, cz}, true);
                for (int i = 0; i < vc::voxel::kChunkVoxelCount; ++i) {
                    const int x = vc::voxel::VoxelX(i);
                    const int y = vc::voxel::VoxelY(i);
                    // For example, x = 5 in chunk column cx = 3 gives (5 / 2) * 16 + 3 = 35.
                    // Adding cx makes neighbouring chunk columns differ as well.
                    const auto shade = static_cast<std::uint8_t>((x / 2) * 16 + cx);
                    // The kind index follows the order of the name list above: y = 7 with cz = 5
                    // gives (2 + 5) % 6 = 1, which is Sidewalk. Adding cz shifts the floor pattern
                    // from one chunk row to the next.
                    env->SetVoxel(
                        chunk, i, kinds[static_cast<std::size_t>((y / 3 + cz) % 6)],
                        Color32{shade, static_cast<std::uint8_t>(y * 8), static_cast<std::uint8_t>(cz * 4), 255});
                }
            }
        }
        env->FlushRefreshRequests();
        // These bytes are the payload of the plain writes, the input of the parse and the size
        // that every benchmark reports.
        if (!env->SaveGameToBytes(bytes)) throw std::runtime_error(env->LastError());
        // The environment supplies the path for the world name, so the file written here directly
        // is the one that saving or loading by name uses.
        path = env->_Modified_GetFullFilename(kWorldName);
        std::string error;
        if (!vc::engine::WriteFileAtomically(path, bytes, 0644, error)) throw std::runtime_error(error);
    }
    ~BenchWorld() {
        // The engine goes down while its data folder still exists. The error_code overload then
        // keeps a failed removal from throwing out of the destructor.
        engine.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    fs::path folder;
    std::unique_ptr<vc::engine::Engine> engine;
    // Not owned here: the component belongs to the game object created under the engine, so the
    // pointer must not be used once engine is reset.
    VoxelEnvironment* env = nullptr;
    std::vector<unsigned char> bytes;
    std::string path;
};

// Built on the first call and kept until the program exits. Each benchmark calls this before its
// loop, so the setup is not timed, and all of them work on the same world and file.
BenchWorld& World() {
    static BenchWorld world;
    return world;
}

// Every benchmark passes the size of the same reference bytes, which makes their rates directly
// comparable. Ten iterations over 8,000,000 bytes count as 80,000,000 bytes processed, with
// file_MB at 8 (decimal megabytes).
void Report(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["file_MB"] = static_cast<double>(bytes) / 1.0e6;
}

void BM_SaveToBytes(benchmark::State& state) {
    BenchWorld& world = World();
    std::vector<unsigned char> out;
    for (auto _ : state) {
        if (!world.env->SaveGameToBytes(out)) state.SkipWithError(world.env->LastError().c_str());
        // Makes the output count as used, so the optimiser cannot drop work whose result is
        // otherwise never read.
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, world.bytes.size());
}
// No UseRealTime here: the save stays in memory, so the rate can rest on CPU time. The file
// benchmarks use wall time, because waiting for the disk costs time but hardly any CPU.
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    BenchWorld& world = World();
    for (auto _ : state) {
        if (!world.env->_Modified_SaveGameBinary(kWorldName)) state.SkipWithError(world.env->LastError().c_str());
    }
    Report(state, world.bytes.size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWriteAtomic(benchmark::State& state) {
    BenchWorld& world = World();
    std::string error;
    for (auto _ : state) {
        if (!vc::engine::WriteFileAtomically(world.path, world.bytes, 0644, error)) state.SkipWithError(error.c_str());
    }
    Report(state, world.bytes.size());
}
BENCHMARK(BM_PlainWriteAtomic)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWrite(benchmark::State& state) {
    BenchWorld& world = World();
    // A separate file, so that truncating it leaves the world file intact for the read benchmarks.
    const std::string plain = world.path + ".plain";
    for (auto _ : state) {
        const int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::size_t done = 0;
        // write may accept fewer bytes than asked, so each pass continues at done: if the first
        // call takes 5,000,000 of 8,000,000 bytes, the next offers the remaining 3,000,000. A
        // failed open skips the loop, leaves done at 0 and is reported by the size check below.
        while (fd >= 0 && done < world.bytes.size()) {
            const ssize_t n = ::write(fd, world.bytes.data() + done, world.bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (fd >= 0) ::close(fd);
        if (done != world.bytes.size()) state.SkipWithError("plain write failed");
    }
    Report(state, world.bytes.size());
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Load(benchmark::State& state) {
    BenchWorld& world = World();
    std::string error;
    // Puts the reference bytes back before timing starts, since the save benchmarks write to the
    // same path.
    if (!vc::engine::WriteFileAtomically(world.path, world.bytes, 0644, error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        // A first load puts the file's chunks over the ones already there: read, check, apply.
        if (!world.env->Modified_LoadGameBinary(true, kWorldName, false, nullptr)) {
            state.SkipWithError(world.env->LastError().c_str());
        }
    }
    // Done after the loop, so the refresh work flushed here is not part of the load figure.
    world.env->FlushRefreshRequests();
    Report(state, world.bytes.size());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseOnly(benchmark::State& state) {
    BenchWorld& world = World();
    for (auto _ : state) {
        // A fresh result per pass, so building and freeing the parsed data is included in the
        // time.
        vc::voxel::WorldFileData data;
        std::string error;
        if (!vc::voxel::ReadWorldFile(world.bytes, data, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(data.chunks.data());
    }
    Report(state, world.bytes.size());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The read a load does itself, alone.
void BM_PlainRead(benchmark::State& state) {
    BenchWorld& world = World();
    for (auto _ : state) {
        vc::engine::FileRead read = vc::engine::ReadWholeFile(world.path);
        if (read.bytes.size() != world.bytes.size()) state.SkipWithError("plain read failed");
        benchmark::DoNotOptimize(read.bytes.data());
    }
    Report(state, world.bytes.size());
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
