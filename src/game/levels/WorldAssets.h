#pragma once
#include <filesystem>
#include <optional>

#include "game/levels/LevelConfigs.h"
#include "platform/voxel/TextAsset.h"

namespace vc::voxel {
class VoxelEnvironment;
}

namespace vc::game {

// The folder the packaged world files are read from; empty (the default) is the current folder.
// One setting for the whole process, set at start-up from the command line or the build tree.
void SetContentFolder(std::filesystem::path folder);
const std::filesystem::path& ContentFolder();

// The packaged initial world of `world`: the file named by its worldData in the content folder.
// Nothing, with an error in the log, when the name is empty or the file is missing, unreadable
// or empty.
std::optional<voxel::TextAsset> LoadWorldAsset(const WorldConfig& world);

// Adds every voxel definition the world lists that the environment does not have yet, as a
// solid cube: a voxel's colour comes with the voxel, so a name is all a definition needs.
void ApplyWorldDefinitions(voxel::VoxelEnvironment& environment, const WorldConfig& world);

}  // namespace vc::game
