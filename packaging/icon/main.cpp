// Draws the game's icon as PNG files at build time: vortex-icon --out DIR writes
// DIR/<size>x<size>/apps/city.vortex.game.png for every size a desktop looks for.
#include <fmt/format.h>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "icon/VortexIcon.h"
#include "platform/engine/Application.h"
#include "platform/engine/CommandLine.h"

// Options are settled before any drawing: a parse error returns 2, then help and version return 0,
// and only then is a missing --out refused with 2. This order lets help and version work without a
// folder.
int main(int argc, char** argv) {
    // Stays empty unless parsing fills it, which is how a missing --out is told apart from a given
    // one.
    std::optional<std::string> out;
    vc::engine::CommandLine table("Draws the icon of Vortex City at 48, 64, 128, 256 and 512 pixels.",
                                  "A bad option exits with status 2; a file that cannot be written, with 1.");
    table.Option("--out", "DIR", "the icon theme folder to write <size>x<size>/apps/<id>.png into",
                 vc::engine::Text(out, "a folder"));
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const vc::engine::CommandLineParse parse = table.Parse(arguments);
    const std::string program = argc > 0 ? argv[0] : "vortex-icon";
    if (!parse.error.empty()) {
        fmt::print(stderr, "vortex-icon: {}\n", parse.error);
        return 2;
    }
    if (parse.showHelp) {
        std::fputs(table.Usage(program).c_str(), stdout);
        return 0;
    }
    if (parse.showVersion) {
        fmt::print("vortex-icon {}\n", vc::engine::Application::version());
        return 0;
    }
    if (!out) {
        fmt::print(stderr, "vortex-icon: --out names the folder to write into\n");
        return 2;
    }
    for (const int size : vc::packaging::kIconSizes) {
        // Size 48 gives DIR/48x48/apps.
        const std::filesystem::path folder = std::filesystem::path(*out) / fmt::format("{0}x{0}", size) / "apps";
        // With an error code passed in, a failed create is reported here instead of thrown.
        // Folders that already exist are no error, so a repeated run works.
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        std::string error;
        const auto file = folder / (std::string(vc::engine::Application::identifier()) + ".png");
        // The folder error is tested first, so nothing is drawn when there is nowhere to put it.
        if (made || !vc::raster::WritePng(file, vc::packaging::DrawVortexIcon(size), error)) {
            fmt::print(stderr, "vortex-icon: {} could not be written: {}\n", file.string(),
                       made ? made.message() : error);
            // Stops at the first failure; sizes written before it stay on disk.
            return 1;
        }
    }
    return 0;
}
