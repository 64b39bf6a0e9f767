/*
 * Paints the ground, furniture and trees of two kinds of open block and returns how many trees
 * were placed. PaintPark settles the pond first, because both the surface loop and the later
 * search for tree places ask whether a column is pond or path. PaintPlaza lays a checkered floor,
 * then the fountain, then the planters that fit around it. Dice are made from the canvas seed, a
 * stream and the block index, so the order of draws within a block is part of the result.
 */
#include "worldgen/ParkPainter.h"

#include <algorithm>
#include <cmath>

#include "worldgen/Dice.h"
#include "worldgen/TreePainter.h"

namespace vc::worldgen {
namespace {
// Least distance between two trunks, compared as squares; trees exactly 6 apart are allowed.
constexpr int kTreeSpacing = 6;

// The cross is three voxels wide: in a park from 0 to 30 the centre is 15 and the paths cover 14
// to 16.
bool OnPath(Rect r, int x, int z) {
    const int cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;
    const bool cross = std::abs(x - cx) <= 1 || std::abs(z - cz) <= 1;
    const Rect ring = r.Inset(3);
    const bool onRing = ring.Contains(x, z) && !ring.Inset(2).Contains(x, z);
    return cross || onRing;
}

}  // namespace

int PaintPark(CityCanvas& canvas, const Block& block, std::uint32_t blockIndex) {
    const ParkRecipe& parks = canvas.GetRecipe().parks;
    Dice dice(canvas.Seed(), Stream::Parks, blockIndex);
    const Rect r = block.inner;
    const int cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;

    // A pond fills one quarter of the park, kept off the paths.
    const bool pond = dice.Chance(parks.pondChance) && r.Width() >= 24 && r.Depth() >= 24;
    // Drawn even when there is no pond, so the tree draws that follow do not shift with its
    // presence.
    const int quarter = dice.Between(0, 3);
    // Even quarters take the low x half, and quarter / 2 chooses the z half the same way. In a
    // park from 0 to 30 the low half of the pond runs from 5 to 13, clear of ring and cross, so px
    // is 9 and rx is 4.
    const double px = quarter % 2 == 0 ? (r.x0 + 5 + cx - 2) / 2.0 : (cx + 2 + r.x1 - 5) / 2.0;
    const double pz = quarter / 2 == 0 ? (r.z0 + 5 + cz - 2) / 2.0 : (cz + 2 + r.z1 - 5) / 2.0;
    const double rx = std::max(1.0, (cx - 2 - (r.x0 + 5)) / 2.0), rz = std::max(1.0, (cz - 2 - (r.z0 + 5)) / 2.0);
    auto inPond = [&](int x, int z) {
        if (!pond) return false;
        // Adding 0.5 tests the middle of the voxel column, not its corner.
        const double ux = (x + 0.5 - px) / rx, uz = (z + 0.5 - pz) / rz;
        return ux * ux + uz * uz <= 1.0;
    };

    for (int z = r.z0; z < r.z1; ++z) {
        for (int x = r.x0; x < r.x1; ++x) {
            if (inPond(x, z)) {
                canvas.SetSurface(x, z, Solid(Material::Water, parks.pondColour));
            } else if (OnPath(r, x, z)) {
                canvas.SetSurface(x, z, Solid(Material::Paving, parks.pathColour));
            } else {
                // The colour comes from a hash of the position, so it uses no dice draws. The list
                // must not be empty, since its size is the divisor.
                const auto& grass = parks.grassColours;
                canvas.SetSurface(
                    x, z, Solid(Material::Grass, grass[Hash3(canvas.Seed() ^ 0x9a55u, x, 0, z) % grass.size()]));
            }
        }
    }

    // Benches beside the cross paths, facing them.
    const CityVoxel bench = Solid(Material::Wood, Rgba{132, 94, 58, 255});
    // Each step sets one bench against either edge of the path along x. With a shorter side of 40,
    // d stays below 17 and takes the values 6 and 13.
    for (int d = 6; d < std::min(r.Width(), r.Depth()) / 2 - 3; d += 7) {
        canvas.Box(cx + d, 0, cz - 2, cx + d + 2, 1, cz - 1, bench);
        canvas.Box(cx - d - 2, 0, cz + 2, cx - d, 1, cz + 3, bench);
    }

    std::vector<std::pair<int, int>> trees;
    // A 40 x 50 park at 4 per thousand wants 8 trees; the division rounds down, so a small park
    // may want none.
    const int wanted = r.Width() * r.Depth() * parks.treesPerThousand / 1000;
    const Rect field = r.Inset(1);
    // Twelve tries per wanted tree bound the search, so a crowded park can end with fewer trees
    // than wanted.
    for (int attempt = 0; attempt < wanted * 12 && static_cast<int>(trees.size()) < wanted; ++attempt) {
        const int x = dice.Between(field.x0, field.x1 - 1), z = dice.Between(field.z0, field.z1 - 1);
        bool clear = true;
        // The whole 5 x 5 square around a trunk must be free of path and pond.
        for (int dz = -2; dz <= 2 && clear; ++dz) {
            for (int dx = -2; dx <= 2 && clear; ++dx) clear = !OnPath(r, x + dx, z + dz) && !inPond(x + dx, z + dz);
        }
        for (const auto& [tx, tz] : trees) {
            if ((tx - x) * (tx - x) + (tz - z) * (tz - z) < kTreeSpacing * kTreeSpacing) clear = false;
        }
        if (!clear) continue;
        trees.emplace_back(x, z);
    }
    // Trees are painted from a second stream once all places are chosen, so what PaintTree draws
    // cannot move them.
    Dice treeDice(canvas.Seed(), Stream::Trees, blockIndex);
    for (const auto& [x, z] : trees) PaintTree(canvas, x, 0, z, treeDice);
    return static_cast<int>(trees.size());
}

int PaintPlaza(CityCanvas& canvas, const Block& block, std::uint32_t blockIndex) {
    const ParkRecipe& parks = canvas.GetRecipe().parks;
    const Rect r = block.inner;
    for (int z = r.z0; z < r.z1; ++z) {
        for (int x = r.x0; x < r.x1; ++x) {
            const bool light = ((x - r.x0) / 3 + (z - r.z0) / 3) % 2 == 0;
            canvas.SetSurface(x, z, Solid(Material::Paving, light ? parks.plazaColour : Shade(parks.plazaColour, 0.9)));
        }
    }
    const int cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;
    // A shorter side of 24 gives radius 4, while 60 would give 12 and is held at 7.
    const int radius = std::clamp(std::min(r.Width(), r.Depth()) / 5, 3, 7);
    const CityVoxel stone = Solid(Material::Paving, parks.fountainColour);
    const CityVoxel water = Solid(Material::Water, parks.pondColour);
    for (int dz = -radius; dz <= radius; ++dz) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int d2 = dx * dx + dz * dz;
            // The added radius rounds the disc out: at radius 3 the limit is 12, so offset (3, 1)
            // with 10 is inside and (3, 2) with 13 is not. The rim test below repeats this one
            // radius smaller.
            if (d2 > radius * radius + radius) continue;
            const bool rim = d2 > (radius - 1) * (radius - 1) + (radius - 1);
            canvas.Put(cx + dx, 0, cz + dz, rim ? stone : water);
        }
    }
    canvas.Box(cx, 0, cz, cx + 1, 3, cz + 1, stone);
    canvas.Put(cx, 3, cz, water);
    // Trees in square planters near the four corners.
    Dice dice(canvas.Seed(), Stream::Trees, blockIndex);
    int trees = 0;
    for (const auto& [x, z] :
         {std::pair{r.x0 + 4, r.z0 + 4}, {r.x1 - 5, r.z0 + 4}, {r.x0 + 4, r.z1 - 5}, {r.x1 - 5, r.z1 - 5}}) {
        // Skips a planter that would crowd the fountain. On a 20 x 20 plaza the radius is 4 and
        // the corners lie 5 or 6 from the centre, within 7, so no tree is planted and the result
        // is 0.
        if (std::abs(x - cx) <= radius + 3 && std::abs(z - cz) <= radius + 3) continue;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx != 0 || dz != 0) canvas.Put(x + dx, 0, z + dz, stone);
            }
        }
        PaintTree(canvas, x, 0, z, dice, 3);
        ++trees;
    }
    return trees;
}

}  // namespace vc::worldgen
