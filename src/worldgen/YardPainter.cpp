/*
 * Paints two kinds of open lot into a CityCanvas: stacks of metal containers and a marked car
 * park. Both painters lay rows along the longer side of their rectangle, count in along and across
 * steps, and turn these back into x and z only to paint. The dice are drawn inside the loops, so
 * an added, dropped or moved draw changes what is painted after it.
 */
#include "worldgen/YardPainter.h"

#include <algorithm>

namespace vc::worldgen {
namespace {
constexpr int kContainerLength = 7;
constexpr int kContainerWidth = 3;

// The topmost layer keeps the plain colour, so the stripes show on the sides only; with a height
// of 1 there are no stripes.
void PaintContainer(CityCanvas& canvas, int x0, int z0, bool alongX, int h0, int height, Rgba colour) {
    const int w = alongX ? kContainerLength : kContainerWidth;
    const int d = alongX ? kContainerWidth : kContainerLength;
    for (int z = z0; z < z0 + d; ++z) {
        for (int x = x0; x < x0 + w; ++x) {
            // Corrugated sides: every other voxel along the container a shade darker.
            const int along = alongX ? x - x0 : z - z0;
            const Rgba tone = along % 2 == 0 ? colour : Shade(colour, 0.86);
            for (int h = h0; h < h0 + height; ++h) {
                canvas.Put(x, h, z, Solid(Material::Metal, h == h0 + height - 1 ? colour : tone));
            }
        }
    }
}

void PaintCar(CityCanvas& canvas, int x0, int z0, bool alongX, Rgba colour) {
    const int w = alongX ? 5 : 3, d = alongX ? 3 : 5;
    canvas.Box(x0, 0, z0, x0 + w, 1, z0 + d, Solid(Material::Metal, colour));
    // The cabin: three by three, in the middle of the car's length.
    const int cx0 = alongX ? x0 + 1 : x0, cz0 = alongX ? z0 : z0 + 1;
    canvas.Box(cx0, 1, cz0, cx0 + 3, 2, cz0 + 3, Solid(Material::Glass, Rgba{52, 60, 72, 255}));
}

}  // namespace

void PaintContainerYard(CityCanvas& canvas, const BuildingType& type, Rect yard, Dice& dice) {
    // A square yard counts as lying along x.
    const bool alongX = yard.Width() >= yard.Depth();
    const int length = alongX ? yard.Width() : yard.Depth();
    const int span = alongX ? yard.Depth() : yard.Width();
    // Containers lie end to end along the yard in pairs of rows, with an aisle after each pair.
    for (int across = 0; across + kContainerWidth <= span;) {
        // The width is tested again for the second row, so a last strip with room for one row
        // still gets it: a span of 12 has rows at 0, 3 and 9.
        for (int pair = 0; pair < 2 && across + kContainerWidth <= span; ++pair, across += kContainerWidth) {
            // One voxel stays free between containers: a length of 15 holds two, at 0 and 8.
            for (int along = 0; along + kContainerLength <= length; along += kContainerLength + 1) {
                // An empty slot skips the height draw and, having no levels, the colour draws too.
                const int stack = dice.Chance(0.15) ? 0 : dice.Between(type.floors);
                const int x = alongX ? yard.x0 + along : yard.x0 + across;
                const int z = alongX ? yard.z0 + across : yard.z0 + along;
                for (int level = 0; level < stack; ++level) {
                    PaintContainer(canvas, x, z, alongX, level * type.floorHeight, type.floorHeight,
                                   dice.Pick(type.wallColours));
                }
            }
        }
        across += 3;
    }
}

void PaintParking(CityCanvas& canvas, const Block& block, Dice& dice) {
    const Recipe& recipe = canvas.GetRecipe();
    const Rect lot = block.inner;
    const CityVoxel tarmac = Solid(Material::Asphalt, Shade(recipe.roads.asphaltColour, 1.08));
    const CityVoxel line = Solid(Material::Marking, recipe.roads.markingColour);
    for (int z = lot.z0; z < lot.z1; ++z) {
        for (int x = lot.x0; x < lot.x1; ++x) canvas.SetSurface(x, z, tarmac);
    }
    const bool rowsAlongX = lot.Width() >= lot.Depth();
    const int length = rowsAlongX ? lot.Width() : lot.Depth();
    const int span = rowsAlongX ? lot.Depth() : lot.Width();
    constexpr int kBayDepth = 6, kBayPitch = 4, kAisle = 5;
    // Bays face each other in pairs of rows across an aisle.
    for (int row = 1; row + kBayDepth <= span - 1; row += kBayDepth) {
        const int pairIndex = (row - 1) / kBayDepth;
        // A margin of one voxel is kept at both ends: a length of 14 gives bays at 1, 5 and 9.
        for (int along = 1; along + kBayPitch <= length - 1; along += kBayPitch) {
            for (int depth = 0; depth < kBayDepth; ++depth) {
                const int x = rowsAlongX ? lot.x0 + along : lot.x0 + row + depth;
                const int z = rowsAlongX ? lot.z0 + row + depth : lot.z0 + along;
                // Only the first voxel of the bay's pitch of four is painted as line, which leaves
                // three for a car's width.
                canvas.SetSurface(x, z, line);
            }
            if (!dice.Chance(0.65)) continue;
            // One step past the line and one into the bay, the car's three by five voxels exactly
            // fill what is left of four by six.
            const int x = rowsAlongX ? lot.x0 + along + 1 : lot.x0 + row + 1;
            const int z = rowsAlongX ? lot.z0 + row + 1 : lot.z0 + along + 1;
            PaintCar(canvas, x, z, !rowsAlongX, dice.Pick(recipe.parks.carColours));
        }
        if (pairIndex % 2 == 1) row += kAisle;
    }
}

}  // namespace vc::worldgen
