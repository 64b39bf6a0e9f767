#include "worldgen/WorldgenOptions.h"

#include <charconv>
#include <optional>

#include "platform/engine/OptionValue.h"

namespace vc::worldgen {
namespace {

template <typename T>
bool ParseWhole(const std::string& text, T& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [at, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && at == end;
}

}  // namespace

WorldgenParse ParseWorldgenOptions(const std::vector<std::string>& arguments) {
    WorldgenParse parse;
    WorldgenOptions& o = parse.options;
    bool haveSeed = false;
    // Asking for help wins over anything else on the line, even a broken argument.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            o.showHelp = true;
            return parse;
        }
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--preview-isometric") {
            o.previewIsometric = true;
            continue;
        }
        const engine::OptionArgument option = engine::SplitOptionArgument(argument);
        const std::string& name = option.name;
        const bool known = name == "--recipe" || name == "--seed" || name == "--out" || name == "--levels-out" ||
                           name == "--preview-out" || name == "--preview-scale";
        if (!known) {
            parse.error = "unknown argument \"" + argument + "\" (see --help)";
            return parse;
        }
        const std::optional<std::string> taken = engine::TakeOptionValue(option, arguments, i, parse.error);
        if (!taken) return parse;
        const std::string& value = *taken;
        if (name == "--recipe") {
            o.recipePath = value;
        } else if (name == "--seed") {
            if (!ParseWhole(value, o.seed)) {
                parse.error = "--seed must be a whole number from 0 to 4294967295, not \"" + value + "\"";
                return parse;
            }
            haveSeed = true;
        } else if (name == "--out") {
            o.outPath = value;
        } else if (name == "--levels-out") {
            o.levelsOutPath = value;
        } else if (name == "--preview-out") {
            o.previewOutPath = value;
        } else if (!ParseWhole(value, o.previewScale) || o.previewScale < 1 || o.previewScale > 8) {
            parse.error = "--preview-scale must be a whole number from 1 to 8, not \"" + value + "\"";
            return parse;
        }
    }
    if (o.recipePath.empty()) {
        parse.error = "--recipe is required";
    } else if (!haveSeed) {
        parse.error = "--seed is required";
    } else if (o.outPath.empty()) {
        parse.error = "--out is required";
    }
    return parse;
}

std::string WorldgenUsage(const std::string& program) {
    return "Usage: " + program +
           " --recipe FILE --seed N --out FILE.bytes [--levels-out FILE.json]\n"
           "       [--preview-out FILE.png] [--preview-scale 1..8] [--preview-isometric]\n"
           "Generates a voxel city from a recipe and a seed and writes it as a world file.\n"
           "  --recipe FILE       city recipe (JSON)\n"
           "  --seed N            seed, 0 to 4294967295; the same recipe and seed give the same city\n"
           "  --out FILE.bytes    world file to write (version 14)\n"
           "  --levels-out FILE   levels of the world: tornado start, camera start, voxels per level\n"
           "  --preview-out FILE  top-down picture of the city (PNG)\n"
           "  --preview-scale N   pixels per voxel column in the picture (default 2)\n"
           "  --preview-isometric draw the picture from an angle instead of straight down\n";
}

}  // namespace vc::worldgen
