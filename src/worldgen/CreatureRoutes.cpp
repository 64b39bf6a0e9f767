/*
 * Lays out walking routes and picks creature spots for one level's part of the city.
 * BuildCreatureRoutes sets waypoints in the blocks the area holds, WalkThrough joins them by paths
 * over the WalkMap, and AddRoute drops those that came to nothing; the rest are taken by kind up
 * to a limit. ChooseCreatureSpots works separately, drawing random open cells from parks or else
 * plazas. Both draw from the caller's dice, so adding or reordering draws can change later
 * results.
 */
#include "worldgen/CreatureRoutes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdlib>

namespace vc::worldgen {
namespace {

// A target, not a promise: part laps fill up to it only as far as there are any.
constexpr std::size_t kFewestRoutes = 6;
constexpr std::size_t kMostRoutes = 12;
constexpr std::size_t kMostSpots = 6;
constexpr int kSpotSpacing = 5;

// A walk through waypoints in turn, each stretch the cheapest inside the block; empty when a
// stretch cannot be walked.
std::vector<glm::vec3> WalkThrough(const WalkMap& walks, const Block& block, const std::vector<Cell>& waypoints,
                                   int favouredRing) {
    // Extra cost that steers the path: 2 for grass inside the block, and 2 for pavement off the
    // favoured ring. Ring 0 is the outermost, so with outer.x0 = 10 a cell at x = 12, far from the
    // other edges, is on ring 2.
    const auto extra = [&](int x, int z) {
        if (block.inner.Contains(x, z)) return walks.IsGrass(x, z) ? 2 : 0;
        const int ring =
            std::min({x - block.outer.x0, block.outer.x1 - 1 - x, z - block.outer.z0, block.outer.z1 - 1 - z});
        return ring == favouredRing ? 0 : 2;
    };
    std::vector<Cell> cells;
    for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
        std::vector<Cell> stretch = walks.FindPath(waypoints[i], waypoints[i + 1], block.outer, extra);
        if (stretch.empty()) return {};
        // A stretch begins on the cell where the last one ended, so that cell is dropped to avoid
        // doubling it.
        if (!cells.empty()) stretch.erase(stretch.begin());
        cells.insert(cells.end(), stretch.begin(), stretch.end());
    }
    std::vector<glm::vec3> points = walks.PathPoints(cells);
    for (glm::vec3& p : points) p = RoundedToHundredths(p);
    if (points.size() < 2) return {};
    return points;
}

// The nearest walkable cell to `want` inside `area`, searching outwards a few cells.
Cell NearestWalkable(const WalkMap& walks, const Rect& area, Cell want) {
    for (int radius = 0; radius <= 3; ++radius) {
        for (int dz = -radius; dz <= radius; ++dz) {
            for (int dx = -radius; dx <= radius; ++dx) {
                // Visits just the rim of the square, as the inside was tried at smaller radii.
                // Distance is thus the larger of dx and dz, and ties go to the lowest z, then x.
                if (std::max(std::abs(dx), std::abs(dz)) != radius) continue;
                const Cell c{want.x + dx, want.z + dz};
                if (area.Contains(c.x, c.z) && walks.Walkable(c.x, c.z)) return c;
            }
        }
    }
    // The wanted cell goes back as it was; if no path reaches it, WalkThrough yields no route.
    return want;
}

// The four corners of a ring of the block, from its least corner round.
std::vector<Cell> RingCorners(const Rect& ring) {
    // Rect is half-open, so its last cells are at x1 - 1 and z1 - 1. Neighbours in this list share
    // a side, which lets a lap follow the edges.
    return {{ring.x0, ring.z0}, {ring.x1 - 1, ring.z0}, {ring.x1 - 1, ring.z1 - 1}, {ring.x0, ring.z1 - 1}};
}

struct Walks {
    std::vector<CityRoute> parks;     // parks and squares
    std::vector<CityRoute> laps;      // round blocks
    std::vector<CityRoute> partLaps;  // two sides of a block, when few laps
};

void AddRoute(std::vector<CityRoute>& to, std::vector<glm::vec3> points) {
    if (points.size() >= 2) to.push_back({RouteKind::Creature, true, std::move(points)});
}

}  // namespace

// Judges a block by its centre, so one across a border falls to one side: outer x from 10 to 23
// has centre 16.5 and passes the x test of an area starting at chunk 1 (x = 16).
bool DistrictHolds(const LevelArea& area, const Block& block) {
    const double cx = (block.outer.x0 + block.outer.x1) / 2.0, cz = (block.outer.z0 + block.outer.z1) / 2.0;
    return cx >= area.x0 * kChunkSize && cx < area.x1 * kChunkSize && cz >= area.z0 * kChunkSize &&
           cz < area.z1 * kChunkSize;
}

