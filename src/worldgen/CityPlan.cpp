/*
 * Lays out the city on a flat grid before anything is built. Water and quay are cut from one side
 * first, roads then divide the remaining land, and the gaps between roads become blocks with a
 * sidewalk ring and a drawn use. The column map is filled by painting rectangles over each other,
 * so later marks win. Final passes adjust some uses to what the recipe asks for. Roads and uses
 * draw from separate streams, so changing one leaves the other's dice alone.
 */
#include "worldgen/CityPlan.h"

#include <algorithm>
#include <cmath>

#include "worldgen/CityVoxel.h"
#include "worldgen/Dice.h"

namespace vc::worldgen {
namespace {

// Blocks of random length in the recipe's range with a road between each two, filling
// [begin, end) exactly. The block count is the one whose mean length lies nearest the middle of
// the range; the lengths then wander from that mean while they stay in the range.
std::vector<RoadSpan> PlaceRoads(int begin, int end, const RoadRecipe& roads, Dice& dice) {
    const int length = end - begin;
    const IntRange range = roads.blockLength;
    const double middle = (range.min + range.max) / 2.0;
    int count = 1;
    double bestMiss = std::abs(length - middle);
    // Tries each count that fits with blocks of the least length. For length 100, blocks 20 to 40
    // and roads 8 wide, the middle is 30: two blocks average 46, three average 28, and four would
    // need 104. Three wins. If one block stays best, there are no roads.
    for (int n = 2; n * range.min + (n - 1) * roads.width <= length; ++n) {
        const double mean = static_cast<double>(length - (n - 1) * roads.width) / n;
        if (std::abs(mean - middle) < bestMiss) {
            bestMiss = std::abs(mean - middle);
            count = n;
        }
    }
    const int room = length - (count - 1) * roads.width;
    std::vector<int> blocks(static_cast<std::size_t>(count), room / count);
    // Hands out the remainder one voxel at a time, so a room of 85 for three blocks gives 29, 28
    // and 28.
    for (int i = 0; i < room % count; ++i) ++blocks[static_cast<std::size_t>(i)];
    for (int i = 0; i + 1 < count; ++i) {
        // Move some length from one block to the next, keeping both inside the range.
        int& a = blocks[static_cast<std::size_t>(i)];
        int& b = blocks[static_cast<std::size_t>(i + 1)];
        // The limits on the shift that keep a and b both in range: with 28 and 28 in a range of 20
        // to 40 it runs from -8 to 8. The sum never changes, so the roads still fill the run
        // exactly. If the even split already lies outside the range, least can exceed most and the
        // pair stays as it is.
        const int least = std::max(range.min - a, b - range.max);
        const int most = std::min(range.max - a, b - range.min);
        if (least <= most) {
            const int shift = dice.Between(least, most);
            a += shift;
            b -= shift;
        }
    }
    std::vector<RoadSpan> spans;
    int position = begin;
    for (int i = 0; i + 1 < count; ++i) {
        position += blocks[static_cast<std::size_t>(i)];
        spans.push_back({position, roads.width});
        position += roads.width;
    }
    return spans;
}

// The runs between roads along one axis: [start, end) pairs.
std::vector<std::pair<int, int>> Gaps(const std::vector<RoadSpan>& roads, int begin, int end) {
    std::vector<std::pair<int, int>> gaps;
    int position = begin;
    for (const RoadSpan& road : roads) {
        gaps.emplace_back(position, road.start);
        position = road.start + road.width;
    }
    gaps.emplace_back(position, end);
    return gaps;
}

// Weights 6, 2, 1 and 1 give rolls 0 to 9: a 7 becomes 1, then -1, and picks the park. Parking
// needs no test, as it takes whatever is left.
BlockUse ChooseUse(const BlockUseWeights& weights, Dice& dice) {
    const int total = weights.buildings + weights.park + weights.plaza + weights.parking;
    int roll = dice.Between(0, total - 1);
    if ((roll -= weights.buildings) < 0) return BlockUse::Buildings;
    if ((roll -= weights.park) < 0) return BlockUse::Park;
    if ((roll -= weights.plaza) < 0) return BlockUse::Plaza;
    return BlockUse::Parking;
}

}  // namespace

std::vector<std::pair<int, int>> CityPlan::Crossings() const {
    std::vector<std::pair<int, int>> crossings;
    // Gives the middle column of every crossing, ordered by the x road first.
    for (const RoadSpan& a : roadsAtX) {
        for (const RoadSpan& b : roadsAtZ) crossings.emplace_back(a.start + a.width / 2, b.start + b.width / 2);
    }
    return crossings;
}

CityPlan PlanCity(const Recipe& recipe, std::uint32_t seed) {
    CityPlan plan;
    plan.sizeX = recipe.chunksX * kChunkSize;
    plan.sizeZ = recipe.chunksZ * kChunkSize;
    plan.land = {0, 0, plan.sizeX, plan.sizeZ};
    if (recipe.water) {
        const WaterRecipe& water = *recipe.water;
        const int strip = water.width + water.quayWidth;
        // Both start as the full city, so each keeps its whole length along the shore and only the
        // other axis is cut. On MaxX with size 200, water 20 and quay 4, water takes 180 to 200,
        // the quay 176 to 180, and the land ends at 176.
        Rect wet = plan.land, quay = plan.land;
        switch (water.side) {
            case WaterSide::MinX:
                wet.x1 = water.width;
                quay.x0 = water.width;
                quay.x1 = strip;
                plan.land.x0 = strip;
                break;
            case WaterSide::MaxX:
                wet.x0 = plan.sizeX - water.width;
                quay.x0 = plan.sizeX - strip;
                quay.x1 = wet.x0;
                plan.land.x1 = quay.x0;
                break;
            case WaterSide::MinZ:
                wet.z1 = water.width;
                quay.z0 = water.width;
                quay.z1 = strip;
                plan.land.z0 = strip;
                break;
            case WaterSide::MaxZ:
                wet.z0 = plan.sizeZ - water.width;
                quay.z0 = plan.sizeZ - strip;
                quay.z1 = wet.z0;
                plan.land.z1 = quay.z0;
                break;
        }
        plan.water = wet;
        plan.quay = quay;
    }

    Dice roadDice(seed, Stream::Roads);
    // Both axes share these dice, so the roads across x must be placed before those across z to
    // get the same city again.
    plan.roadsAtX = PlaceRoads(plan.land.x0, plan.land.x1, recipe.roads, roadDice);
    plan.roadsAtZ = PlaceRoads(plan.land.z0, plan.land.z1, recipe.roads, roadDice);

    // The slot just past the last row serves as the number of columns.
    plan.columns.assign(GridSlot(0, plan.sizeZ, plan.sizeX), ColumnUse::Lot);
    auto mark = [&](const Rect& rect, ColumnUse use) {
        for (int z = std::max(rect.z0, 0); z < std::min(rect.z1, plan.sizeZ); ++z) {
            for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, plan.sizeX); ++x) {
                plan.columns[GridSlot(x, z, plan.sizeX)] = use;
            }
        }
    };
    if (plan.water) mark(*plan.water, ColumnUse::Water);
    if (plan.quay) mark(*plan.quay, ColumnUse::Quay);

    Dice useDice(seed, Stream::BlockUses);
    const int sidewalk = recipe.roads.sidewalkWidth;
    for (const auto& [z0, z1] : Gaps(plan.roadsAtZ, plan.land.z0, plan.land.z1)) {
        for (const auto& [x0, x1] : Gaps(plan.roadsAtX, plan.land.x0, plan.land.x1)) {
            Block block;
            block.outer = {x0, z0, x1, z1};
            block.inner = block.outer.Inset(sidewalk);
            block.use = ChooseUse(recipe.blockUses, useDice);
            // The whole block becomes sidewalk and then its inside turns back into lot, which
            // leaves a ring as wide as the sidewalk.
            mark(block.outer, ColumnUse::Sidewalk);
            mark(block.inner, ColumnUse::Lot);
            plan.blocks.push_back(block);
        }
    }
    for (const RoadSpan& road : plan.roadsAtX) {
        mark({road.start, plan.land.z0, road.start + road.width, plan.land.z1}, ColumnUse::Road);
    }
    for (const RoadSpan& road : plan.roadsAtZ) {
        mark({plan.land.x0, road.start, plan.land.x1, road.start + road.width}, ColumnUse::Road);
    }

    // A recipe that asks for parks gets at least one, whatever the dice said.
    const bool anyPark =
        std::any_of(plan.blocks.begin(), plan.blocks.end(), [](const Block& b) { return b.use == BlockUse::Park; });
    // A city with a single block is left alone, so that the park does not take its only place.
    if (recipe.blockUses.park > 0 && !anyPark && plan.blocks.size() > 1) {
        plan.blocks[static_cast<std::size_t>(useDice.Between(0, static_cast<int>(plan.blocks.size()) - 1))].use =
            BlockUse::Park;
    }
    // A city laid out for the tornado's reach gets a square in the middle of every district:
    // the tornado starts there with little around it, so the first taps and steps set the pace.
    if (recipe.reach.firstStep > 0.0f) {
        for (const LevelArea& area : recipe.levels) {
            const double cx = (area.x0 + area.x1) * kChunkSize / 2.0, cz = (area.z0 + area.z1) * kChunkSize / 2.0;
            Block* middle = nullptr;
            double nearest = 0.0;
            for (Block& block : plan.blocks) {
                const double bx = (block.inner.x0 + block.inner.x1) / 2.0, bz = (block.inner.z0 + block.inner.z1) / 2.0;
                const double distance = std::hypot(bx - cx, bz - cz);
                // Nearest by centre distance; on a tie the earlier block stays. Two districts can
                // settle on the same block.
                if (middle == nullptr || distance < nearest) {
                    middle = &block;
                    nearest = distance;
                }
            }
            if (middle != nullptr) middle->use = BlockUse::Plaza;
        }
    }
    // Buildings need a recipe type; a city of only parks is allowed.
    if (recipe.blockUses.buildings > 0) {
        // Checked last, because the passes above may have turned the only building block into a
        // park or plaza.
        const bool anyBuildings = std::any_of(plan.blocks.begin(), plan.blocks.end(),
                                              [](const Block& b) { return b.use == BlockUse::Buildings; });
        if (!anyBuildings) plan.blocks.front().use = BlockUse::Buildings;
    }
    return plan;
}

}  // namespace vc::worldgen
