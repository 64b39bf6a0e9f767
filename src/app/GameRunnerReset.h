#pragma once
#include <cstdio>
#include <filesystem>
#include <vector>

namespace vc::app {

// The files of a saved game in a data folder: those the game made (what a reset removes) and
// those it set aside as damaged, which stay for whoever wants to look into them.
struct SavedGameFiles {
    std::vector<std::filesystem::path> own;
    std::vector<std::filesystem::path> setAside;
};
SavedGameFiles FindSavedGameFiles(const std::filesystem::path& dataDir);

// How a reset may ask before it removes anything.
struct ResetAnswers {
    // --yes: remove without asking.
    bool yes = false;
    // Standard input is a terminal a person can answer at.
    bool canAsk = false;
    std::FILE* in = stdin;
};

// Removes the saved game from `dataDir`, saying on `out` what it removes, after the question
// "y/N" unless told yes. The exit status: 0 once removed (or nothing to remove), 1 when the
// person said no or a file could not be removed, 2 when it could not ask and was not told yes.
int ResetSavedGame(const std::filesystem::path& dataDir, const ResetAnswers& answers, std::FILE* out = stdout,
                   std::FILE* err = stderr);

}  // namespace vc::app
