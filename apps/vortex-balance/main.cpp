#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "balance/BalanceTool.h"

namespace {

// The game's content folder (where its font lies), looked for where the game looks: beside the
// executable, then in an installed tree's share folder, else the build tree's.
std::filesystem::path ContentFolder(const std::filesystem::path& executable) {
    const std::filesystem::path folder = executable.parent_path();
    std::error_code ignored;
    for (const std::filesystem::path& content :
         {folder / "content", folder / ".." / "share" / "vortex-city" / "content"}) {
        if (std::filesystem::is_directory(content / "fonts", ignored)) return content;
    }
    return VC_BUILD_CONTENT_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "vortex-balance";
    std::error_code ignored;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (executable.empty()) executable = program;
    return vc::balance::RunBalanceTool(program, std::vector<std::string>(argv + 1, argv + argc), stdout, stderr,
                                       ContentFolder(executable));
}
