/*
 * Turns the chart tool's arguments into a BalanceOptions or an error text. One option table serves
 * both the parsing and the usage text, so the two cannot drift apart. Once the table has accepted
 * the arguments, ParseBalanceOptions adds the rules it does not cover: at least one report, and an
 * output that is none of the reports.
 */
#include "balance/BalanceOptions.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/CommandLine.h"

namespace vc::balance {
namespace {

// Two spellings of one file (a relative and an absolute path, a link) count as the same.
bool SameFile(const std::string& a, const std::string& b) {
    // The first test compares the files on disk, so links to one file match, but it needs them to
    // exist. The picture may not be there yet, so the second test compares the resolved paths. The
    // error code keeps both from throwing.
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    return std::filesystem::weakly_canonical(a, error) == std::filesystem::weakly_canonical(b, error);
}

// The entries fill the fields of `o` directly while the table parses, so `o` must outlive the
// table.
engine::CommandLine OptionTable(BalanceOptions& o) {
    engine::CommandLine table(
        "Draws autoplay reports (vortex --headless --autoplay --report FILE) as one picture: per world, the time "
        "each policy took for each level as bars (hatched when the level did not finish), and per level the money "
        "and voxels taken over game time with a mark per purchase. Options go anywhere; every other argument is a "
        "report (\"--\" ends the options).",
        "Exit status: 0 drawn, 1 a report, the font or the picture could not be used, 2 bad arguments.");
    table
        .Required("--out", "FILE.png", "picture to write (replaced atomically)", engine::Text(o.outPath, "a file name"))
        .Option("--title", "TEXT", "heading of the picture (default \"Vortex City balance\")",
                engine::Text(o.title, "a heading"))
        .Option("--font", "FILE", "TrueType font (default the game's own, DejaVu Sans, from its content folder)",
                engine::Text(o.fontPath, "a file name"))
        .Operands("REPORT.json", o.reports);
    return table;
}

}  // namespace

BalanceParse ParseBalanceOptions(const std::vector<std::string>& arguments) {
    BalanceParse parse;
    BalanceOptions& o = parse.options;
    const engine::CommandLineParse line = OptionTable(o).Parse(arguments);
    parse.error = line.error;
    o.showHelp = line.showHelp;
    o.showVersion = line.showVersion;
    // Help and version leave before the check for reports, so either can be asked for alone.
    if (!parse.error.empty() || o.showHelp || o.showVersion) return parse;
    if (o.reports.empty()) {
        parse.error = "no report given: name at least one autoplay report";
        return parse;
    }
    for (const std::string& report : o.reports) {
        // The reports are read before the picture is written, so a clash would go unnoticed until
        // a report was gone. The first one found is enough to refuse the run.
        if (SameFile(report, o.outPath)) {
            parse.error = "--out " + o.outPath + " is also a report; the picture would replace it";
            break;
        }
    }
    return parse;
}

std::string BalanceUsage(const std::string& program) {
    // The table needs an object to bind to, even though nothing is parsed into this one.
    BalanceOptions unused;
    return OptionTable(unused).Usage(program);
}

}  // namespace vc::balance
