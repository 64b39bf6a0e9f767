/*
 * Turns a world name into a path inside the worlds folder. The name is checked first and the
 * folder made only after that, so a refused name touches nothing on disk. On success `error` is
 * left as it was.
 */
#include "platform/voxel/WorldFilePaths.h"

#include <system_error>

namespace vc::voxel {

bool IsAllowedWorldFileName(std::string_view name, std::string& error) {
    if (name.empty()) {
        error = "A world file needs a name";
        return false;
    }
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos) {
        error = "The world file name \"" + std::string(name) +
                "\" is refused: a name may not hold path separators, \"..\" or NUL characters";
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> WorldFilePath(const std::filesystem::path& dataFolder, std::string_view name,
                                                   std::string& error) {
    if (!IsAllowedWorldFileName(name, error)) return std::nullopt;
    const std::filesystem::path folder = dataFolder / kWorldsFolderName;
    std::error_code failure;
    // An existing folder is no failure: create_directories then returns false but leaves `failure`
    // clear, so the error code decides and not the return value.
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = "Couldn't create the worlds folder " + folder.string() + ": " + failure.message();
        return std::nullopt;
    }
    return folder / (std::string(name) + std::string(kWorldFileExtension));
}

}  // namespace vc::voxel
