/*
 * Grows one tree out of voxels: PaintTree rolls the sizes, raises the trunk, then has the crown
 * painter for the recipe's kind add leaves. Trunk and leaves both go through Grow, which fills
 * free voxels only, so whatever is placed first stays; that is why the trunk comes before the
 * crown.
 */
#include "worldgen/TreePainter.h"

#include <algorithm>
#include <cstdlib>

namespace vc::worldgen {
namespace {

// The colour comes from a hash of seed and position, not from the dice, so leaves use up no rolls.
// The recipe must list at least one leaf colour, since the count is the divisor.
CityVoxel Leaf(CityCanvas& canvas, const TreeRecipe& trees, int x, int y, int z) {
    const auto& colours = trees.leafColours;
    const std::uint32_t h = Hash3(canvas.Seed() ^ 0x5eedu, x, y, z);
    return Solid(Material::Leaves, colours[h % colours.size()]);
}

// Trees grow into free space only, so a crown never punches into a wall or a lamp.
void Grow(CityCanvas& canvas, int x, int h, int z, CityVoxel voxel) {
    if (canvas.IsFree(x, h, z)) canvas.Put(x, h, z, voxel);
}

void RoundCrown(CityCanvas& canvas, const TreeRecipe& trees, int cx, int cy, int cz, int radius) {
    const int reach = radius * radius + radius;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dz = -radius; dz <= radius; ++dz) {
            for (int dx = -radius; dx <= radius; ++dx) {
                // Doubling dy flattens the ball. Radius 2 gives a reach of 6: two voxels sideways
                // (4) fit, one up (2) fits, two up (8) do not.
                if (dx * dx + dy * dy * 2 + dz * dz <= reach) {
                    Grow(canvas, cx + dx, cy + dy, cz + dz, Leaf(canvas, trees, cx + dx, cy + dy, cz + dz));
                }
            }
        }
    }
}

void ConiferCrown(CityCanvas& canvas, const TreeRecipe& trees, int cx, int base, int top, int cz, int radius) {
    for (int h = base; h <= top; ++h) {
        // Wider at the bottom, a point at the top, with a small flare every other layer.
        const int span = top - base + 1;
        // For 5 layers and radius 2 the radii from the bottom are 2, 0, 1, 0, 0. The inner max
        // avoids dividing by zero in a one-layer crown, the outer one keeps the odd layers' -1
        // from going negative.
        const int r = std::max(0, (radius * (top - h)) / std::max(span - 1, 1) + ((h - base) % 2 == 0 ? 0 : -1));
        for (int dz = -r; dz <= r; ++dz) {
            for (int dx = -r; dx <= r; ++dx) {
                // Trims the square's corners: at r = 2 the limit is 3, so just the four corner
                // voxels drop out.
                if (std::abs(dx) + std::abs(dz) <= r + r / 2) {
                    Grow(canvas, cx + dx, h, cz + dz, Leaf(canvas, trees, cx + dx, h, cz + dz));
                }
            }
        }
    }
}

void PalmCrown(CityCanvas& canvas, const TreeRecipe& trees, int cx, int top, int cz, int radius) {
    Grow(canvas, cx, top, cz, Leaf(canvas, trees, cx, top, cz));
    constexpr std::pair<int, int> kDirections[] = {{1, 0}, {-1, 0},  {0, 1},  {0, -1},
                                                   {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (const auto& [dx, dz] : kDirections) {
        // Diagonal steps cover more ground, so those fronds get one step fewer.
        const int length = (dx != 0 && dz != 0) ? radius : radius + 1;
        for (int step = 1; step <= length; ++step) {
            // Fronds droop: one layer down for every two voxels out.
            const int h = top - step / 2;
            Grow(canvas, cx + dx * step, h, cz + dz * step, Leaf(canvas, trees, cx + dx * step, h, cz + dz * step));
        }
    }
}

}  // namespace

void PaintTree(CityCanvas& canvas, int x, int height, int z, Dice& dice, int maxCrown) {
    const TreeRecipe& trees = canvas.GetRecipe().trees;
    // Both sizes are rolled before the kind and the cap are looked at, so neither changes how many
    // rolls a tree takes here.
    const int trunk = dice.Between(trees.height);
    int radius = dice.Between(trees.crown);
    if (maxCrown > 0) radius = std::min(radius, maxCrown);
    const CityVoxel bark = Solid(Material::Wood, trees.trunkColour);
    auto trunkTo = [&](int top) {
        for (int h = height; h < top; ++h) Grow(canvas, x, h, z, bark);
    };
    switch (trees.kind) {
        case TreeKind::Round:
            trunkTo(height + trunk);
            // Raising the centre by radius / 2 sets the crown on the trunk: with trunk 5 and
            // radius 2 the wood ends at height + 4 and the leaves fill height + 5 to height + 7.
            RoundCrown(canvas, trees, x, height + trunk + radius / 2, z, radius);
            break;
        case TreeKind::Conifer:
            // Two voxels of bare trunk; above them the layers are leaves right through to the
            // axis.
            trunkTo(height + 2);
            ConiferCrown(canvas, trees, x, height + 2, height + trunk + radius + 1, z, radius + 1);
            break;
        case TreeKind::Palm:
            // trunkTo stops below its argument, which leaves the voxel at that height free for the
            // crown's centre leaf.
            trunkTo(height + trunk + 2);
            PalmCrown(canvas, trees, x, height + trunk + 2, z, radius + 1);
            break;
    }
}

}  // namespace vc::worldgen
