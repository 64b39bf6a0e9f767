// Meshing cost per chunk: a typical city chunk (road and sidewalk under a building with walls,
// floors and windows, its neighbours present), a solid chunk buried among solid neighbours, and
// a checkerboard (the most faces a chunk can have). Also one refresh: mesh and collider together.
// And every chunk of a real city (Downtown): meshed alone, and meshed then merged across chunk
// borders region by region as the renderer's batches do; `per_solid_voxel` is the figure. Last,
// the 3 x 3 city chunks as a region's batch takes them: meshed, merged across their borders and
// packed into GPU records, each step on its own and all three together.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCities.h"
#include "LoadedCity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/ChunkVertex.h"
#include "platform/render/QuadMerge.h"
#include "platform/voxel/ChunkMesher.h"
#include "platform/voxel/VoxelChunkMasks.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace {

using vc::voxel::ChunkCoord;
using vc::voxel::Color32;
using vc::voxel::VoxelChunk;
using vc::voxel::VoxelDefinition;
using vc::voxel::VoxelEnvironment;
using vc::voxel::VoxelIndexOf;

struct MeshWorld {
    MeshWorld() {
        vc::engine::Log::SetEchoToStderr(false);
        engine = std::make_unique<vc::engine::Engine>();
        env = vc::engine::GameObject::Create("Voxel Environment")->AddComponent<VoxelEnvironment>();
        asphalt = Add("Asphalt", vc::voxel::RenderType::Opaque);
        sidewalk = Add("Sidewalk", vc::voxel::RenderType::Opaque);
        brick = Add("Brick", vc::voxel::RenderType::Opaque);
        glass = Add("Glass", vc::voxel::RenderType::Transparent);
        // A 3 x 3 block of city chunks; the middle one is measured.
        for (int cx = -1; cx <= 1; ++cx) {
            for (int cz = -1; cz <= 1; ++cz) BuildCityChunk(*env->GetChunk(ChunkCoord{cx, 4, cz}, true));
        }
        city = env->GetChunk(ChunkCoord{0, 4, 0});
        // A solid chunk with solid chunks on all six sides.
        for (const ChunkCoord c :
             {ChunkCoord{10, 4, 10}, ChunkCoord{11, 4, 10}, ChunkCoord{9, 4, 10}, ChunkCoord{10, 5, 10},
              ChunkCoord{10, 3, 10}, ChunkCoord{10, 4, 11}, ChunkCoord{10, 4, 9}}) {
            VoxelChunk* chunk = env->GetChunk(c, true);
            for (int i = 0; i < vc::voxel::kChunkVoxelCount; ++i) {
                env->SetVoxel(chunk, i, brick, Color32{150, 60, 40, 255});
            }
        }
        solid = env->GetChunk(ChunkCoord{10, 4, 10});
        checker = env->GetChunk(ChunkCoord{20, 4, 20}, true);
        for (int i = 0; i < vc::voxel::kChunkVoxelCount; ++i) {
            const int parity = vc::voxel::VoxelX(i) + vc::voxel::VoxelY(i) + vc::voxel::VoxelZ(i);
            if (parity % 2 == 0) env->SetVoxel(checker, i, brick, Color32{1, 2, 3, 255});
        }
        env->FlushRefreshRequests();
    }

    VoxelDefinition* Add(const char* name, vc::voxel::RenderType type) {
        VoxelDefinition definition;
        definition.name = name;
        definition.renderType = type;
        return env->voxelDefinitions.Add(std::move(definition));
    }

