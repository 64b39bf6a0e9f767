/*
 * Checks generated cities voxel by voxel. The small recipe serves for repeatability, variety and
 * completeness; each shipped recipe then goes through a parameterised suite for its heights,
 * district totals and size. Those tests generate their city afresh from one fixed seed, so a
 * failure can be repeated. Most height checks hang on groundTop: the kept ground ends just below
 * it, and what is solid from there up can be taken. A table at the end checks the rule for
 * takeable layers without any city.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "worldgen/CityGenerator.h"
#include "worldgen/Districts.h"
#include "worldgen/RecipeFixture.h"

namespace vc::test {
namespace {
using worldgen::ChunkCorner;
using worldgen::ChunkVoxels;
using worldgen::CityVoxel;
using worldgen::GeneratedCity;
using worldgen::kChunkSize;
using worldgen::Material;

// Corner lists are compared before voxels, so that `b` is only asked for chunks it also has and
// both pointers can be dereferenced.
bool SameVoxels(const GeneratedCity& a, const GeneratedCity& b) {
    const auto corners = a.volume.ChunkCorners();
    if (corners != b.volume.ChunkCorners()) return false;
    for (const ChunkCorner& corner : corners)
        if (*a.volume.FindChunk(corner) != *b.volume.FindChunk(corner)) return false;
    return true;
}

// The materials allowed below groundTop. Wall, Roof and whatever else is not listed fall to the
// default, and so does a newly added material until it gets a case here.
bool IsGroundMaterial(Material m) {
    switch (m) {
        case Material::Soil:
        case Material::Asphalt:
        case Material::Marking:
        case Material::Paving:
        case Material::Grass:
        case Material::Water:
        case Material::Sand: return true;
        default: return false;
    }
}

TEST(CityGenerator, SameSeedGivesTheSameCity) {
    const worldgen::Recipe recipe = SmallRecipe();
    const GeneratedCity a = worldgen::GenerateCity(recipe, 77);
    const GeneratedCity b = worldgen::GenerateCity(recipe, 77);
    EXPECT_TRUE(SameVoxels(a, b));
    // This one is an ASSERT because the loop indexes both lists by the size of the first.
    ASSERT_EQ(a.districts.size(), b.districts.size());
    for (std::size_t i = 0; i < a.districts.size(); ++i) {
        EXPECT_EQ(a.districts[i].totalVoxels, b.districts[i].totalVoxels);
        EXPECT_EQ(a.districts[i].tornadoPosition, b.districts[i].tornadoPosition);
    }
    EXPECT_EQ(a.counts.solidVoxels, b.counts.solidVoxels);
}

TEST(CityGenerator, DifferentSeedsGiveDifferentCities) {
    const worldgen::Recipe recipe = SmallRecipe();
    const GeneratedCity first = worldgen::GenerateCity(recipe, 1);
    // The last seed is above 2147483647, the largest signed 32-bit number, so the upper half of
    // the unsigned range is tried as well.
    for (const std::uint32_t seed : {2u, 3u, 4000000000u}) {
        SCOPED_TRACE(seed);
        const GeneratedCity other = worldgen::GenerateCity(recipe, seed);
        EXPECT_FALSE(SameVoxels(first, other));
    }
}

TEST(CityGenerator, SmallCityHasEveryPart) {
    const GeneratedCity city = worldgen::GenerateCity(SmallRecipe(), 5);
    EXPECT_GT(city.counts.buildings, 0);
    EXPECT_EQ(city.counts.clippedWrites, 0);
    EXPECT_FALSE(city.plan.roadsAtX.empty());
    EXPECT_FALSE(city.plan.roadsAtZ.empty());
    EXPECT_EQ(city.keptGroundLayers, 2);
    // The ground chunk starts at y 56 and keeps two layers, 56 and 57, which makes 58 the first
    // height above the kept ground.
    EXPECT_EQ(city.groundTop, 58);
    std::set<Material> materials;
    city.volume.ForEachChunk([&](ChunkCorner, const ChunkVoxels& voxels) {
        for (const CityVoxel& v : voxels) materials.insert(v.material);
    });
    for (const Material m : {Material::Soil, Material::Asphalt, Material::Marking, Material::Paving, Material::Wall,
                             Material::Glass, Material::Roof, Material::Light, Material::Metal}) {
        EXPECT_TRUE(materials.contains(m)) << worldgen::MaterialName(m);
    }
}

// The chunk rules and the city layout agree: taken chunks above, kept ground and deep ground below.
class ShippedCity : public ::testing::TestWithParam<std::filesystem::path> {
protected:
    static void SetUpTestSuite() {}
    GeneratedCity Generate() const { return worldgen::GenerateCity(worldgen::LoadRecipeFile(GetParam()), 20240611u); }
};

TEST_P(ShippedCity, FollowsTheHeightRules) {
    const GeneratedCity city = Generate();
    const auto& volume = city.volume;
    EXPECT_EQ(city.counts.clippedWrites, 0);
    EXPECT_EQ(city.groundTop, worldgen::kGroundChunkY + city.keptGroundLayers);
    // The set is sorted, so its first element is the lowest corner in the city.
    std::set<int> chunkHeights;
    volume.ForEachChunk([&](ChunkCorner corner, const ChunkVoxels&) { chunkHeights.insert(corner.y); });
    // Corners stand at 40 (deep ground), 56 (the ground chunk) and 72, 88, ... above.
    EXPECT_EQ(*chunkHeights.begin(), 40);
    // With chunks of 16 voxels a corner at 72 gives 32 % 16 = 0, while one at 64 would give 24 %
    // 16 = 8 and fail.
    for (const int y : chunkHeights) EXPECT_EQ((y - 40) % kChunkSize, 0) << y;
    EXPECT_TRUE(chunkHeights.contains(56));

    for (int cz = 0; cz < volume.ChunksZ(); ++cz)
        for (int cx = 0; cx < volume.ChunksX(); ++cx) {
            // Corners are given in voxels, not in chunk numbers: cx 2 stands at x 32. The deep
            // layer has to exist under each chunk column, without holes.
            const ChunkVoxels* deep = volume.FindChunk({cx * kChunkSize, 40, cz * kChunkSize});
            ASSERT_NE(deep, nullptr);
            for (const CityVoxel& v : *deep) ASSERT_EQ(v.material, Material::Soil);
        }
    for (int z = 0; z < volume.SizeZ(); ++z)
        for (int x = 0; x < volume.SizeX(); ++x) {
            for (int y = volume.MinY(); y < city.groundTop; ++y) {
                const CityVoxel v = volume.Get(x, y, z);
                // The kept surface is whole and holds nothing but ground.
                ASSERT_TRUE(v.IsSolid()) << x << "," << y << "," << z;
                ASSERT_TRUE(IsGroundMaterial(v.material))
                    << worldgen::MaterialName(v.material) << " at " << x << "," << y << "," << z;
            }
            // On a road column the top kept layer is the road surface itself, and the voxel above
            // it must be empty, so anything standing on the road fails here.
            if (city.plan.At(x, z) == worldgen::ColumnUse::Road) {
                const Material surface = volume.Get(x, city.groundTop - 1, z).material;
                ASSERT_TRUE(surface == Material::Asphalt || surface == Material::Marking) << x << "," << z;
                ASSERT_FALSE(volume.Get(x, city.groundTop, z).IsSolid()) << "road blocked at " << x << "," << z;
            }
        }
}

// Three counts of a district are set against each other: the recount of all solid voxels from
// groundTop up, the stored total within lastStepReach of the tornado's start, and a count with a
// reach of 1000, which has to equal the recount.
TEST_P(ShippedCity, DistrictTotalsMatchARecount) {
    const GeneratedCity city = Generate();
    ASSERT_GE(city.districts.size(), 4u);
    const worldgen::Recipe recipe = worldgen::LoadRecipeFile(GetParam());
    ASSERT_GT(recipe.reach.lastStep, 0.0f) << "every shipped city is laid out for the tornado's reach";
    long long sum = 0;
    for (const worldgen::District& d : city.districts) {
        SCOPED_TRACE(d.level);
        // Recount voxel by voxel: everything solid from the ground top up is takeable.
        long long recount = 0;
        for (int z = d.area.z0 * kChunkSize; z < d.area.z1 * kChunkSize; ++z)
            for (int x = d.area.x0 * kChunkSize; x < d.area.x1 * kChunkSize; ++x)
                for (int y = city.groundTop; y < city.volume.EndY(); ++y)
                    if (city.volume.Get(x, y, z).IsSolid()) ++recount;
        // The level counts what its last step takes without taps, never more than its district;
        // tapping widens the reach, and even then it stays inside the recipe's farthest reach.
        ASSERT_GT(d.lastStepReach, recipe.reach.firstStep / recipe.reach.tapGrowth);
        // For example, with a tapGrowth of 1.25 and a lastStep of 50, lastStepReach may be 40 at
        // most.
        EXPECT_LE(d.lastStepReach * recipe.reach.tapGrowth, recipe.reach.lastStep);
        // The stored total must match a fresh count from the position and reach stored beside it,
        // so moving the start after counting would show up here.
        EXPECT_EQ(d.totalVoxels, worldgen::TakeableWithinReach(city.volume, city.keptGroundLayers, d.area,
                                                               static_cast<double>(d.tornadoPosition.x),
                                                               static_cast<double>(d.tornadoPosition.z),
                                                               static_cast<double>(d.lastStepReach)));
        EXPECT_LE(d.totalVoxels, recount);
        EXPECT_GT(d.totalVoxels, 5000);
        EXPECT_EQ(worldgen::TakeableWithinReach(city.volume, city.keptGroundLayers, d.area,
                                                static_cast<double>(d.tornadoPosition.x),
                                                static_cast<double>(d.tornadoPosition.z), 1000.0),
                  recount)
            << "a reach over the whole district takes all of it";
        // Where it starts, its first step finds little: the first taps and purchases set the pace.
        EXPECT_LT(worldgen::TakeableWithinReach(
                      city.volume, city.keptGroundLayers, d.area, static_cast<double>(d.tornadoPosition.x),
                      static_cast<double>(d.tornadoPosition.z), static_cast<double>(recipe.reach.firstStep)),
                  d.totalVoxels / 5);
        sum += d.totalVoxels;
        // The tornado starts in the middle half of its own district, on the ground, off the water.
        EXPECT_EQ(d.tornadoPosition.y, static_cast<float>(city.groundTop));
        // The cast drops the fraction, which gives the column the start point lies in, as city
        // coordinates begin at 0.
        const int tx = static_cast<int>(d.tornadoPosition.x), tz = static_cast<int>(d.tornadoPosition.z);
        EXPECT_NE(city.plan.At(tx, tz), worldgen::ColumnUse::Water);
        // A district of 6 chunks starting at 0 is 96 voxels wide; a quarter of that is 24, so tx
        // has to lie between 24 and 71.
        const int quarterX = (d.area.x1 - d.area.x0) * kChunkSize / 4,
                  quarterZ = (d.area.z1 - d.area.z0) * kChunkSize / 4;
        EXPECT_GE(tx, d.area.x0 * kChunkSize + quarterX);
        EXPECT_LT(tx, d.area.x1 * kChunkSize - quarterX);
        EXPECT_GE(tz, d.area.z0 * kChunkSize + quarterZ);
        EXPECT_LT(tz, d.area.z1 * kChunkSize - quarterZ);
    }
    // The districts together are at most the whole city.
    EXPECT_LE(sum, city.counts.takeableVoxels);
}

// The bounds work in both directions: too large a city fails, and so does one with too little to
// take. 12 to 16 chunks along X are 192 to 256 voxels.
TEST_P(ShippedCity, StaysPhoneSized) {
    const GeneratedCity city = Generate();
    EXPECT_GE(city.volume.ChunksX(), 12);
    EXPECT_LE(city.volume.ChunksX(), 16);
    EXPECT_LE(city.counts.takeableVoxels, 400000);
    EXPECT_GT(city.counts.takeableVoxels, 40000);
    EXPECT_GT(city.counts.buildings, 20);
}

// Each recipe file becomes one instance of the suite, so a new file in the folder is tested
// without a change here. Its stem becomes part of the test name, and GoogleTest accepts only
// letters, digits and underscores there: a file called new-town.json would be refused.
INSTANTIATE_TEST_SUITE_P(Recipes, ShippedCity, ::testing::ValuesIn(ShippedRecipes()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& param) {
                             return param.param.stem().string();
                         });

TEST(ChunkRules, TakeableLayersFollowTheChunkHeights) {
    struct Case {
        int chunkY, localY, kept;
        bool takeable;
    };
    // Rows read chunkY, localY, kept, takeable. In the ground chunk at 56 a layer can be taken
    // once localY reaches kept: layer 1 can with one kept layer, but not with two. Rows with a
    // lower chunk give false even at its top layer 15, and rows with a higher one give true from
    // layer 0. Corners 48, 50 and 64 lie off the usual grid, so the rule has to hold for them too.
    const Case cases[] = {{40, 15, 1, false}, {48, 0, 2, false}, {56, 0, 1, false}, {56, 1, 1, true}, {56, 1, 2, false},
                          {56, 2, 2, true},   {50, 1, 2, false}, {72, 0, 2, true},  {64, 0, 1, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(worldgen::IsTakeableLayer(c.chunkY, c.localY, c.kept), c.takeable)
            << c.chunkY << "/" << c.localY << "/" << c.kept;
    }
}

}  // namespace
}  // namespace vc::test