std::vector<CityRoute> BuildCreatureRoutes(const CityPlan& plan, const WalkMap& walks, const RoadRecipe& roads,
                                           const LevelArea& area, Dice& dice) {
    const int sidewalk = roads.sidewalkWidth;
    // The ring away from the kerb where the pavement is wide enough for one.
    const int ring = sidewalk / 2;
    Walks found;
    for (const Block& block : plan.blocks) {
        if (!DistrictHolds(area, block) || block.outer.Width() < 8 || block.outer.Depth() < 8) continue;
        const Rect r = block.inner;
        const int cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;
        const Rect walkRing = block.outer.Inset(ring);
        if (sidewalk > 0) {
            std::vector<Cell> corners = RingCorners(walkRing);
            // Laps start at a random corner and go either way round.
            std::rotate(corners.begin(), corners.begin() + dice.Between(0, 3), corners.end());
            // The first corner stays put: A B C D becomes A D C B, still a walk along the sides.
            if (dice.Chance(0.5)) std::reverse(corners.begin() + 1, corners.end());
            std::vector<Cell> lap = corners;
            lap.push_back(corners.front());
            AddRoute(found.laps, WalkThrough(walks, block, lap, ring));
            AddRoute(found.partLaps, WalkThrough(walks, block, {corners[1], corners[2], corners[3]}, ring));
        }
        if (block.use == BlockUse::Park && r.Width() >= 12 && r.Depth() >= 12) {
            // Across on each arm of the cross paths, from pavement to pavement.
            const Cell north = NearestWalkable(walks, block.outer, {cx, walkRing.z0});
            const Cell south = NearestWalkable(walks, block.outer, {cx, walkRing.z1 - 1});
            const Cell west = NearestWalkable(walks, block.outer, {walkRing.x0, cz});
            const Cell east = NearestWalkable(walks, block.outer, {walkRing.x1 - 1, cz});
            const Cell middle{cx, cz};
            AddRoute(found.parks, WalkThrough(walks, block, {north, middle, south}, ring));
            AddRoute(found.parks, WalkThrough(walks, block, {west, middle, east}, ring));
            // Round the ring path, entering it from the cross path.
            std::vector<Cell> loop = RingCorners(r.Inset(3));
            // Starts between loop[0] and loop[1]: for r from 0 to 20 both ways it visits (10, 3),
            // (16, 3), (16, 16), (3, 16), (3, 3) and (10, 3) again.
            std::vector<Cell> round{{cx, r.z0 + 3}, loop[1], loop[2], loop[3], loop[0], {cx, r.z0 + 3}};
            AddRoute(found.parks, WalkThrough(walks, block, round, ring));
        }
        if (block.use == BlockUse::Plaza && r.Width() >= 8 && r.Depth() >= 8) {
            std::vector<Cell> round = RingCorners(r.Inset(2));
            round.push_back(round.front());
            AddRoute(found.parks, WalkThrough(walks, block, round, ring));
        }
    }
    std::vector<CityRoute> routes = std::move(found.parks);
    for (CityRoute& lap : found.laps) routes.push_back(std::move(lap));
    for (std::size_t i = 0; routes.size() < kFewestRoutes && i < found.partLaps.size(); ++i) {
        routes.push_back(std::move(found.partLaps[i]));
    }
    // Cutting from the end drops the laps of later blocks before any park or plaza route.
    if (routes.size() > kMostRoutes) routes.resize(kMostRoutes);
    return routes;
}

std::vector<glm::vec3> ChooseCreatureSpots(const CityPlan& plan, const WalkMap& walks, const LevelArea& area,
                                           Dice& dice) {
    // A cell counts when the 3 x 3 square around it is all grass, or all walkable for a plaza, at
    // one floor height. The loops below stay one cell inside the block so that this square does
    // not leave it.
    const auto roomy = [&](int x, int z, bool grass) {
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (grass ? !walks.IsGrass(x + dx, z + dz) : !walks.Walkable(x + dx, z + dz)) return false;
                if (walks.FloorY(x + dx, z + dz) != walks.FloorY(x, z)) return false;
            }
        }
        return true;
    };
    for (const BlockUse use : {BlockUse::Park, BlockUse::Plaza}) {
        std::vector<Cell> candidates;
        for (const Block& block : plan.blocks) {
            if (block.use != use || !DistrictHolds(area, block)) continue;
            for (int z = block.inner.z0 + 1; z < block.inner.z1 - 1; ++z) {
                for (int x = block.inner.x0 + 1; x < block.inner.x1 - 1; ++x) {
                    if (roomy(x, z, use == BlockUse::Park)) candidates.push_back({x, z});
                }
            }
        }
        std::vector<glm::vec3> spots;
        // Picks can repeat or land too close to a kept spot, so the attempts are bounded for
        // blocks where six spots do not fit.
        for (int attempt = 0; attempt < 200 && spots.size() < kMostSpots && !candidates.empty(); ++attempt) {
            const Cell c = dice.Pick(candidates);
            const glm::vec3 spot =
                RoundedToHundredths({static_cast<float>(c.x) + 0.5f, static_cast<float>(walks.FloorY(c.x, c.z)),
                                     static_cast<float>(c.z) + 0.5f});
            const bool apart = std::all_of(spots.begin(), spots.end(), [&](const glm::vec3& other) {
                return glm::distance(other, spot) >= static_cast<float>(kSpotSpacing);
            });
            if (apart) spots.push_back(spot);
        }
        // Plazas are tried only when parks gave no spot, so the two never mix.
        if (!spots.empty()) return spots;
    }
    return {};
}

}  // namespace vc::worldgen
