#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vc::voxel {

// World files live in this folder of the persistent data folder.
inline constexpr std::string_view kWorldsFolderName = "worlds";
inline constexpr std::string_view kWorldFileExtension = ".bytes";

// A world file name is a plain name inside the worlds folder: not empty, and without path
// separators, "..", or NUL bytes, so no name reaches outside the folder.
bool IsAllowedWorldFileName(std::string_view name, std::string& error);

// `dataFolder`/worlds/`name`.bytes, creating the worlds folder when missing; nothing (and the
// reason) for a refused name or a folder that cannot be made.
std::optional<std::filesystem::path> WorldFilePath(const std::filesystem::path& dataFolder, std::string_view name,
                                                   std::string& error);

}  // namespace vc::voxel
