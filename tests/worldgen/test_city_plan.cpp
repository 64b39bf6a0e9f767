/*
 * Checks the flat layout that comes before any voxels: the roads, blocks, water and quay of
 * PlanCity, then SplitLots and FrontSide on rectangles made by hand. Full coverage is shown by
 * counting, with a tally of blocks per column in the plan and a sum of areas for the lots.
 * Rectangles include x0 and z0 and leave out x1 and z1.
 */
#include <gtest/gtest.h>

#include "worldgen/CityPlan.h"
#include "worldgen/Lots.h"
#include "worldgen/RecipeFixture.h"

namespace vc::test {
namespace {
using worldgen::Rect;

// The stretches between roads along one axis.
std::vector<int> BlockLengths(const std::vector<worldgen::RoadSpan>& roads, int begin, int end) {
    std::vector<int> lengths;
    int position = begin;
    // The roads have to come in rising order, or a length would turn negative. Between 0 and 100,
    // roads 8 wide at 20 and 60 give the lengths 20, 32 and 32.
    for (const auto& road : roads) {
        lengths.push_back(road.start - position);
        position = road.start + road.width;
    }
    // The stretch after the last road, or the whole span when there are no roads.
    lengths.push_back(end - position);
    return lengths;
}

TEST(CityPlan, RoadsAndBlocksFillTheLand) {
    for (const auto& path : ShippedRecipes()) {
        const worldgen::Recipe recipe = worldgen::LoadRecipeFile(path);
        for (const std::uint32_t seed : {1u, 2u, 99u}) {
            SCOPED_TRACE(path.stem().string() + " seed " + std::to_string(seed));
            const worldgen::CityPlan plan = worldgen::PlanCity(recipe, seed);
            const auto& range = recipe.roads.blockLength;
            for (const int length : BlockLengths(plan.roadsAtX, plan.land.x0, plan.land.x1)) {
                EXPECT_GE(length, range.min);
                EXPECT_LE(length, range.max);
            }
            for (const int length : BlockLengths(plan.roadsAtZ, plan.land.z0, plan.land.z1)) {
                EXPECT_GE(length, range.min);
                EXPECT_LE(length, range.max);
            }
            // Each road adds one stretch to its axis: 3 roads at X and 2 at Z make 4 * 3 = 12
            // blocks.
            EXPECT_EQ(plan.blocks.size(), (plan.roadsAtX.size() + 1) * (plan.roadsAtZ.size() + 1));
            // Every land column is a road, a sidewalk or a lot; blocks do not overlap.
            std::vector<int> owners(static_cast<std::size_t>(plan.sizeX * plan.sizeZ), 0);
            for (const auto& block : plan.blocks) {
                EXPECT_EQ(block.inner.x0 - block.outer.x0, recipe.roads.sidewalkWidth);
                for (int z = block.outer.z0; z < block.outer.z1; ++z)
                    for (int x = block.outer.x0; x < block.outer.x1; ++x) {
                        // Columns are stored row by row: in a plan 96 wide, x 5 and z 2 are entry
                        // 2 * 96 + 5 = 197.
                        ++owners[static_cast<std::size_t>(z * plan.sizeX + x)];
                        EXPECT_EQ(plan.At(x, z), block.inner.Contains(x, z) ? worldgen::ColumnUse::Lot
                                                                            : worldgen::ColumnUse::Sidewalk);
                    }
            }
            for (int z = plan.land.z0; z < plan.land.z1; ++z)
                for (int x = plan.land.x0; x < plan.land.x1; ++x) {
                    const int owner = owners[static_cast<std::size_t>(z * plan.sizeX + x)];
                    // A road column belongs to no block and any other land column to exactly one.
                    // A 2 would mean overlapping blocks, a 0 off the road a gap.
                    ASSERT_EQ(owner, plan.At(x, z) == worldgen::ColumnUse::Road ? 0 : 1) << x << "," << z;
                }
        }
    }
}

TEST(CityPlan, WaterLiesOnItsSideBehindTheQuay) {
    nlohmann::json recipe = SmallRecipeJson();
    recipe["water"] = {
        {"side", "minX"}, {"width", 20}, {"colour", "#2060a0"}, {"quayColour", "#909080"}, {"quayWidth", 4}};
    const worldgen::CityPlan plan = worldgen::PlanCity(worldgen::ParseRecipe(recipe, "w.json"), 1);
    ASSERT_TRUE(plan.water && plan.quay);
    // 20 columns of water and 4 of quay come first, so land begins at 24. The loop then looks at
    // the first and last column of both strips, where a shift by one would show.
    EXPECT_EQ(plan.land.x0, 24);
    for (int z = 0; z < plan.sizeZ; ++z) {
        EXPECT_EQ(plan.At(0, z), worldgen::ColumnUse::Water);
        EXPECT_EQ(plan.At(19, z), worldgen::ColumnUse::Water);
        EXPECT_EQ(plan.At(20, z), worldgen::ColumnUse::Quay);
        EXPECT_EQ(plan.At(23, z), worldgen::ColumnUse::Quay);
        EXPECT_NE(plan.At(24, z), worldgen::ColumnUse::Quay);
    }
}

TEST(Lots, SplitCoversTheAreaWithinTheRange) {
    struct Case {
        Rect area;
        worldgen::IntRange size;
        bool allWithinMax;
    };
    // In the fourth case the width of 20 is over the maximum of 18, but two lots of at least 12
    // would need 24. The piece has to stay too long, so its check against the maximum is off.
    const Case cases[] = {
        {{0, 0, 40, 40}, {12, 18}, true},  {{5, 7, 29, 19}, {8, 12}, true},
        {{0, 0, 10, 10}, {12, 18}, true},  // smaller than a lot: one lot
        {{0, 0, 20, 8}, {12, 18}, false},  // too long for one lot, too short for two
        {{0, 0, 100, 30}, {20, 30}, true},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 0; seed < 5; ++seed) {
            worldgen::Dice dice(seed, worldgen::Stream::Lots);
            const auto lots = worldgen::SplitLots(c.area, c.size, dice);
            long long area = 0;
            for (const Rect& lot : lots) {
                area += static_cast<long long>(lot.Width()) * lot.Depth();
                EXPECT_GE(lot.x0, c.area.x0);
                EXPECT_LE(lot.x1, c.area.x1);
                EXPECT_GE(lot.z0, c.area.z0);
                EXPECT_LE(lot.z1, c.area.z1);
                if (c.allWithinMax) {
                    EXPECT_LE(lot.Width(), c.size.max);
                    EXPECT_LE(lot.Depth(), c.size.max);
                }
                // A cut never leaves a piece shorter than the least lot size.
                if (lots.size() > 1) {
                    // The bound is the least lot size or the area's shorter side, whichever is
                    // smaller, since no lot can be deeper than its area. For 100 x 30 with a least
                    // size of 20 it is 20.
                    EXPECT_GE(std::min(lot.Width(), lot.Depth()),
                              std::min(c.size.min, std::min(c.area.Width(), c.area.Depth())));
                }
            }
            // Lots never overlap, so equal areas mean they cover it all.
            for (std::size_t i = 0; i < lots.size(); ++i)
                for (std::size_t j = i + 1; j < lots.size(); ++j) {
                    const Rect& a = lots[i];
                    const Rect& b = lots[j];
                    // Two lots overlap when each starts before the other ends, on both axes.
                    // Neighbours sharing an edge, such as 0 to 12 and 12 to 24, pass because 12 <
                    // 12 is false.
                    EXPECT_FALSE(a.x0 < b.x1 && b.x0 < a.x1 && a.z0 < b.z1 && b.z0 < a.z1);
                }
            EXPECT_EQ(area, static_cast<long long>(c.area.Width()) * c.area.Depth());
        }
    }
}

TEST(Lots, FrontFacesTheNearestBlockEdge) {
    // Each lot below touches one edge of the block and keeps at least 10 voxels from the other
    // three, so no case depends on how a tie is settled.
    const Rect block{0, 0, 40, 30};
    EXPECT_EQ(worldgen::FrontSide({0, 10, 12, 20}, block), worldgen::Side::MinX);
    EXPECT_EQ(worldgen::FrontSide({30, 10, 40, 20}, block), worldgen::Side::MaxX);
    EXPECT_EQ(worldgen::FrontSide({10, 0, 20, 12}, block), worldgen::Side::MinZ);
    EXPECT_EQ(worldgen::FrontSide({10, 20, 20, 30}, block), worldgen::Side::MaxZ);
}

}  // namespace
}  // namespace vc::test