    // Road in the lowest layer, sidewalk above at the edges, and a 10 x 10 building of 13 floors:
    // brick walls with a window in every other cell of every floor but the ground one.
    void BuildCityChunk(VoxelChunk& chunk) {
        for (int x = 0; x < 16; ++x) {
            for (int z = 0; z < 16; ++z) {
                env->SetVoxel(&chunk, VoxelIndexOf(x, 0, z), asphalt, Color32{50, 50, 55, 255});
                const bool edge = x < 3 || x > 12 || z < 3 || z > 12;
                if (edge) env->SetVoxel(&chunk, VoxelIndexOf(x, 1, z), sidewalk, Color32{170, 170, 160, 255});
            }
        }
        for (int y = 2; y < 15; ++y) {
            for (int x = 3; x < 13; ++x) {
                for (int z = 3; z < 13; ++z) {
                    const bool wall = x == 3 || x == 12 || z == 3 || z == 12;
                    const bool floor = (y - 2) % 4 == 0;
                    if (!wall && !floor) continue;
                    const bool window = wall && !floor && y > 3 && ((x + z) % 2 == 0) && y % 4 != 1;
                    env->SetVoxel(&chunk, VoxelIndexOf(x, y, z), window ? glass : brick,
                                  window ? Color32{120, 180, 220, 255} : Color32{160, 80, 60, 255});
                }
            }
        }
    }

    std::unique_ptr<vc::engine::Engine> engine;
    VoxelEnvironment* env = nullptr;
    VoxelDefinition* asphalt = nullptr;
    VoxelDefinition* sidewalk = nullptr;
    VoxelDefinition* brick = nullptr;
    VoxelDefinition* glass = nullptr;
    VoxelChunk* city = nullptr;
    VoxelChunk* solid = nullptr;
    VoxelChunk* checker = nullptr;
};

// The hand-made chunks and the loaded city each run an engine, and only one engine runs at a
// time: asking for one drops the other (remade when asked for again).
std::unique_ptr<MeshWorld>& HeldWorld() {
    static std::unique_ptr<MeshWorld> world;
    return world;
}
void DropDowntown();

MeshWorld& World() {
    DropDowntown();
    if (!HeldWorld()) HeldWorld() = std::make_unique<MeshWorld>();
    return *HeldWorld();
}

