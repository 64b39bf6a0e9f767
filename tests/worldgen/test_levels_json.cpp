/*
 * Checks the levels document by generating a small city, turning it into text, parsing that text
 * and comparing it with the city it came from. What the recipe fixes is compared with plain
 * numbers, and what the generator decides is compared with the city's districts. The last test
 * sends the same text through a file and also tries a path that cannot be written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/TempFolder.h"
#include "worldgen/LevelsJson.h"
#include "worldgen/RecipeFixture.h"

namespace vc::test {
namespace {
using nlohmann::json;

// The fixed heights hang together: the ground chunk at 56 plus 2 kept layers gives groundTop 58,
// and a grid that starts at 8 with steps of 16 reaches the corners 40 and 56 after two and three
// steps.
TEST(LevelsJson, ListsEveryLevelWithItsStartAndVoxels) {
    const worldgen::GeneratedCity city = worldgen::GenerateCity(SmallRecipe(), 3);
    const json document = json::parse(worldgen::LevelsJsonText(city, 123456));
    EXPECT_EQ(document["name"], "Test Town");
    EXPECT_EQ(document["worldIndex"], 1);
    EXPECT_EQ(document["seed"], 3);
    EXPECT_EQ(document["keptGroundLayers"], 2);
    EXPECT_EQ(document["groundTop"], 58);
    // The game sets its voxel world's grid from these: corners at 40, 56, 72...
    EXPECT_EQ(document["chunkGridOriginY"], 8);
    EXPECT_EQ(document["chunkLayer"], 12);
    EXPECT_EQ(document["worldFileBytes"], 123456);
    EXPECT_EQ(document["takeableVoxels"], city.counts.takeableVoxels);
    EXPECT_EQ(document["voxelDefinitions"].size(), static_cast<std::size_t>(worldgen::kMaterialCount - 1));
    ASSERT_EQ(document["levels"].size(), 4u);
    long long sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const json& level = document["levels"][i];
        // Levels and districts are paired by position, so both lists have to be in the same order.
        const worldgen::District& district = city.districts[i];
        EXPECT_EQ(level["level"], static_cast<int>(i));
        EXPECT_EQ(level["worldIndex"], 1);
        EXPECT_EQ(level["totalVoxels"], district.totalVoxels);
        ASSERT_EQ(level["tornadoPosition"].size(), 3u);
        // Read back as float, the type the district holds, so that the two can be compared
        // exactly; a double 0.1 would not equal a float 0.1.
        EXPECT_EQ(level["tornadoPosition"][0].get<float>(), district.tornadoPosition.x);
        EXPECT_EQ(level["tornadoPosition"][1].get<float>(), 58.0f);
        EXPECT_EQ(level["chunkArea"], json({district.area.x0, district.area.z0, district.area.x1, district.area.z1}));
        sum += level["totalVoxels"].get<long long>();
    }
    // The four areas tile the city and the small recipe sets no reach, so no takeable voxel may be
    // missing from the levels.
    EXPECT_EQ(sum, city.counts.takeableVoxels);
}

TEST(LevelsJson, EachLevelCarriesItsRoutesAndSpotsInHundredths) {
    const worldgen::GeneratedCity city = worldgen::GenerateCity(SmallRecipe(), 3);
    const json document = json::parse(worldgen::LevelsJsonText(city, 1));
    // True for a point of three coordinates that are whole hundredths. Most hundredths have no
    // exact binary form: 0.29 * 100 comes out just below 29, hence the small tolerance.
    const auto inHundredths = [](const json& point) {
        if (point.size() != 3) return false;
        for (const json& v : point) {
            const double scaled = v.get<double>() * 100.0;
            if (std::abs(scaled - std::round(scaled)) > 1e-6) return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < city.districts.size(); ++i) {
        const worldgen::District& district = city.districts[i];
        const json& level = document["levels"][i];
        ASSERT_FALSE(district.routes.empty());
        ASSERT_EQ(level["routes"].size(), district.routes.size());
        for (std::size_t r = 0; r < district.routes.size(); ++r) {
            const worldgen::CityRoute& route = district.routes[r];
            const json& written = level["routes"][r];
            EXPECT_EQ(written["routeType"], std::string(worldgen::RouteKindName(route.kind)));
            EXPECT_EQ(written["canReverseRoute"], route.reversible);
            ASSERT_EQ(written["points"].size(), route.points.size());
            for (std::size_t p = 0; p < route.points.size(); ++p) {
                EXPECT_TRUE(inHundredths(written["points"][p])) << written["points"][p].dump();
                // Together with the check for hundredths this means that route points are already
                // rounded in the city, not just when written. The height is checked for hundredths
                // but not against the route.
                EXPECT_EQ(written["points"][p][0].get<float>(), route.points[p].x);
                EXPECT_EQ(written["points"][p][2].get<float>(), route.points[p].z);
            }
        }
        ASSERT_EQ(level["creatureSpots"].size(), district.creatureSpots.size());
        for (const json& spot : level["creatureSpots"]) EXPECT_TRUE(inHundredths(spot)) << spot.dump();
    }
    // The loop above would pass with a single kind of route; the search makes sure that all three
    // occur somewhere in the document.
    const std::string text = worldgen::LevelsJsonText(city, 1);
    EXPECT_NE(text.find("\"VehicleRoute\""), std::string::npos);
    EXPECT_NE(text.find("\"CreatureRoute\""), std::string::npos);
    EXPECT_NE(text.find("\"AirRoute\""), std::string::npos);
}

TEST(LevelsJson, LevelsAreInLevelOrderWhateverTheRecipeOrder) {
    json recipe = SmallRecipeJson();
    // Level 3 now comes first in the recipe and keeps its own area. Level 0 still has to be
    // written first, with chunks 0 to 2 on both axes.
    std::swap(recipe["levels"][0], recipe["levels"][3]);
    const worldgen::GeneratedCity city = worldgen::GenerateCity(worldgen::ParseRecipe(recipe, "x.json"), 3);
    const json document = json::parse(worldgen::LevelsJsonText(city, 1));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(document["levels"][i]["level"], static_cast<int>(i));
    EXPECT_EQ(document["levels"][0]["chunkArea"], json({0, 0, 3, 3}));
}

TEST(LevelsJson, WritesTheFileOrSaysWhy) {
    // Declared first and so destroyed last, after `in` has closed the file; Windows can refuse to
    // delete a file that is still open.
    TempFolder folder;
    const worldgen::GeneratedCity city = worldgen::GenerateCity(SmallRecipe(), 3);
    std::string error;
    const auto path = folder.path() / "town.levels.json";
    ASSERT_TRUE(worldgen::WriteLevelsJson(path, city, 77, error)) << error;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, worldgen::LevelsJsonText(city, 77));

    // The folder "no" does not exist, so the write has to fail, with false as the result and a
    // reason in `error`.
    EXPECT_FALSE(worldgen::WriteLevelsJson(folder.path() / "no" / "such.json", city, 77, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vc::test
