/*
 * Enlarges the small recipe to other city sizes and checks that its districts still fit together.
 * The resized areas are compared directly, written back into JSON for the reader to judge, and
 * used to generate a city. Sizes outside the allowed range must raise a RecipeError that names the
 * offending side.
 */
#include <gtest/gtest.h>

#include "worldgen/CityGenerator.h"
#include "worldgen/RecipeError.h"
#include "worldgen/RecipeFixture.h"
#include "worldgen/RecipeSize.h"

namespace vc::test {
namespace {
using worldgen::LevelArea;
using worldgen::RecipeError;
using worldgen::ResizedRecipe;

// A level's box in chunks with exclusive end corners, reduced to the part these tests compare. The
// defaulted equality is what EXPECT_EQ needs.
struct Corners {
    int x0, z0, x1, z1;
    bool operator==(const Corners&) const = default;
};

Corners Of(const LevelArea& area) { return {area.x0, area.z0, area.x1, area.z1}; }

TEST(RecipeSize, DistrictsKeepTheirShareAndStillCoverTheCity) {
    const worldgen::Recipe resized = ResizedRecipe(SmallRecipe(), 9, 7, "small.json");
    EXPECT_EQ(resized.chunksX, 9);
    EXPECT_EQ(resized.chunksZ, 7);
    ASSERT_EQ(resized.levels.size(), 4u);
    // The quarters of 6 x 6 split at 3; on 9 x 7 they split at 4 and 3, sharing their edges.
    EXPECT_EQ(Of(resized.levels[0]), (Corners{0, 0, 4, 3}));
    // Half of 9 is 4.5 and half of 7 is 3.5, and the expected corners have both rounded down. The
    // odd chunk goes to the districts on the far side.
    EXPECT_EQ(Of(resized.levels[1]), (Corners{4, 0, 9, 3}));
    EXPECT_EQ(Of(resized.levels[2]), (Corners{4, 3, 9, 7}));
    EXPECT_EQ(Of(resized.levels[3]), (Corners{0, 3, 4, 7}));
}

TEST(RecipeSize, TheGrownRecipeReadsBackAsASoundRecipe) {
    // The reader's own checks (every chunk column in exactly one district, roads and water
    // fitting) hold for the grown recipe too.
    const worldgen::Recipe resized = ResizedRecipe(SmallRecipe(), 11, 8, "small.json");
    nlohmann::json document = SmallRecipeJson();
    document["chunksX"] = resized.chunksX;
    document["chunksZ"] = resized.chunksZ;
    for (std::size_t i = 0; i < resized.levels.size(); ++i) {
        const LevelArea& a = resized.levels[i];
        // Only the sizes and areas are carried over, and levels are matched by position, so the
        // resized recipe must keep them in the JSON's order.
        document["levels"][i]["area"] = {a.x0, a.z0, a.x1, a.z1};
    }
    EXPECT_NO_THROW(worldgen::ParseRecipe(document, "grown.json"));
}

TEST(RecipeSize, TheGrownCityFillsItsGridAndEveryDistrictHasVoxels) {
    const worldgen::GeneratedCity city = worldgen::GenerateCity(ResizedRecipe(SmallRecipe(), 8, 8, "small.json"), 3);
    EXPECT_EQ(city.volume.ChunksX(), 8);
    EXPECT_EQ(city.volume.ChunksZ(), 8);
    // Nothing the generator wrote may have fallen outside the enlarged volume.
    EXPECT_EQ(city.counts.clippedWrites, 0);
    ASSERT_EQ(city.districts.size(), 4u);
    for (const worldgen::District& district : city.districts) EXPECT_GT(district.totalVoxels, 0) << district.level;
}

TEST(RecipeSize, RefusesToShrinkOrToPassTheLargestCity) {
    struct Case {
        int chunksX, chunksZ;
        std::string pointer;
    };
    // The reader accepts 6 to 32 chunks a side. One side is wrong in each case, so the expected
    // pointer is unambiguous.
    const Case cases[] = {{5, 6, "/chunksX"}, {6, 5, "/chunksZ"}, {33, 6, "/chunksX"}, {6, 40, "/chunksZ"}};
    for (const Case& c : cases) {
        try {
            ResizedRecipe(SmallRecipe(), c.chunksX, c.chunksZ, "small.json");
            ADD_FAILURE() << c.chunksX << " x " << c.chunksZ << " was accepted";
        } catch (const RecipeError& error) {
            EXPECT_EQ(error.File(), "small.json");
            EXPECT_EQ(error.Pointer(), c.pointer);
        }
    }
}

}  // namespace
}  // namespace vc::test
