/*
 * Supplies the worldgen tests with recipes from two sources: the JSON files in the source tree's
 * content folder and a small recipe written inline. The inline one can be had as JSON, so that a
 * test can change a field before parsing it, or already parsed.
 */
#pragma once
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "worldgen/CityGenerator.h"
#include "worldgen/RecipeReader.h"

namespace vc::test {

// The shipped city recipes in the source tree (the build gives its root: a compiler cache may
// rewrite __FILE__ to a relative path).
inline std::filesystem::path CitiesFolder() { return std::filesystem::path(VC_SOURCE_ROOT) / "content" / "cities"; }

inline std::vector<std::filesystem::path> ShippedRecipes() {
    std::vector<std::filesystem::path> recipes;
    // The iterator throws when the folder cannot be opened, so a wrong root does not pass for an
    // empty list.
    for (const auto& entry : std::filesystem::directory_iterator(CitiesFolder()))
        if (entry.path().extension() == ".json") recipes.push_back(entry.path());
    // A directory is listed in no set order; sorting keeps the order of the tests the same on
    // every machine.
    std::sort(recipes.begin(), recipes.end());
    return recipes;
}

// A small but complete city: 6 x 6 chunks, every kind of block, four quarter districts.
inline nlohmann::json SmallRecipeJson() {
    // Level areas are counted in chunks as x0, z0, x1, z1 with the upper ends left out: [0, 0, 3,
    // 3] covers chunks 0 to 2 on both axes. The four areas tile the 6 x 6 grid without gaps.
    return nlohmann::json::parse(R"({
      "name": "Test Town",
      "worldIndex": 1,
      "chunksX": 6,
      "chunksZ": 6,
      "ground": { "deepColours": ["#604020", "#503018"], "lotColour": "#909090" },
      "roads": {
        "width": 8, "sidewalkWidth": 2, "blockLength": [20, 28],
        "asphaltColour": "#303030", "markingColour": "#f0f0f0", "centreLine": "dashed",
        "sidewalkColour": "#b0b0b0", "curbColour": "#d0d0d0", "lampSpacing": 10, "streetTreeSpacing": 9
      },
      "blockUses": { "buildings": 3, "park": 1, "plaza": 1, "parking": 1 },
      "parks": { "grassColours": ["#40a040", "#48a848"], "pathColour": "#c0b080", "treesPerThousand": 8 },
      "trees": { "trunkColour": "#604020", "leafColours": ["#208020", "#309030"] },
      "buildingTypes": [
        { "name": "block", "shape": "tower", "lotSize": [8, 14], "floors": [2, 6], "floorHeight": 4,
          "wallColours": ["#c0a080", "#a0a0b0"], "windows": "grid", "rooftopUnits": true },
        { "name": "house", "shape": "house", "lotSize": [10, 14], "setback": 2, "floors": [1, 2],
          "floorHeight": 4, "wallColours": ["#f0e0d0"], "roof": "pitched", "roofColours": ["#a04030"],
          "garden": { "grassColours": ["#50a050"], "hedgeColour": "#206020", "pathColour": "#b0a090" } }
      ],
      "levels": [
        { "level": 0, "area": [0, 0, 3, 3] },
        { "level": 1, "area": [3, 0, 6, 3] },
        { "level": 2, "area": [3, 3, 6, 6] },
        { "level": 3, "area": [0, 3, 3, 6] }
      ]
    })");
}

inline worldgen::Recipe SmallRecipe() { return worldgen::ParseRecipe(SmallRecipeJson(), "small.json"); }

}  // namespace vc::test
