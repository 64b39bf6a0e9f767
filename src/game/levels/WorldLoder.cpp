/*
 * At start-up, loads the one world chosen by index into the voxel environment, and logs an error
 * instead when the environment or the world is absent.
 */
#include "game/levels/WorldLoder.h"

#include <fmt/format.h>

#include "game/levels/WorldAssets.h"
#include "platform/engine/Log.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {

void WorldLoder::Start() {
    voxel::VoxelEnvironment* environment = voxelEnvironment.Get();
    if (environment == nullptr) {
        engine::Log::Error("WorldLoder has no voxel environment; no world is loaded");
        return;
    }
    // Checked while still signed: a negative index cast to size_t would become a huge one.
    if (index < 0 || index >= static_cast<int>(worldConfigs.size())) {
        engine::Log::Error(
            fmt::format("WorldLoder has no world {} (it knows {}); no world is loaded", index, worldConfigs.size()));
        return;
    }
    const WorldConfig& world = worldConfigs[static_cast<size_t>(index)];
    // Definitions go in before the load, so the table already holds them when the world's voxels
    // are read.
    ApplyWorldDefinitions(*environment, world);
    const std::optional<voxel::TextAsset> asset = LoadWorldAsset(world);
    // Without the asset the environment reports the missing file itself.
    if (!environment->Modified_LoadGameBinary(true, asset ? &*asset : nullptr, false, nullptr) && asset) {
        engine::Log::Error(fmt::format("The world \"{}\" did not load: {}", world.name, environment->LastError()));
    }
}

}  // namespace vc::game
