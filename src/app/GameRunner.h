#pragma once
#include <cstdio>

#include "app/RunOptions.h"

namespace vc::app {

// Runs the game from the start-up scene: one engine, the two scenes, the frame loop, and
// the pause and quit calls at the end. Reports scene loads and state changes on `out`.
class GameRunner {
public:
    GameRunner(RunOptions options, std::string executablePath, std::FILE* out = stdout)
        : options_(std::move(options)), executablePath_(std::move(executablePath)), out_(out) {}
    // Returns the process exit status.
    int Run();

    // Asks a running loop to stop as a phone stops a game it sends away: pause, then quit.
    static void RequestStop();

private:
    RunOptions options_;
    std::string executablePath_;
    std::FILE* out_;
};

}  // namespace vc::app
