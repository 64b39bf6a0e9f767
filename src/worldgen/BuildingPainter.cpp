/*
 * Fills one city block with buildings or container yards. The block draws a single weighted type,
 * is split into lots, and each lot gets its own dice, footprint and front side before the type's
 * shape picks a painter. Towers stack shells that narrow upwards, while houses and warehouses get
 * one shell and an optional garden. Roofs come after the shells, because they sit at the height
 * the shell reached.
 */
#include "worldgen/BuildingPainter.h"

#include <algorithm>
#include <cmath>

#include "worldgen/BuildingShell.h"
#include "worldgen/Lots.h"
#include "worldgen/TreePainter.h"
#include "worldgen/YardPainter.h"

namespace vc::worldgen {
namespace {

// Weighted pick: the first type whose weight takes the roll below zero wins. With weights 3 and 1,
// rolls 0 to 2 give the first type, while 3 becomes 0, then -1, and gives the second. The list
// must not be empty, and the result refers into it.
const BuildingType& ChooseType(const std::vector<BuildingType>& types, Dice& dice) {
    int total = 0;
    for (const BuildingType& type : types) total += type.weight;
    int roll = dice.Between(0, total - 1);
    for (const BuildingType& type : types) {
        if ((roll -= type.weight) < 0) return type;
    }
    return types.back();
}

// Floors from the type's range; with a centre bias the middle of the city grows a skyline.
int ChooseFloors(const BuildingType& type, const CityPlan& plan, Rect foot, Dice& dice) {
    const double cx = (plan.land.x0 + plan.land.x1) / 2.0, cz = (plan.land.z0 + plan.land.z1) / 2.0;
    const double dx = (foot.x0 + foot.x1) / 2.0 - cx, dz = (foot.z0 + foot.z1) / 2.0 - cz;
    const double radius = 0.5 * std::hypot(plan.land.Width(), plan.land.Depth());
    const double closeness = 1.0 - std::min(1.0, std::hypot(dx, dz) / radius);
    const double t = dice.Unit();
    // Blends a plain draw with one scaled by closeness squared, which is 1 at the centre of the
    // land and 0 at its corners. With a bias of 1 and floors 4 to 24, the centre yields 15 floors
    // for t = 0 and 24 for t = 1; closeness 0.5 yields 7 and 9.
    const double biased = (1.0 - type.centreBias) * t + type.centreBias * closeness * closeness * (0.55 + 0.45 * t);
    return type.floors.min + static_cast<int>(std::lround(biased * (type.floors.max - type.floors.min)));
}

BuildingLook LookOf(const BuildingType& type, Dice& dice) {
    BuildingLook look;
    look.shape = type.shape;
    look.wall = dice.Pick(type.wallColours);
    look.window = dice.Pick(type.windowColours);
    look.roof = dice.Pick(type.roofColours);
    look.windows = type.windows;
    look.floorHeight = type.floorHeight;
    return look;
}

void PaintRoof(CityCanvas& canvas, const BuildingType& type, Rect foot, int top, const BuildingLook& look, int floors,
               Dice& dice) {
    switch (type.roof) {
        case RoofStyle::Flat:
            PaintFlatRoof(canvas, foot, top, look, foot.Width() >= 6 && foot.Depth() >= 6);
            if (type.rooftopUnits) PaintRooftop(canvas, foot, top + 1, floors >= 14, dice);
            break;
        case RoofStyle::Pitched: PaintPitchedRoof(canvas, foot, top, look); break;
        case RoofStyle::Sawtooth: PaintSawtoothRoof(canvas, foot, top, look); break;
    }
}

// A tower narrows in tiers, each two voxels in from the one below.
void PaintTower(CityCanvas& canvas, const BuildingType& type, const CityPlan& plan, Rect foot, Side front, Dice& dice) {
    const BuildingLook look = LookOf(type, dice);
    const int floors = std::max(1, ChooseFloors(type, plan, foot, dice));
    int tiers = dice.Between(type.setbacks) + 1;
    int remaining = floors;
    int base = 0;
    Rect tier = foot;
    for (int i = 0; i < tiers && remaining > 0; ++i) {
        const Rect next = tier.Inset(2);
        const bool last = i == tiers - 1 || next.Width() < 6 || next.Depth() < 6 || remaining < 2;
        // The last tier takes all the floors left, and each one before it about 60 percent of
        // them. 20 floors in three tiers become 12, then 5 of the remaining 8, then 3.
        const int tierFloors = last ? remaining : std::max(1, static_cast<int>(std::lround(remaining * 0.6)));
        PaintShell(canvas, tier, base, tierFloors, look, front);
        const int top = base + tierFloors * look.floorHeight;
        remaining -= tierFloors;
        if (last || remaining == 0) {
            PaintRoof(canvas, type, tier, top, look, floors, dice);
            break;
        }
        // The next shell starts at this same height, so its bottom slab replaces the middle of
        // this roof. What stays is a terrace: parapet on the edge, one free voxel, then the next
        // wall.
        PaintFlatRoof(canvas, tier, top, look, true);
        base = top;
        tier = next;
    }
}

void PaintGarden(CityCanvas& canvas, const GardenRecipe& garden, Rect lot, Rect house, Side front, Dice& dice) {
    for (int z = lot.z0; z < lot.z1; ++z) {
        for (int x = lot.x0; x < lot.x1; ++x) {
            const auto& grass = garden.grassColours;
            // The colour comes from a hash of the position, so the grass takes no draws from the
            // dice that the tree and roof use later.
            canvas.SetSurface(x, z,
                              Solid(Material::Grass, grass[Hash3(canvas.Seed() ^ 0x6a7du, x, 0, z) % grass.size()]));
        }
    }
    // The path runs from the door straight to the street, two voxels wide.
    const int midX = (house.x0 + house.x1) / 2, midZ = (house.z0 + house.z1) / 2;
    // Lines up with the house door, which PaintShell puts at half the face's length: a house from
    // x 10 to 17 has midX 13, so door and path both take x 12 and 13. Change the two together.
    Rect path{};
    switch (front) {
        case Side::MinX: path = {lot.x0, midZ - 1, house.x0, midZ + 1}; break;
        case Side::MaxX: path = {house.x1, midZ - 1, lot.x1, midZ + 1}; break;
        case Side::MinZ: path = {midX - 1, lot.z0, midX + 1, house.z0}; break;
        case Side::MaxZ: path = {midX - 1, house.z1, midX + 1, lot.z1}; break;
    }
    for (int z = path.z0; z < path.z1; ++z) {
        for (int x = path.x0; x < path.x1; ++x) canvas.SetSurface(x, z, Solid(Material::Paving, garden.pathColour));
    }
    // A hedge round the lot, open where the path meets the street.
    const CityVoxel hedge = Solid(Material::Leaves, garden.hedgeColour);
    for (int z = lot.z0; z < lot.z1; ++z) {
        for (int x = lot.x0; x < lot.x1; ++x) {
            const bool border = x == lot.x0 || x == lot.x1 - 1 || z == lot.z0 || z == lot.z1 - 1;
            if (border && !path.Contains(x, z)) canvas.Put(x, 0, z, hedge);
        }
    }
    if (!dice.Chance(garden.treeChance)) return;
    // The tree goes into the widest strip of garden beside the house.
    const int gaps[4] = {house.x0 - lot.x0, lot.x1 - house.x1, house.z0 - lot.z0, lot.z1 - house.z1};
    int best = -1;
    // The order of gaps must match the values of Side. The front is left out to keep the path
    // clear, and of equal gaps the earlier one wins.
    for (int i = 0; i < 4; ++i) {
        if (static_cast<Side>(i) != front && (best < 0 || gaps[i] > gaps[best])) best = i;
    }
    if (gaps[best] < 4) return;
    const int room = gaps[best];
    int tx = midX, tz = midZ;
    switch (static_cast<Side>(best)) {
        case Side::MinX: tx = lot.x0 + room / 2; break;
        case Side::MaxX: tx = lot.x1 - 1 - room / 2; break;
        case Side::MinZ: tz = lot.z0 + room / 2; break;
        case Side::MaxZ: tz = lot.z1 - 1 - room / 2; break;
    }
    PaintTree(canvas, tx, 0, tz, dice, std::max(1, room / 2 - 1));
}

void PaintHouse(CityCanvas& canvas, const BuildingType& type, const CityPlan& plan, Rect lot, Rect foot, Side front,
                Dice& dice) {
    const BuildingLook look = LookOf(type, dice);
    const int floors = std::max(1, ChooseFloors(type, plan, foot, dice));
    // The garden goes first, so that walls replace the hedge where the footprint reaches the lot's
    // edge.
    if (type.garden) PaintGarden(canvas, *type.garden, lot, foot, front, dice);
    PaintShell(canvas, foot, 0, floors, look, front);
    PaintRoof(canvas, type, foot, floors * look.floorHeight, look, floors, dice);
}

// The footprint on a lot: inside the setback, towers a little narrower at random.
Rect FootprintOn(const BuildingType& type, Rect lot, Dice& dice) {
    Rect foot = lot.Inset(type.setback);
    if (type.shape == BuildingShape::House || type.shape == BuildingShape::Tower) {
        // A side of 6 or less is not trimmed; a longer one loses at most one voxel at each end, so
        // 12 becomes 10 to 12.
        const int spareX = std::max(0, foot.Width() - 6), spareZ = std::max(0, foot.Depth() - 6);
        foot.x0 += dice.Between(0, std::min(1, spareX));
        foot.x1 -= dice.Between(0, std::min(1, spareX));
        foot.z0 += dice.Between(0, std::min(1, spareZ));
        foot.z1 -= dice.Between(0, std::min(1, spareZ));
    }
    return foot;
}

}  // namespace

int PaintBuildingBlock(CityCanvas& canvas, const CityPlan& plan, const Block& block, std::uint32_t blockIndex) {
    const auto& types = canvas.GetRecipe().buildingTypes;
    Dice dice(canvas.Seed(), Stream::Lots, blockIndex);
    const BuildingType& type = ChooseType(types, dice);
    int buildings = 0;
    std::uint32_t lotIndex = 0;
    for (const Rect& lot : SplitLots(block.inner, type.lotSize, dice)) {
        // A stream per lot keeps a change in one building from altering its neighbours. Numbers
        // stay distinct up to 1024 lots a block: lot 5 of block 2 gets 2053. Lots skipped below
        // still use up theirs.
        Dice lotDice(canvas.Seed(), Stream::Buildings, blockIndex * 1024u + lotIndex++);
        const Rect foot = FootprintOn(type, lot, lotDice);
        // Under 3 voxels a shell would have no hollow inside, so the lot stays without a building
        // and is not counted.
        if (foot.Width() < 3 || foot.Depth() < 3) continue;
        const Side front = FrontSide(lot, block.inner);
        switch (type.shape) {
            case BuildingShape::Tower: PaintTower(canvas, type, plan, foot, front, lotDice); break;
            case BuildingShape::House:
            case BuildingShape::Warehouse: PaintHouse(canvas, type, plan, lot, foot, front, lotDice); break;
            case BuildingShape::Containers: PaintContainerYard(canvas, type, foot, lotDice); break;
        }
        ++buildings;
    }
    return buildings;
}

}  // namespace vc::worldgen
