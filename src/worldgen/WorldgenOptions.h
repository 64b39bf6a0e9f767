#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vc::worldgen {

// The command line of vortex-worldgen.
struct WorldgenOptions {
    std::string recipePath;
    std::uint32_t seed = 0;
    std::string outPath;
    // The city on a larger chunk grid than its recipe's (X then Z), for trials at scale.
    std::optional<std::pair<int, int>> chunks;
    std::string levelsOutPath;   // empty: no levels file
    std::string previewOutPath;  // empty: no preview picture
    int previewScale = 2;
    bool previewIsometric = false;  // an angled view instead of straight down
    bool previewRoutes = false;     // the levels' routes over the top-down view, +z up
    bool showHelp = false;
    bool showVersion = false;
};

struct WorldgenParse {
    WorldgenOptions options;
    std::string error;  // empty when the arguments are good
};

// Arguments without the program name. --recipe, --seed and --out are required unless --help or --version.
WorldgenParse ParseWorldgenOptions(const std::vector<std::string>& arguments);
std::string WorldgenUsage(const std::string& program);

}  // namespace vc::worldgen
