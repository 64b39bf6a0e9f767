#pragma once
#include <filesystem>
#include <string>

namespace vc::engine {

// Where the game's files live on this machine: the one place a platform decides it. The desktop
// answers with the XDG folders and the install prefix; a phone backend replaces this file with
// its app storage and bundled assets, and nothing above it changes.
class AppPaths {
public:
    // The running executable, as the system knows it; `fallback` (argv[0]) when it cannot say.
    static std::filesystem::path Executable(const std::string& fallback);

    // The folder of game.json and the generated worlds: beside the executable ("content/"),
    // else the install prefix's share/vortex-city/content (the executable in <prefix>/bin),
    // else the build tree's content folder, else share/vortex-city/content under each of
    // $XDG_DATA_DIRS. When none holds game.json, the folder beside the executable, so the
    // error names a place.
    static std::filesystem::path ContentFolder(const std::filesystem::path& executable);

    // Saves: $XDG_DATA_HOME/vortex-city, else ~/.local/share/vortex-city.
    static std::filesystem::path DataFolder();

    // What the game keeps about its runs, its logs: $XDG_STATE_HOME/vortex-city, else
    // ~/.local/state/vortex-city; empty when neither is known (no home at all).
    static std::filesystem::path StateFolder();
};

}  // namespace vc::engine
