/*
 * Holds the one save folder of the process, chosen on first use or set explicitly, and creates it
 * at that moment.
 */
#include "platform/engine/Application.h"

#include <optional>
#include <system_error>

#include "platform/engine/AppPaths.h"
#include "platform/engine/Log.h"

namespace vc::engine {
namespace {
std::optional<std::filesystem::path>& DataPath() {
    static std::optional<std::filesystem::path> path;
    return path;
}

// An existing folder is no error. A failure is only logged, and the path stays in force.
void EnsureFolder(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) Log::Error("Couldn't create the data folder " + path.string() + ": " + error.message());
}
}  // namespace

std::filesystem::path Application::DefaultDataPath() { return AppPaths::DataFolder(); }

const std::filesystem::path& Application::persistentDataPath() {
    auto& path = DataPath();
    // The default is worked out only while no path is set, so setting one first keeps the default
    // folder from being created.
    if (!path) {
        path = DefaultDataPath();
        EnsureFolder(*path);
    }
    return *path;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    DataPath() = std::move(path);
    EnsureFolder(*DataPath());
}

}  // namespace vc::engine
