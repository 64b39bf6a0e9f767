#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "balance/BalanceTool.h"
#include "platform/engine/AppPaths.h"

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "vortex-balance";
    // The game's font lies in its content folder, found where the game finds it.
    const std::filesystem::path executable = vc::engine::AppPaths::Executable(program);
    return vc::balance::RunBalanceTool(program, std::vector<std::string>(argv + 1, argv + argc), stdout, stderr,
                                       vc::engine::AppPaths::ContentFolder(executable));
}
