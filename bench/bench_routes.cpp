// The routes of every level of a city (traffic loops, walks, air lanes and creature spots), laid
// out from a generated city's plan and volume, as the generator does after the buildings: for
// Downtown as shipped and grown to 28 chunks a side, and for Suburb with its parks and street
// trees. The city itself is made once, outside the timing.
#include <benchmark/benchmark.h>

#include <string>

#include "worldgen/CityGenerator.h"
#include "worldgen/RecipeReader.h"
#include "worldgen/RecipeSize.h"
#include "worldgen/RouteBuilder.h"

namespace {

namespace wg = vc::worldgen;

constexpr std::uint32_t kSeed = 20240611u;

void BuildEveryLevelsRoutes(benchmark::State& state, const std::string& city, int chunks) {
    const std::string path = std::string(VC_SOURCE_ROOT) + "/content/cities/" + city + ".json";
    wg::Recipe recipe = wg::LoadRecipeFile(path);
    if (chunks > 0) recipe = wg::ResizedRecipe(recipe, chunks, chunks, path);
    wg::GeneratedCity generated = wg::GenerateCity(recipe, kSeed);
    for (auto _ : state) {
        wg::BuildRoutes(generated, recipe);
        benchmark::DoNotOptimize(generated.districts.data());
    }
    std::size_t routes = 0, points = 0;
    for (const wg::District& district : generated.districts) {
        routes += district.routes.size();
        for (const wg::CityRoute& route : district.routes) points += route.points.size();
    }
    state.counters["levels"] = static_cast<double>(generated.districts.size());
    state.counters["routes"] = static_cast<double>(routes);
    state.counters["points"] = static_cast<double>(points);
}

void BM_RoutesDowntown(benchmark::State& state) { BuildEveryLevelsRoutes(state, "downtown", 0); }
void BM_RoutesDowntown28(benchmark::State& state) { BuildEveryLevelsRoutes(state, "downtown", 28); }
void BM_RoutesSuburb(benchmark::State& state) { BuildEveryLevelsRoutes(state, "suburb", 0); }

BENCHMARK(BM_RoutesDowntown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutesDowntown28)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoutesSuburb)->Unit(benchmark::kMillisecond);

}  // namespace
