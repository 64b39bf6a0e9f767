/*
 * Paints the ground of a city plan into a canvas, then sets the street furniture on it.
 * PaintGround fills the deep layers in bands, colours the surface by the use of each column and
 * lays the road markings over the asphalt last. PaintStreets raises the sidewalks by one voxel,
 * stands lamps and trees on them and lines the water's edge of the quay with bollards. The plan is
 * only read.
 */
#include "worldgen/GroundPainter.h"

#include <algorithm>

#include "worldgen/Dice.h"
#include "worldgen/RoadLanes.h"
#include "worldgen/TreePainter.h"

namespace vc::worldgen {
namespace {

constexpr int kDashLength = 4;
constexpr int kCrosswalkLength = 4;

bool InsideAny(const std::vector<RoadSpan>& roads, int value) {
    return std::any_of(roads.begin(), roads.end(),
                       [value](const RoadSpan& r) { return value >= r.start && value < r.start + r.width; });
}

// Crosswalks lie on both sides of a crossing road, one voxel clear of it. For a road at 20 with
// width 8 (20 to 27) they cover 15 to 18 and 29 to 32, leaving 19 and 28 free.
bool InCrosswalk(const std::vector<RoadSpan>& crossing, int along) {
    return std::any_of(crossing.begin(), crossing.end(), [along](const RoadSpan& r) {
        const bool before = along >= r.start - 1 - kCrosswalkLength && along < r.start - 1;
        const bool after = along >= r.start + r.width + 1 && along < r.start + r.width + 1 + kCrosswalkLength;
        return before || after;
    });
}

// Whether the voxel `across` places into a road carries a line at `along`.
bool IsLine(const RoadRecipe& roads, int across, int along, int alongStart) {
    // Four voxels of paint, then four without: offsets 0 to 3 from the start of the land are
    // marked, 4 to 7 are not.
    const bool dash = ((along - alongStart) / kDashLength) % 2 == 0;
    switch (LongLineAt(roads, across)) {
        case LongLine::None: return false;
        case LongLine::Continuous: return true;
        case LongLine::Dashed: return dash;
    }
    return false;
}

// Markings of the roads of one direction; `alongX` says whether these roads run along x.
void PaintMarkings(CityCanvas& canvas, const CityPlan& plan, bool alongX) {
    const RoadRecipe& roads = canvas.GetRecipe().roads;
    // Roads that run along x are listed by the z where they start, so the other list holds the
    // roads that cross them.
    const auto& mine = alongX ? plan.roadsAtZ : plan.roadsAtX;
    const auto& crossing = alongX ? plan.roadsAtX : plan.roadsAtZ;
    const int alongStart = alongX ? plan.land.x0 : plan.land.z0;
    const int alongEnd = alongX ? plan.land.x1 : plan.land.z1;
    const CityVoxel paint = Solid(Material::Marking, roads.markingColour);
    for (const RoadSpan& road : mine) {
        for (int along = alongStart; along < alongEnd; ++along) {
            // The shared square of two roads stays bare, whichever direction is being painted.
            if (InsideAny(crossing, along)) continue;
            const bool crosswalk = roads.crosswalks && InCrosswalk(crossing, along);
            for (int across = 0; across < road.width; ++across) {
                // Crosswalk stripes replace the lane lines here. They take the odd places and keep
                // off both road edges: a road 8 wide gets stripes at 1, 3 and 5.
                const bool marked = crosswalk ? (across >= 1 && across <= road.width - 2 && across % 2 == 1)
                                              : IsLine(roads, across, along, alongStart);
                if (!marked) continue;
                const int x = alongX ? along : road.start + across;
                const int z = alongX ? road.start + across : along;
                canvas.SetSurface(x, z, paint);
            }
        }
    }
}

void PaintDeepGround(CityCanvas& canvas, const CityPlan& plan) {
    const auto& strata = canvas.GetRecipe().ground.deepColours;
    const int depth = kGroundChunkY - kDeepGroundChunkY;
    // Each layer gets one colour, so the recipe must list at least one. With 4 colours over a
    // depth of 16, the top four layers take the first colour and the next four the second.
    for (int y = kDeepGroundChunkY; y < kGroundChunkY; ++y) {
        // Bands from the top down, so the cut at the city's edge shows layered earth.
        const auto band = static_cast<std::size_t>((kGroundChunkY - 1 - y) * static_cast<int>(strata.size()) / depth);
        const CityVoxel soil = Solid(Material::Soil, strata[std::min(band, strata.size() - 1)]);
        canvas.Volume().Fill(0, y, 0, plan.sizeX, y + 1, plan.sizeZ, soil);
    }
}

void PaintSurface(CityCanvas& canvas, const CityPlan& plan) {
    const Recipe& recipe = canvas.GetRecipe();
    const CityVoxel asphalt = Solid(Material::Asphalt, recipe.roads.asphaltColour);
    const CityVoxel sidewalk = Solid(Material::Paving, recipe.roads.sidewalkColour);
    const CityVoxel lot = Solid(recipe.ground.lotMaterial, recipe.ground.lotColour);
    // A recipe without water has no quay colour, so quay columns then look like lots.
    const CityVoxel quay = recipe.water ? Solid(Material::Paving, recipe.water->quayColour) : lot;
    for (int z = 0; z < plan.sizeZ; ++z) {
        for (int x = 0; x < plan.sizeX; ++x) {
            switch (plan.At(x, z)) {
                case ColumnUse::Road: canvas.SetSurface(x, z, asphalt); break;
                case ColumnUse::Sidewalk: canvas.SetSurface(x, z, sidewalk); break;
                case ColumnUse::Lot: canvas.SetSurface(x, z, lot); break;
                case ColumnUse::Quay: canvas.SetSurface(x, z, quay); break;
                case ColumnUse::Water: {
                    // Relies on the plan having Water columns only when the recipe has a water
                    // part.
                    const WaterRecipe& water = *recipe.water;
                    canvas.SetSurface(x, z, Solid(Material::Water, water.deepColour));
                    // Small ripples of the lighter colour break up the flat surface.
                    const bool ripple = Hash3(canvas.Seed(), x, 0, z) % 11u == 0u;
                    // Set after SetSurface, so this height ends in the lighter colour whatever
                    // that call put there. The hash depends only on seed and place, so the ripples
                    // do not shift with the order of painting.
                    canvas.Volume().Set(x, canvas.GroundTop() - 1, z,
                                        Solid(Material::Water, ripple ? Shade(water.colour, 1.12) : water.colour));
                    break;
                }
            }
        }
    }
}

// Ring index of a column inside a block's sidewalk: 0 next to the road.
int SidewalkRing(const Block& block, int x, int z) {
    // The distance to the nearest of the four sides; the far ends are exclusive, hence the - 1. In
    // a block from 10 to 20, both x = 10 and x = 19 give 0.
    return std::min({x - block.outer.x0, block.outer.x1 - 1 - x, z - block.outer.z0, block.outer.z1 - 1 - z});
}

// The pole fills heights 1 to 5 and the light sits at 6, because height 0 is taken by the curb.
void PaintLamp(CityCanvas& canvas, int x, int z) {
    const RoadRecipe& roads = canvas.GetRecipe().roads;
    canvas.Box(x, 1, z, x + 1, 6, z + 1, Solid(Material::Metal, roads.poleColour));
    canvas.Put(x, 6, z, Solid(Material::Light, roads.lampColour));
}

// Calls `place(x, z)` every `spacing` voxels along the road-facing edges of a block, on ring `ring`.
template <typename Place>
void AlongEdges(const CityPlan& plan, const Block& block, int ring, int spacing, int offset, Place place) {
    // The places lie on the inset rectangle, but the road test looks just outside the block's
    // outer edge. Sides facing water or the end of the map therefore stay empty.
    const Rect r = block.outer.Inset(ring);
    auto faces = [&](int x, int z) {
        return x >= 0 && z >= 0 && x < plan.sizeX && z < plan.sizeZ && plan.At(x, z) == ColumnUse::Road;
    };
    // Starting and stopping two voxels short of the corners keeps the two loops from meeting at
    // one. The spacing must be above 0 or the loop would not end; the callers test that first.
    for (int x = r.x0 + 2 + offset; x < r.x1 - 2; x += spacing) {
        if (faces(x, block.outer.z0 - 1)) place(x, r.z0);
        if (faces(x, block.outer.z1)) place(x, r.z1 - 1);
    }
    for (int z = r.z0 + 2 + offset; z < r.z1 - 2; z += spacing) {
        if (faces(block.outer.x0 - 1, z)) place(r.x0, z);
        if (faces(block.outer.x1, z)) place(r.x1 - 1, z);
    }
}

}  // namespace

// The order matters: PaintMarkings writes to the surface that PaintSurface fills with asphalt, so
// lines painted earlier would be lost.
void PaintGround(CityCanvas& canvas, const CityPlan& plan) {
    PaintDeepGround(canvas, plan);
    PaintSurface(canvas, plan);
    PaintMarkings(canvas, plan, true);
    PaintMarkings(canvas, plan, false);
}

void PaintStreets(CityCanvas& canvas, const CityPlan& plan) {
    const Recipe& recipe = canvas.GetRecipe();
    const RoadRecipe& roads = recipe.roads;
    const CityVoxel curb = Solid(Material::Paving, roads.curbColour);
    const CityVoxel pavement = Solid(Material::Paving, roads.sidewalkColour);
    for (const Block& block : plan.blocks) {
        for (int z = block.outer.z0; z < block.outer.z1; ++z) {
            for (int x = block.outer.x0; x < block.outer.x1; ++x) {
                if (block.inner.Contains(x, z)) continue;
                // Sidewalks stand one voxel above the road; the outer ring is the curb.
                canvas.Put(x, 0, z, SidewalkRing(block, x, z) == 0 ? curb : pavement);
            }
        }
        // Without a sidewalk there is nothing to stand on, and the ring for the trees would be -1.
        if (roads.sidewalkWidth == 0) continue;
        if (roads.lampSpacing > 0) {
            AlongEdges(plan, block, 0, roads.lampSpacing, 0, [&](int x, int z) { PaintLamp(canvas, x, z); });
        }
        if (roads.streetTreeSpacing > 0) {
            // Each block seeds its own dice from its corner, so its trees do not depend on how
            // many were planted in other blocks. A corner at (32, 16) gives index 131184.
            Dice dice(canvas.Seed(), Stream::Street,
                      static_cast<std::uint32_t>(block.outer.x0 * 4099 + block.outer.z0));
            // Trees take the innermost ring and start half a spacing later than the lamps, which
            // stand on the curb. They share one Dice, so the order of places affects their shapes.
            AlongEdges(plan, block, roads.sidewalkWidth - 1, roads.streetTreeSpacing, roads.streetTreeSpacing / 2,
                       [&](int x, int z) { PaintTree(canvas, x, 1, z, dice, 2); });
        }
    }
    if (plan.quay && recipe.water) {
        const Rect q = *plan.quay;
        const CityVoxel bollard = Solid(Material::Metal, Shade(recipe.water->quayColour, 0.45));
        // The bollards line the edge of the quay that meets the water.
        for (int z = q.z0; z < q.z1; ++z) {
            for (int x = q.x0; x < q.x1; ++x) {
                bool edge = false;
                for (const auto& [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, nz = z + dz;
                    // The bounds come first, so the plan is not asked about columns beyond the
                    // map.
                    if (nx >= 0 && nz >= 0 && nx < plan.sizeX && nz < plan.sizeZ &&
                        plan.At(nx, nz) == ColumnUse::Water) {
                        edge = true;
                    }
                }
                // Along a straight edge, x + z grows by one per voxel, which gives one bollard in
                // six.
                if (edge && (x + z) % 6 == 0) canvas.Put(x, 0, z, bollard);
            }
        }
    }
}

}  // namespace vc::worldgen
