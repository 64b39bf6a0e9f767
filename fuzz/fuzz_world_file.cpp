// Feeds arbitrary bytes to the world file reader. Checked for every input: the reader never
// crashes or reads out of bounds; a refused file says why and leaves the live world exactly as it
// was; an accepted file, saved again and loaded into an empty world, gives the same world.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "FuzzWorld.h"
#include "platform/voxel/WorldFileReader.h"

namespace {

vc::fuzz::FuzzWorld& World() {
    static vc::fuzz::FuzzWorld world;
    return world;
}

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_world_file: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const unsigned char> bytes(data, size);

    // The pure reader.
    vc::voxel::WorldFileData parsed;
    std::string error;
    const bool parsedOk = vc::voxel::ReadWorldFile(bytes, parsed, error);
    if (!parsedOk && error.empty()) Broken("refused without a reason", "");

    // The full load into a live world, with a fallback so that unknown names still reach the apply.
    // The street is rebuilt only after a load changed it: a refused file must leave it as it was.
    vc::fuzz::FuzzWorld& world = World();
    vc::voxel::VoxelEnvironment& env = *world.env;
    static bool streetStands = false;
    static std::uint64_t before = 0;
    if (!streetStands) {
        env.DestroyAllChunks();
        vc::fuzz::BuildStreet(env, 3);
        env.FlushRefreshRequests();
        // Lets the engine sweep the chunk objects of dropped worlds.
        world.engineInstance->Frame(1.0 / 60.0);
        before = vc::fuzz::Digest(env);
        streetStands = true;
    }
    vc::voxel::WorldExtras loadedExtras;
    env.onWorldLoaded = [&](const vc::voxel::WorldExtras& extras) { loadedExtras = extras; };
    const bool firstLoad = (size & 1) != 0;
    const bool loaded = env.LoadGameFromBytes(firstLoad, bytes, false, world.glass);
    if (loaded != parsedOk) Broken("the reader and the load disagree", error + " / " + env.LastError());
    if (!loaded) {
        if (vc::fuzz::Digest(env) != before) Broken("a refused file changed the world", env.LastError());
    } else {
        streetStands = false;
        // Save what was loaded (alone) and load it into an empty world: the same world comes back.
        env.DestroyAllChunks();
        if (!env.LoadGameFromBytes(true, bytes, false, world.glass))
            Broken("a good file failed twice", env.LastError());
        const std::uint64_t loadedDigest = vc::fuzz::Digest(env);
        env.onSavingWorld = [&](vc::voxel::WorldExtras& extras) { extras = loadedExtras; };
        std::vector<unsigned char> again;
        if (!env.SaveGameToBytes(again)) Broken("a loaded world could not be saved", env.LastError());
        env.onSavingWorld = nullptr;
        env.DestroyAllChunks();
        vc::voxel::WorldExtras reloadedExtras;
        env.onWorldLoaded = [&](const vc::voxel::WorldExtras& extras) { reloadedExtras = extras; };
        if (!env.LoadGameFromBytes(true, again, false, world.glass))
            Broken("a saved world did not load", env.LastError());
        if (vc::fuzz::Digest(env) != loadedDigest) Broken("the world changed through a save", "");
        if (!(reloadedExtras == loadedExtras)) Broken("saved objects or custom data changed through a save", "");
    }
    env.onWorldLoaded = nullptr;
    if (loaded) env.FlushRefreshRequests();
    return 0;
}
