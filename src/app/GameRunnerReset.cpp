#include "app/GameRunnerReset.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/engine/Files.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/voxel/WorldFilePaths.h"

namespace vc::app {
namespace {

namespace fs = std::filesystem;

// Set aside by the store when damaged: "prefs.db.corrupt-<date>-<time>".
constexpr std::string_view kSetAsideMark = ".corrupt-";
// Every world file the game writes is named after its world and level.
constexpr std::string_view kWorldFilePrefix = "WorldLevel_";

// The files the game keeps directly in the data folder; the store comes first, so that a reset
// that cannot remove it stops before anything else of the save is gone.
std::array<std::string, 7> OwnFileNames() {
    const std::string store(engine::PreferenceStore::kDatabaseFileName);
    return {store,
            store + "-wal",
            store + "-shm",
            store + "-journal",
            std::string(engine::PreferenceStore::kKeyFileName),
            "device-id",
            "advertising-id"};
}

// A temporary file a write killed half-way left beside one of `names`.
bool IsLeftoverOf(const std::string& fileName, const std::array<std::string, 7>& names) {
    if (!engine::IsTemporaryFileName(fileName)) return false;
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return fileName.starts_with(name + "."); });
}

bool IsOwnWorldFile(const std::string& fileName) {
    return fileName.starts_with(kWorldFilePrefix) && fileName.find(voxel::kWorldFileExtension) != std::string::npos;
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored) || it->is_symlink(ignored)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool SaidYes(std::FILE* in) {
    std::array<char, 64> answer{};
    if (std::fgets(answer.data(), static_cast<int>(answer.size()), in) == nullptr) return false;
    std::string word(answer.data());
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!word.empty() && blank(word.back())) word.pop_back();
    word.erase(word.begin(), std::find_if_not(word.begin(), word.end(), blank));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word == "y" || word == "yes";
}

}  // namespace

SavedGameFiles FindSavedGameFiles(const fs::path& dataDir) {
    SavedGameFiles found;
    const auto names = OwnFileNames();
    const std::vector<fs::path> top = FilesIn(dataDir);
    // In the order of OwnFileNames, then the leftovers.
    for (const std::string& name : names) {
        if (std::find(top.begin(), top.end(), dataDir / name) != top.end()) found.own.push_back(dataDir / name);
    }
    for (const fs::path& file : top) {
        const std::string name = file.filename().string();
        if (IsLeftoverOf(name, names)) found.own.push_back(file);
        if (name.find(kSetAsideMark) != std::string::npos) found.setAside.push_back(file);
    }
    for (const fs::path& file : FilesIn(dataDir / voxel::kWorldsFolderName)) {
        if (IsOwnWorldFile(file.filename().string())) found.own.push_back(file);
    }
    return found;
}

int ResetSavedGame(const fs::path& dataDir, const ResetAnswers& answers, std::FILE* out, std::FILE* err) {
    const SavedGameFiles files = FindSavedGameFiles(dataDir);
    if (files.own.empty()) {
        fmt::print(out, "reset: no saved game in {}\n", dataDir.string());
        return 0;
    }
    if (!answers.yes) {
        if (!answers.canAsk) {
            fmt::print(err,
                       "vortex: --reset would remove {} files of the saved game in {}; there is no terminal to ask, "
                       "so add --yes to remove them\n",
                       files.own.size(), dataDir.string());
            return 2;
        }
        fmt::print(out, "reset: the saved game in {} is {} files:\n", dataDir.string(), files.own.size());
        for (const fs::path& file : files.own) fmt::print(out, "  {}\n", file.string());
        fmt::print(out, "Remove them and start afresh? y/N ");
        std::fflush(out);
        if (!SaidYes(answers.in)) {
            fmt::print(out, "reset: nothing removed\n");
            return 1;
        }
    }
    int status = 0;
    for (const fs::path& file : files.own) {
        std::error_code error;
        if (!fs::remove(file, error) && error) {
            fmt::print(err, "vortex: {} could not be removed: {}\n", file.string(), error.message());
            status = 1;
            // Without the store gone the progress stays; keep its world files with it.
            if (file.filename() == engine::PreferenceStore::kDatabaseFileName) break;
            continue;
        }
        fmt::print(out, "reset: removed {}\n", file.string());
    }
    // The worlds folder goes too once the game's files were all it held.
    std::error_code ignored;
    const fs::path worlds = dataDir / voxel::kWorldsFolderName;
    if (fs::is_directory(worlds, ignored) && fs::is_empty(worlds, ignored)) fs::remove(worlds, ignored);
    for (const fs::path& file : files.setAside) {
        fmt::print(out, "reset: kept {} (set aside when it was found damaged; remove it by hand)\n", file.string());
    }
    std::fflush(out);
    return status;
}

}  // namespace vc::app