void MeshOne(benchmark::State& state, VoxelChunk* MeshWorld::*which) {
    MeshWorld& world = World();
    const VoxelChunk& chunk = *(world.*which);
    vc::voxel::ChunkMesher mesher;
    vc::voxel::ChunkMesh mesh;
    const vc::voxel::ChunkNeighbours neighbours = world.env->NeighboursOf(chunk);
    for (auto _ : state) {
        mesher.Build(chunk, neighbours, world.env->voxelDefinitions, mesh);
        benchmark::DoNotOptimize(mesh.quads.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["voxels"] = chunk.CountNonEmpty();
    // Time per solid voxel, and the quads with their size in the chunk's mesh.
    state.counters["perVoxel"] = benchmark::Counter(
        chunk.CountNonEmpty(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["faces"] = static_cast<double>(mesh.QuadCount());
    state.counters["quadBytes"] = sizeof(vc::voxel::ChunkQuad);
}
BENCHMARK_CAPTURE(MeshOne, CityChunk, &MeshWorld::city)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MeshOne, SolidBuriedChunk, &MeshWorld::solid)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(MeshOne, Checkerboard, &MeshWorld::checker)->Unit(benchmark::kMicrosecond);

// One voxel taken from the city chunk: its refresh rebuilds mesh and collider once.
void BM_RefreshAfterEdit(benchmark::State& state) {
    MeshWorld& world = World();
    const int index = VoxelIndexOf(3, 6, 5);
    bool present = true;
    for (auto _ : state) {
        if (present) {
            world.env->ClearVoxel(world.city, index);
        } else {
            world.env->SetVoxel(world.city, index, world.brick, Color32{160, 80, 60, 255});
        }
        present = !present;
        world.env->FlushRefreshRequests();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefreshAfterEdit)->Unit(benchmark::kMicrosecond);

// The chunks of a loaded city by region of the renderer's batches (4 x 4 x 4 chunks).
struct CityRegions {
    static constexpr int kRegionChunks = 4;

    explicit CityRegions(const vc::bench::BenchCity& source) : city(source.contentDir, source.world, true) {
        for (const VoxelChunk* chunk : city.env->GetChunks()) {
            const ChunkCoord c = chunk->Coord();
            const ChunkCoord region{FloorDiv(c.x), FloorDiv(c.y), FloorDiv(c.z)};
            regions[region].push_back(chunk);
            solidVoxels += chunk->CountNonEmpty();
        }
    }
    static int FloorDiv(int v) { return v >= 0 ? v / kRegionChunks : -((-v + kRegionChunks - 1) / kRegionChunks); }

    vc::bench::City city;
    std::map<ChunkCoord, std::vector<const VoxelChunk*>> regions;
    long long solidVoxels = 0;
};

std::unique_ptr<CityRegions>& HeldDowntown() {
    static std::unique_ptr<CityRegions> regions;
    return regions;
}

void DropDowntown() { HeldDowntown().reset(); }

CityRegions& Downtown() {
    HeldWorld().reset();
    if (!HeldDowntown()) HeldDowntown() = std::make_unique<CityRegions>(vc::bench::BenchCities().front());
    return *HeldDowntown();
}

void ReportCity(benchmark::State& state, const CityRegions& city, std::int64_t quads) {
    const auto solid = static_cast<double>(city.solidVoxels);
    state.counters["solid_voxels"] = solid;
    state.counters["chunks"] = static_cast<double>(city.city.env->ChunkCount());
    state.counters["quads"] = static_cast<double>(quads);
    // Seconds per solid voxel, shown with its prefix ("14.2ns").
    state.counters["per_solid_voxel"] =
        benchmark::Counter(solid, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every chunk of the city meshed on its own.
void BM_MeshCity(benchmark::State& state) {
    CityRegions& city = Downtown();
    vc::voxel::ChunkMesher mesher;
    vc::voxel::ChunkMesh mesh;
    std::int64_t quads = 0;
    for (auto _ : state) {
        quads = 0;
        for (const auto& [region, chunks] : city.regions) {
            for (const VoxelChunk* chunk : chunks) {
                mesher.Build(*chunk, city.city.env->NeighboursOf(*chunk), city.city.env->voxelDefinitions, mesh);
                quads += static_cast<std::int64_t>(mesh.QuadCount());
            }
        }
        benchmark::DoNotOptimize(quads);
    }
    ReportCity(state, city, quads);
}
BENCHMARK(BM_MeshCity)->Unit(benchmark::kMillisecond);

// The bit rows and census of every chunk of the city worked out again from its voxels, as a
// load does once per chunk.
void BM_RebuildCityMasks(benchmark::State& state) {
    CityRegions& city = Downtown();
    vc::voxel::VoxelChunkMasks masks;
    for (auto _ : state) {
        for (const auto& [region, chunks] : city.regions) {
            for (const VoxelChunk* chunk : chunks) {
                masks.Rebuild(chunk->voxels);
                benchmark::DoNotOptimize(masks.Present().data());
            }
        }
    }
    ReportCity(state, city, 0);
}
BENCHMARK(BM_RebuildCityMasks)->Unit(benchmark::kMillisecond);

// Every chunk meshed, then each region's quads merged across its chunks' borders.
void BM_MeshCityMerged(benchmark::State& state) {
    CityRegions& city = Downtown();
    vc::voxel::ChunkMesher mesher;
    vc::voxel::ChunkMesh mesh;
    vc::render::QuadMerger merger;
    std::vector<vc::render::PlaneQuad> input;
    std::vector<vc::render::PlaneQuad> merged;
    std::int64_t quads = 0;
    for (auto _ : state) {
        quads = 0;
        for (const auto& [region, chunks] : city.regions) {
            input.clear();
            for (const VoxelChunk* chunk : chunks) {
                mesher.Build(*chunk, city.city.env->NeighboursOf(*chunk), city.city.env->voxelDefinitions, mesh);
                const ChunkCoord c = chunk->Coord();
                const glm::ivec3 low =
                    glm::ivec3(c.x - region.x * CityRegions::kRegionChunks, c.y - region.y * CityRegions::kRegionChunks,
                               c.z - region.z * CityRegions::kRegionChunks) *
                    vc::voxel::kChunkSize;
                for (const vc::voxel::ChunkQuad& quad : mesh.quads) input.push_back(vc::render::PlaneQuadOf(quad, low));
            }
            merger.Merge(input, merged);
            quads += static_cast<std::int64_t>(merged.size());
        }
        benchmark::DoNotOptimize(quads);
    }
    ReportCity(state, city, quads);
}
BENCHMARK(BM_MeshCityMerged)->Unit(benchmark::kMillisecond);

// The 3 x 3 city chunks as one batch region sees them.
struct Region {
    Region() {
        MeshWorld& world = World();
        for (int cx = -1; cx <= 1; ++cx) {
            for (int cz = -1; cz <= 1; ++cz) chunks.push_back(world.env->GetChunk(ChunkCoord{cx, 4, cz}));
        }
        for (const VoxelChunk* chunk : chunks) {
            neighbours.push_back(world.env->NeighboursOf(*chunk));
            solidVoxels += chunk->CountNonEmpty();
        }
        meshes.resize(chunks.size());
    }
    glm::ivec3 LowOf(std::size_t c) const {
        return glm::ivec3(chunks[c]->Coord().x, 0, chunks[c]->Coord().z) * vc::voxel::kChunkSize;
    }
    void Mesh() {
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            mesher.Build(*chunks[c], neighbours[c], World().env->voxelDefinitions, meshes[c]);
        }
    }
    void Merge() {
        planes.clear();
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            for (const vc::voxel::ChunkQuad& quad : meshes[c].quads) {
                planes.push_back(vc::render::PlaneQuadOf(quad, LowOf(c)));
            }
        }
        merger.Merge(planes, merged);
    }
    void Pack() {
        records.clear();
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            for (const vc::voxel::ChunkQuad& quad : meshes[c].quads) {
                records.push_back(vc::render::PackQuad(quad, LowOf(c)));
            }
        }
        for (const vc::render::PlaneQuad& quad : merged) {
            const int axis = quad.direction / 2;
            glm::ivec3 low(0);
            low[axis] = quad.plane - ((quad.direction & 1) == 0 ? 1 : 0);
            low[(axis + 1) % 3] = quad.u;
            low[(axis + 2) % 3] = quad.v;
            records.push_back(vc::render::PackQuad(low, static_cast<vc::voxel::Face>(quad.direction), quad.width,
                                                   quad.height, quad.color));
        }
    }

    std::vector<VoxelChunk*> chunks;
    std::vector<vc::voxel::ChunkNeighbours> neighbours;
    std::vector<vc::voxel::ChunkMesh> meshes;
    vc::voxel::ChunkMesher mesher;
    vc::render::QuadMerger merger;
    std::vector<vc::render::PlaneQuad> planes;
    std::vector<vc::render::PlaneQuad> merged;
    std::vector<vc::render::ChunkQuadRecord> records;
    int solidVoxels = 0;
};

enum class RegionStep { Mesh, Merge, Pack, All };

void BM_Region(benchmark::State& state, RegionStep step) {
    Region region;
    region.Mesh();
    region.Merge();
    for (auto _ : state) {
        if (step == RegionStep::Mesh || step == RegionStep::All) region.Mesh();
        if (step == RegionStep::Merge || step == RegionStep::All) region.Merge();
        if (step == RegionStep::Pack || step == RegionStep::All) region.Pack();
        benchmark::DoNotOptimize(region.records.data());
    }
    std::size_t quads = 0;
    for (const vc::voxel::ChunkMesh& mesh : region.meshes) quads += mesh.QuadCount();
    state.counters["voxels"] = region.solidVoxels;
    state.counters["perVoxel"] = benchmark::Counter(
        region.solidVoxels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["chunkQuads"] = static_cast<double>(quads);
    state.counters["mergedQuads"] = static_cast<double>(region.merged.size());
    state.counters["gpuBytesPerQuad"] = sizeof(vc::render::ChunkQuadRecord);
}
BENCHMARK_CAPTURE(BM_Region, Mesh, RegionStep::Mesh)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Region, MergeAcrossChunks, RegionStep::Merge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Region, PackForGpu, RegionStep::Pack)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Region, All, RegionStep::All)->Unit(benchmark::kMicrosecond);

}  // namespace
