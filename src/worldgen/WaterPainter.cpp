#include "worldgen/WaterPainter.h"

#include <algorithm>

#include "worldgen/Dice.h"

namespace vc::worldgen {
namespace {

// Water-side geometry seen from the quay: `along` runs parallel to the shore, `out` away from it.
struct Shore {
    Rect water;
    bool alongX;    // the shore runs along x
    bool outwards;  // "out" grows the coordinate (water on the max side)
    int AlongBegin() const { return alongX ? water.x0 : water.z0; }
    int AlongEnd() const { return alongX ? water.x1 : water.z1; }
    int OutStart() const {
        return alongX ? (outwards ? water.z0 : water.z1 - 1) : (outwards ? water.x0 : water.x1 - 1);
    }
    // The column `out` voxels from the quay at `along`.
    std::pair<int, int> At(int along, int out) const {
        const int o = outwards ? OutStart() + out : OutStart() - out;
        return alongX ? std::pair{along, o} : std::pair{o, along};
    }
};

void PaintBoat(CityCanvas& canvas, const Shore& shore, int along, int out, int length, int beam, Rgba hull) {
    // A hull with pointed ends and a white cabin amidships.
    for (int a = 0; a < length; ++a) {
        const int taper = std::max(0, std::max(2 - a, a - (length - 3)));
        for (int b = taper; b < beam - taper; ++b) {
            const auto [x, z] = shore.At(along + a, out + b);
            const bool side = b == taper || b == beam - taper - 1 || a == 0 || a == length - 1;
            canvas.Put(x, 0, z, Solid(Material::Wood, hull));
            if (side) canvas.Put(x, 1, z, Solid(Material::Wood, Shade(hull, 0.8)));
        }
    }
    for (int a = length / 2 - 1; a < length / 2 + 2; ++a) {
        for (int b = 1; b < beam - 1; ++b) {
            const auto [x, z] = shore.At(along + a, out + b);
            canvas.Box(x, 1, z, x + 1, 3, z + 1, Solid(Material::Wall, Rgba{236, 236, 232, 255}));
        }
    }
}

}  // namespace

int PaintHarbour(CityCanvas& canvas, const CityPlan& plan) {
    const Recipe& recipe = canvas.GetRecipe();
    if (!recipe.water || !plan.water) return 0;
    const WaterRecipe& water = *recipe.water;
    const Shore shore{*plan.water, water.side == WaterSide::MinZ || water.side == WaterSide::MaxZ,
                      water.side == WaterSide::MaxX || water.side == WaterSide::MaxZ};
    Dice dice(canvas.Seed(), Stream::Water);
    const int span = shore.AlongEnd() - shore.AlongBegin();

    // Piers spread evenly along the shore, a plank deck one voxel above the water.
    std::vector<std::pair<int, int>> piers;  // along start, width
    for (int i = 0; i < water.piers; ++i) {
        const int centre = shore.AlongBegin() + span * (2 * i + 1) / (2 * water.piers);
        const int start = centre - water.pierWidth / 2;
        piers.emplace_back(start, water.pierWidth);
        for (int out = 0; out < water.pierLength; ++out) {
            for (int a = start; a < start + water.pierWidth; ++a) {
                const auto [x, z] = shore.At(a, out);
                canvas.Put(x, 0, z,
                           Solid(Material::Wood, out % 2 == 0 ? water.pierColour : Shade(water.pierColour, 0.88)));
            }
        }
    }

    // Boats moor beside the piers first, then anywhere on open water, never touching.
    std::vector<Rect> taken;
    taken.reserve(piers.size() + static_cast<std::size_t>(water.boats));
    for (const auto& [start, width] : piers) taken.push_back({start - 1, 0, start + width + 1, water.pierLength + 1});
    int boats = 0;
    for (int attempt = 0; attempt < water.boats * 20 && boats < water.boats; ++attempt) {
        const int length = dice.Between(9, 14), beam = dice.Between(4, 5);
        const int outRoom = (shore.alongX ? shore.water.Depth() : shore.water.Width()) - beam - 2;
        if (outRoom < 2) break;
        const int along = dice.Between(shore.AlongBegin() + 1, shore.AlongEnd() - length - 1);
        const int out = dice.Between(2, outRoom);
        const Rect mine{along - 1, out - 1, along + length + 1, out + beam + 1};
        const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const Rect& other) {
            return mine.x0 < other.x1 && other.x0 < mine.x1 && mine.z0 < other.z1 && other.z0 < mine.z1;
        });
        if (overlaps) continue;
        taken.push_back(mine);
        PaintBoat(canvas, shore, along, out, length, beam, dice.Pick(water.boatColours));
        ++boats;
    }
    return boats;
}

}  // namespace vc::worldgen
