#include "platform/engine/Application.h"

#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/engine/Log.h"

namespace vc::engine {
namespace {
std::optional<std::filesystem::path>& DataPath() {
    static std::optional<std::filesystem::path> path;
    return path;
}

void EnsureFolder(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) Log::Error("Couldn't create the data folder " + path.string() + ": " + error.message());
}
}  // namespace

std::filesystem::path Application::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "vortex-city";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "vortex-city";
    }
    return std::filesystem::current_path() / "vortex-city-data";
}

const std::filesystem::path& Application::persistentDataPath() {
    auto& path = DataPath();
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
