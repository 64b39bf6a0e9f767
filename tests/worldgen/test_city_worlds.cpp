#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "worldgen/CityGenerator.h"
#include "worldgen/RecipeFixture.h"

namespace vc::test {
namespace {
using worldgen::GeneratedCity;

// What a city looks like from above, in numbers: the colours of the column tops and the heights.
struct Look {
    std::string name;
    std::vector<double> colours;  // share of columns per colour bin (3 bits a channel)
    double greenShare = 0.0;
    double meanHeight = 0.0;  // of built columns, above the ground top
    int tallest = 0;
};

Look LookOf(const GeneratedCity& city) {
    Look look;
    look.name = city.name;
    look.colours.assign(512, 0.0);
    const auto& volume = city.volume;
    const int columns = volume.SizeX() * volume.SizeZ();
    long long builtHeights = 0;
    int built = 0;
    for (int z = 0; z < volume.SizeZ(); ++z)
        for (int x = 0; x < volume.SizeX(); ++x) {
            const int top = volume.TopSolidY(x, z);
            const worldgen::Rgba c = volume.Get(x, top, z).colour;
            look.colours[static_cast<std::size_t>((c.r >> 5) * 64 + (c.g >> 5) * 8 + (c.b >> 5))] += 1.0 / columns;
            if (c.g > c.r + 12 && c.g > c.b + 12) look.greenShare += 1.0 / columns;
            const int height = top - city.groundTop + 1;
            if (height > 2) {
                builtHeights += height;
                ++built;
            }
            look.tallest = std::max(look.tallest, height);
        }
    look.meanHeight = built > 0 ? static_cast<double>(builtHeights) / built : 0.0;
    return look;
}

double Overlap(const Look& a, const Look& b) {
    double shared = 0.0;
    for (std::size_t i = 0; i < a.colours.size(); ++i) shared += std::min(a.colours[i], b.colours[i]);
    return shared;
}

TEST(CityWorlds, ShippedWorldsLookDifferent) {
    std::vector<Look> looks;
    std::vector<int> worldIndices;
    for (const auto& path : ShippedRecipes()) {
        const worldgen::Recipe recipe = worldgen::LoadRecipeFile(path);
        worldIndices.push_back(recipe.worldIndex);
        looks.push_back(LookOf(worldgen::GenerateCity(recipe, 20240611u)));
    }
    ASSERT_GE(looks.size(), 3u);
    // Every world has its own index, so each is its own stage of the game.
    std::sort(worldIndices.begin(), worldIndices.end());
    EXPECT_EQ(std::adjacent_find(worldIndices.begin(), worldIndices.end()), worldIndices.end());
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j) {
            SCOPED_TRACE(looks[i].name + " / " + looks[j].name);
            // From above, less than half of one city's colours are found in another.
            EXPECT_LT(Overlap(looks[i], looks[j]), 0.5);
            // And their skylines or their greenery tell them apart.
            const bool heights = std::abs(looks[i].meanHeight - looks[j].meanHeight) > 3.0 ||
                                 std::abs(looks[i].tallest - looks[j].tallest) > 15;
            const bool green = std::abs(looks[i].greenShare - looks[j].greenShare) > 0.1;
            EXPECT_TRUE(heights || green) << looks[i].meanHeight << " " << looks[j].meanHeight << " "
                                          << looks[i].greenShare << " " << looks[j].greenShare;
        }
    for (const Look& look : looks) {
        std::cout << look.name << ": mean height " << look.meanHeight << ", tallest " << look.tallest << ", green "
                  << look.greenShare << "\n";
    }
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j)
            std::cout << looks[i].name << " / " << looks[j].name << " overlap " << Overlap(looks[i], looks[j]) << "\n";
}

}  // namespace
}  // namespace vc::test
