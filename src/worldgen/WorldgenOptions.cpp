/*
 * Reads the generator's command line into a WorldgenOptions and produces its usage text. Both
 * entry points build the same option table, so what is parsed and what the help lists cannot drift
 * apart.
 */
#include "worldgen/WorldgenOptions.h"

#include "platform/engine/CommandLine.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {
namespace {

// The table is tied to the fields of `o` and parsing writes through it, so `o` must outlive the
// table. The ranges given here, such as 1 to 8 for the preview scale, are the limits set on each
// value.
engine::CommandLine OptionTable(WorldgenOptions& o) {
    engine::CommandLine table("Generates a voxel city from a recipe and a seed and writes it as a world file.",
                              "Exit status: 0 written, 1 the recipe or a file could not be used, 2 bad arguments.");
    table.Required("--recipe", "FILE", "city recipe (JSON)", engine::Text(o.recipePath, "a file name"))
        .Required("--seed", "N", "seed; the same recipe and seed give the same city",
                  engine::WholeNumber<std::uint32_t>(o.seed, 0, 4'294'967'295u))
        .Required("--out", "FILE.bytes", "world file to write (version 14)", engine::Text(o.outPath, "a file name"))
        .Option("--chunks", "XxZ",
                "grow the city to X x Z chunks, its districts in proportion (benchmarks of larger cities)",
                engine::WholeNumberPair(o.chunks, 'x', kLeastCityChunks, kMostCityChunks, "XxZ in chunks"))
        .Option("--levels-out", "FILE", "levels of the world: tornado start, camera start, voxels per level",
                engine::Text(o.levelsOutPath, "a file name"))
        .Option("--preview-out", "FILE", "top-down picture of the city (PNG)",
                engine::Text(o.previewOutPath, "a file name"))
        .Option("--preview-scale", "N", "pixels per voxel column in the picture (default 2)",
                engine::WholeNumber(o.previewScale, 1, 8))
        .Flag("--preview-isometric", "draw the picture from an angle instead of straight down", o.previewIsometric)
        .Flag("--preview-routes",
              "draw the levels' routes and creature spots over the top-down picture, turned so +z is up as "
              "the game's camera sees it from above",
              o.previewRoutes);
    return table;
}

}  // namespace

WorldgenParse ParseWorldgenOptions(const std::vector<std::string>& arguments) {
    WorldgenParse parse;
    const engine::CommandLineParse line = OptionTable(parse.options).Parse(arguments);
    parse.error = line.error;
    // The table handles each option by itself, so a clash between two flags is checked once all
    // arguments are read. An earlier parse error takes precedence and is not overwritten.
    if (parse.error.empty() && parse.options.previewRoutes && parse.options.previewIsometric) {
        parse.error = "--preview-routes draws on the top-down picture, not with --preview-isometric";
    }
    // Copied even when there is an error, so the caller sees both and decides which comes first.
    parse.options.showHelp = line.showHelp;
    parse.options.showVersion = line.showVersion;
    return parse;
}

std::string WorldgenUsage(const std::string& program) {
    // The table needs an object to bind to even though nothing is parsed into it here.
    WorldgenOptions unused;
    return OptionTable(unused).Usage(program);
}

}  // namespace vc::worldgen
