// Writes a few valid world files into a folder, to seed the world file fuzzer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzWorld.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    vc::fuzz::FuzzWorld world;
    vc::voxel::VoxelEnvironment& env = *world.env;
    for (int seed = 0; seed < 6; ++seed) {
        env.DestroyAllChunks();
        // Seed 0 builds no street, which gives the fuzzer a file of an empty world.
        if (seed > 0) vc::fuzz::BuildStreet(env, seed);
        // The point lies in the chunk that holds the building's left part. The lookup can return
        // null when nothing was built, hence the check before lights, items and properties are
        // added for even seeds.
        vc::voxel::VoxelChunk* chunk = env.GetChunk(glm::dvec3(12, 66, 2));
        if (chunk != nullptr && seed % 2 == 0) {
            chunk->lightSources.push_back({vc::voxel::VoxelIndexOf(1, 2, 3), {12.0f, 67.0f, 3.0f}, "Torch"});
            chunk->items.push_back({"Coin", {13.0f, 66.0f, 2.0f}, 2});
            chunk->voxelProperties.push_back({5, {{1, 0.25f}, {2, 8.0f}}});
        }
        // Set before the save, which calls it to collect the extras. Only seeds 1 and 4 add an
        // object and custom data, so seed 4 combines them with the chunk extras above, while seeds
        // 3 and 5 hold just the street. The seed is captured by value because the callback
        // outlives this pass of the loop.
        env.onSavingWorld = [seed](vc::voxel::WorldExtras& extras) {
            if (seed % 3 != 1) return;
            extras.objects.push_back(
                {"Bench", "bench-" + std::to_string(seed), {1, 65, 1}, {0, 90, 0}, {1, 1, 1}, {{"colour", "green"}}});
            extras.customData.push_back({"tornado", {1, 2, 3, 4}});
        };
        std::vector<unsigned char> bytes;
        if (!env.SaveGameToBytes(bytes)) {
            std::fprintf(stderr, "seed %d: %s\n", seed, env.LastError().c_str());
            return 1;
        }
        std::ofstream out(folder / ("seed-" + std::to_string(seed) + ".bytes"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::printf("seed-%d.bytes: %zu bytes\n", seed, bytes.size());
    }
    return 0;
}
