/*
 * Runs the chart tool from its arguments to the finished PNG, as a chain in which a failing step
 * prints its reason and ends the run. The reports are read into one flat list of level runs, which
 * is grouped by world, laid out as a scene and painted into an image. Layout and painting share
 * the same loaded fonts, so text takes the room when drawn that it was measured to take.
 */
#include "balance/BalanceTool.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "balance/BalanceOptions.h"
#include "balance/ChartLayout.h"
#include "balance/ChartPainter.h"
#include "balance/ReportReader.h"
#include "balance/RunGroups.h"
#include "platform/content/ContentReader.h"
#include "platform/raster/TrueTypeFont.h"

namespace vc::balance {
namespace {

// Where the runs came from: a few reports by name, many by their count (and their folder when
// they share one), which a long list of names would only cut short.
std::string Subtitle(const std::vector<std::string>& reports, std::size_t runs, std::size_t worlds) {
    // Up to four reports are listed by file name, as in "a.json, b.json"; five from the folder
    // "trials" become "5 reports in trials".
    constexpr std::size_t kNamed = 4;
    std::string from;
    if (reports.size() <= kNamed) {
        for (const std::string& report : reports) {
            if (!from.empty()) from += ", ";
            from += std::filesystem::path(report).filename().string();
        }
    } else {
        // Folders are compared as they were written, so "trials/a.json" and "./trials/b.json"
        // count as two folders. Bare file names share an empty folder, which is left out of the
        // text.
        const std::filesystem::path folder = std::filesystem::path(reports.front()).parent_path();
        const bool oneFolder = std::all_of(reports.begin(), reports.end(), [&](const std::string& report) {
            return std::filesystem::path(report).parent_path() == folder;
        });
        from = fmt::format("{} reports", reports.size());
        if (oneFolder && !folder.empty()) from += fmt::format(" in {}", folder.string());
    }
    return fmt::format("{} level run{} in {} world{}, from {}", runs, runs == 1 ? "" : "s", worlds,
                       worlds == 1 ? "" : "s", from);
}

}  // namespace

int RunBalanceTool(const std::string& program, const std::vector<std::string>& arguments, std::FILE* out,
                   std::FILE* err, const std::filesystem::path& contentFolder) {
    const BalanceParse parse = ParseBalanceOptions(arguments);
    // The error is looked at before help and version, so the options are used only when the whole
    // command line was understood.
    if (!parse.error.empty()) {
        fmt::print(err, "vortex-balance: {}\n", parse.error);
        return 2;
    }
    const BalanceOptions& options = parse.options;
    if (options.showHelp) {
        fmt::print(out, "{}", BalanceUsage(program));
        return 0;
    }
    if (options.showVersion) {
        fmt::print(out, "vortex-balance {}\n", VC_VERSION);
        return 0;
    }
    // The time printed at the end covers reading, layout, painting and writing, but not the
    // parsing of the arguments.
    const auto started = std::chrono::steady_clock::now();
    std::vector<LevelRun> runs;
    // One report that cannot be read stops the run: a chart of the others alone would look
    // complete. Only ContentError is turned into a message here.
    try {
        for (const std::string& report : options.reports) {
            std::vector<LevelRun> read = ReadReport(report);
            runs.insert(runs.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
        }
    } catch (const content::ContentError& error) {
        fmt::print(err, "vortex-balance: {}\n", error.what());
        return 1;
    }
    // Reports can be well formed and still hold no levels, so this is checked apart from the
    // reading.
    if (runs.empty()) {
        fmt::print(err, "vortex-balance: the reports hold no levels; nothing to draw\n");
        return 1;
    }
    std::string error;
    // A null result means the font could not be loaded, with the reason in `error`. A font named
    // with --font is taken as given, not looked up in the content folder.
    const std::unique_ptr<ChartFonts> fonts = ChartFonts::Load(
        options.fontPath.empty() ? contentFolder / raster::kGameFontFile : std::filesystem::path(options.fontPath),
        error);
    if (!fonts) {
        fmt::print(err, "vortex-balance: {}\n", error);
        return 1;
    }
    // Grouping comes before the heading because the subtitle counts the worlds.
    const std::vector<WorldRuns> worlds = GroupRuns(runs);
    const ChartHeading heading{options.title.empty() ? "Vortex City balance" : options.title,
                               Subtitle(options.reports, runs.size(), worlds.size())};
    // PolicyOrder gives one list of policies for the whole picture. The legend and the panels all
    // receive it, so a policy can keep one colour throughout.
    const ChartScene scene = LayoutChart(worlds, PolicyOrder(runs), heading, *fonts);
    const raster::Image picture = PaintChart(scene, *fonts);
    if (!raster::WritePng(options.outPath, picture, error)) {
        fmt::print(err, "vortex-balance: cannot write {}: {}\n", options.outPath, error);
        return 1;
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    fmt::print(out, "{}: {} x {} pixels, {} level runs in {} worlds, {:.0f} ms\n", options.outPath, picture.width,
               picture.height, runs.size(), worlds.size(), milliseconds);
    return 0;
}

}  // namespace vc::balance
