/*
 * Works out the desktop's folders from the running executable and the environment. The content
 * folder is searched for, and a candidate wins only if game.json exists in it; the save and log
 * folders are computed from variables without looking at the disk. Nothing here creates a folder.
 */
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/engine/AppPaths.h"

namespace vc::engine {
namespace {

constexpr std::string_view kFolderName = "vortex-city";

// The XDG rule: a variable counts only when it holds an absolute path.
std::filesystem::path AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') return {};
    return value;
}

std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    return home;
}

bool HoldsContent(const std::filesystem::path& folder) {
    // With an error code the check doesn't throw, so a folder that can't be examined counts as one
    // without content and the search moves on.
    std::error_code ignored;
    return !folder.empty() && std::filesystem::exists(folder / "game.json", ignored);
}

}  // namespace

std::filesystem::path AppPaths::Executable(const std::string& fallback) {
    std::error_code ignored;
    // A failed read gives an empty path, which selects the fallback.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    return executable.empty() ? std::filesystem::path(fallback) : executable;
}

std::filesystem::path AppPaths::ContentFolder(const std::filesystem::path& executable) {
    std::filesystem::path besideExecutable = executable.parent_path() / "content";
    if (HoldsContent(besideExecutable)) return besideExecutable;
    std::filesystem::path installed =
        (executable.parent_path() / ".." / "share" / kFolderName / "content").lexically_normal();
    if (HoldsContent(installed)) return installed;
#ifdef VC_BUILD_CONTENT_DIR
    if (HoldsContent(VC_BUILD_CONTENT_DIR)) return VC_BUILD_CONTENT_DIR;
#endif
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset and takes the standard default list.
    const std::string_view dirs = dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        // The last entry has no colon after it, so its end is clamped to the length. For "/a:/b"
        // the entries are [0,2) and [3,5); start then becomes 6, past the length of 5, and the
        // loop ends.
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string_view dir = dirs.substr(start, end - start);
        // Empty and relative entries are skipped, so the working directory can't decide where
        // content is found.
        if (!dir.empty() && dir.front() == '/') {
            std::filesystem::path shared = std::filesystem::path(dir) / kFolderName / "content";
            if (HoldsContent(shared)) return shared;
        }
        start = end + 1;
    }
    return besideExecutable;
}

std::filesystem::path AppPaths::DataFolder() {
    if (const auto xdg = AbsoluteVariable("XDG_DATA_HOME"); !xdg.empty()) return xdg / kFolderName;
    if (const auto home = Home(); !home.empty()) return home / ".local" / "share" / kFolderName;
    // Without either variable, saves go under the working directory, so unlike StateFolder this
    // doesn't answer with an empty path.
    return std::filesystem::current_path() / "vortex-city-data";
}

std::filesystem::path AppPaths::StateFolder() {
    if (const auto xdg = AbsoluteVariable("XDG_STATE_HOME"); !xdg.empty()) return xdg / kFolderName;
    if (const auto home = Home(); !home.empty()) return home / ".local" / "state" / kFolderName;
    return {};
}

}  // namespace vc::engine
