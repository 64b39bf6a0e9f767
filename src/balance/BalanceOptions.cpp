#include "balance/BalanceOptions.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/engine/OptionValue.h"

namespace vc::balance {
namespace {

// Two spellings of one file (a relative and an absolute path, a link) count as the same.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

}  // namespace

BalanceParse ParseBalanceOptions(const std::vector<std::string>& arguments) {
    BalanceParse parse;
    BalanceOptions& o = parse.options;
    // Asking for help or the version wins over anything else on the line, even a broken argument.
    for (const std::string& argument : arguments) {
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") {
            o.showHelp = true;
            return parse;
        }
        if (argument == "--version") {
            o.showVersion = true;
            return parse;
        }
    }
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || argument.rfind('-', 0) != 0) {
            o.reports.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const engine::OptionArgument option = engine::SplitOptionArgument(argument);
        const std::string& name = option.name;
        if (name != "--out" && name != "--font" && name != "--title") {
            parse.error = "unknown option \"" + argument + "\" (see --help)";
            return parse;
        }
        const std::optional<std::string> value = engine::TakeOptionValue(option, arguments, i, parse.error);
        if (!value) return parse;
        (name == "--out" ? o.outPath : name == "--font" ? o.fontPath : o.title) = *value;
    }
    if (o.outPath.empty()) {
        parse.error = "--out FILE.png is required";
    } else if (o.reports.empty()) {
        parse.error = "no report given: name at least one autoplay report";
    } else {
        for (const std::string& report : o.reports) {
            if (SameFile(report, o.outPath)) {
                parse.error = "--out " + o.outPath + " is also a report; the picture would replace it";
                break;
            }
        }
    }
    return parse;
}

std::string BalanceUsage(const std::string& program) {
    return "Usage: " + program +
           " --out FILE.png [--title TEXT] [--font FILE.ttf] REPORT.json...\n"
           "Draws autoplay reports (vortex --headless --autoplay --report FILE) as one picture:\n"
           "per world, the time each policy took for each level as bars (hatched when the level\n"
           "did not finish), and per level the money and voxels taken over game time with a mark\n"
           "per purchase.\n"
           "  --out FILE.png  picture to write (replaced atomically)\n"
           "  --title TEXT    heading of the picture (default \"Vortex City balance\")\n"
           "  --font FILE     TrueType font (default DejaVu Sans, from fonts-dejavu-core)\n"
           "  --version       print the version and exit\n"
           "  --help          print this help and exit\n"
           "Exit status: 0 drawn, 1 a report, the font or the picture could not be used, 2 bad arguments.\n";
}

}  // namespace vc::balance
