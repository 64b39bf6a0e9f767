/*
 * Turns a world's record into what the voxel environment needs: the bytes of its packaged file and
 * the voxel definitions it names. The content folder is process-wide state that LoadWorldAsset
 * reads on each call, so it has to be set before the first load.
 */
#include "game/levels/WorldAssets.h"

#include <fmt/format.h>

#include "game/sdk/VTResources.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/voxel/VoxelDefinition.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {

namespace {

// A local static is built on first use, so the setting is ready even if another file's static
// initialisation asks for it.
std::filesystem::path& ContentFolderSetting() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

void SetContentFolder(std::filesystem::path folder) {
    // The SDK layer's settings resources live in the same folder.
    VTResources::SetFolder(folder);
    // The move comes last, because it may leave the parameter empty and VTResources needs the full
    // path.
    ContentFolderSetting() = std::move(folder);
}

const std::filesystem::path& ContentFolder() { return ContentFolderSetting(); }

std::optional<voxel::TextAsset> LoadWorldAsset(const WorldConfig& world) {
    if (world.worldData.empty()) {
        engine::Log::Error(fmt::format("The world \"{}\" names no world data file", world.name));
        return std::nullopt;
    }
    // An absolute worldData replaces the content folder altogether, as path's operator/ does.
    const std::filesystem::path path = ContentFolder() / world.worldData;
    engine::FileRead read = engine::ReadWholeFile(path);
    // Missing, unreadable and empty are tested in this order so that each gets its own message; a
    // missing file also has no bytes.
    if (!read.exists) {
        engine::Log::Error(
            fmt::format("The world data file {} of the world \"{}\" is missing", path.string(), world.name));
        return std::nullopt;
    }
    if (!read.error.empty()) {
        engine::Log::Error(fmt::format("The world data file {} of the world \"{}\" can't be read: {}", path.string(),
                                       world.name, read.error));
        return std::nullopt;
    }
    if (read.bytes.empty()) {
        engine::Log::Error(
            fmt::format("The world data file {} of the world \"{}\" is empty", path.string(), world.name));
        return std::nullopt;
    }
    // The asset is named after the file without folder or last extension: maps/city.bin becomes
    // city.
    return voxel::TextAsset{path.stem().string(), std::move(read.bytes)};
}

void ApplyWorldDefinitions(voxel::VoxelEnvironment& environment, const WorldConfig& world) {
    for (const std::string& name : world.currWorldDeff) {
        if (name.empty()) {
            engine::Log::Warning(fmt::format("The world \"{}\" lists a voxel definition without a name", world.name));
            continue;
        }
        // Definitions already present keep their settings, and a name listed twice is added only
        // once.
        if (environment.voxelDefinitions.Find(name) != nullptr) continue;
        voxel::VoxelDefinition definition;
        definition.name = name;
        definition.renderType = voxel::RenderType::Opaque;
        // Add logs why when the table refuses it.
        environment.voxelDefinitions.Add(std::move(definition));
    }
}

}  // namespace vc::game
