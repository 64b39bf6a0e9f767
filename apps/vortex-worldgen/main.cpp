/*
 * Turns a recipe file into a generated city and writes it as a world file, with a levels JSON and
 * a PNG preview when paths for them are given. Control runs straight down main: options, recipe,
 * generation, outputs, summary, and a step that fails returns at once. Bad options exit with 2,
 * later failures with 1. One generated city feeds all the outputs, and the levels file also takes
 * the encoded world's byte count, so the world has to be encoded first.
 */
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/raster/Image.h"
#include "worldgen/CityGenerator.h"
#include "worldgen/CityPreview.h"
#include "worldgen/LevelsJson.h"
#include "worldgen/RecipeError.h"
#include "worldgen/RecipeReader.h"
#include "worldgen/RecipeSize.h"
#include "worldgen/RoutePreview.h"
#include "worldgen/WorldExport.h"
#include "worldgen/WorldgenOptions.h"

namespace {
using vc::engine::Log;
namespace wg = vc::worldgen;

bool WritePreview(const std::string& path, const wg::GeneratedCity& city, const wg::WorldgenOptions& options,
                  std::string& error) {
    const int scale = options.previewScale;
    wg::PreviewImage preview =
        options.previewIsometric ? wg::RenderIsometric(city, scale) : wg::RenderTopDown(city, scale);
    // The flip follows the drawing of the routes, so city and routes turn over together; without
    // routes the rows keep their order.
    if (options.previewRoutes) {
        wg::DrawRoutes(preview, city, scale);
        wg::FlipRows(preview);
    }
    vc::raster::Image image{preview.width, preview.height, {}};
    image.rgba.reserve(preview.rgb.size() / 3 * 4);
    // Widens RGB to opaque RGBA. A 2 x 2 preview has 12 bytes, so i takes 0, 3, 6 and 9 and 16
    // bytes come out, just what was reserved. The i + 2 test keeps a trailing partial pixel from
    // being read.
    for (std::size_t i = 0; i + 2 < preview.rgb.size(); i += 3) {
        image.rgba.insert(image.rgba.end(), {preview.rgb[i], preview.rgb[i + 1], preview.rgb[i + 2], 255});
    }
    return vc::raster::WritePng(path, image, error);
}

std::string Summary(const wg::GeneratedCity& city, double seconds) {
    std::string text = fmt::format(
        "{} (world {}, seed {}): {} x {} chunks, {} chunks written, {} solid voxels, {} takeable, {} buildings, "
        "{} trees, {} boats, {:.2f} s",
        city.name, city.worldIndex, city.seed, city.volume.ChunksX(), city.volume.ChunksZ(), city.counts.chunks,
        city.counts.solidVoxels, city.counts.takeableVoxels, city.counts.buildings, city.counts.trees,
        city.counts.boats, seconds);
    for (const wg::District& d : city.districts) {
        int vehicles = 0, walks = 0, air = 0;
        for (const wg::CityRoute& route : d.routes) {
            vehicles += route.kind == wg::RouteKind::Vehicle ? 1 : 0;
            walks += route.kind == wg::RouteKind::Creature ? 1 : 0;
            air += route.kind == wg::RouteKind::Air ? 1 : 0;
        }
        // Each district's line starts with its newline, so the text ends without one and main adds
        // the last.
        text += fmt::format(
            "\n  level {}: {} voxels, tornado at ({}, {}, {}), routes: {} vehicle, {} creature, {} air, {} creature "
            "spots",
            d.level, d.totalVoxels, d.tornadoPosition.x, d.tornadoPosition.y, d.tornadoPosition.z, vehicles, walks, air,
            d.creatureSpots.size());
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "vortex-worldgen";
    const wg::WorldgenParse parse = wg::ParseWorldgenOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parse.error.empty()) {
        std::fprintf(stderr, "vortex-worldgen: %s\n", parse.error.c_str());
        return 2;
    }
    const wg::WorldgenOptions& options = parse.options;
    if (options.showHelp) {
        std::fputs(wg::WorldgenUsage(program).c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("vortex-worldgen %s\n", VC_VERSION);
        return 0;
    }
    const auto started = std::chrono::steady_clock::now();
    wg::Recipe recipe;
    try {
        recipe = wg::LoadRecipeFile(options.recipePath);
        // The resize stays inside the try, so a RecipeError from it is reported like one from
        // loading.
        if (options.chunks) {
            recipe = wg::ResizedRecipe(recipe, options.chunks->first, options.chunks->second, options.recipePath);
        }
    } catch (const wg::RecipeError& error) {
        Log::Error(fmt::format("vortex-worldgen: {}", error.what()));
        return 1;
    }
    const wg::GeneratedCity city = wg::GenerateCity(recipe, options.seed);
    // A single voxel outside the volume rejects the city, and this comes before the first write,
    // so existing output files stay as they were.
    if (city.counts.clippedWrites > 0) {
        Log::Error(fmt::format("vortex-worldgen: {}: the city does not fit its volume ({} voxels fell outside)",
                               options.recipePath, city.counts.clippedWrites));
        return 1;
    }
    // Everything is made in memory first; each file then replaces its old copy atomically.
    std::vector<unsigned char> world;
    std::string error;
    // The || skips the write when encoding fails, so a half-made world never replaces the old
    // file; either step's reason arrives in error.
    if (!wg::EncodeWorldFile(city, world, error) ||
        !vc::engine::WriteFileAtomically(options.outPath, world, 0644, error)) {
        Log::Error(fmt::format("vortex-worldgen: cannot write {}: {}", options.outPath, error));
        return 1;
    }
    // By now the world file is already replaced, so a failure here or in the preview still leaves
    // the new world on disk.
    if (!options.levelsOutPath.empty() && !wg::WriteLevelsJson(options.levelsOutPath, city, world.size(), error)) {
        Log::Error(fmt::format("vortex-worldgen: cannot write {}: {}", options.levelsOutPath, error));
        return 1;
    }
    if (!options.previewOutPath.empty() && !WritePreview(options.previewOutPath, city, options, error)) {
        Log::Error(fmt::format("vortex-worldgen: cannot write {}: {}", options.previewOutPath, error));
        return 1;
    }
    // Covers everything from reading the recipe to the last file written, not just generation.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s\n", Summary(city, seconds).c_str());
    return 0;
}
