/*
 * Works out which columns of a painted city a walker can stand in, and finds cheap walks between
 * them. The constructor reads the plan and the volume once into three grids with one shared slot
 * order, so obstacles must be in the volume before the map is built. For a walk, FindPath turns a
 * rectangle into a cost table, FindPathWithCosts searches that table, and PathPoints thins the
 * resulting cells into a polyline using the stored floor heights.
 */
#include "worldgen/WalkMap.h"

#include <glm/vec3.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <tuple>

namespace vc::worldgen {
namespace {

constexpr int kNoFloor = std::numeric_limits<int>::min();
// A detour adds at least two steps, costing 4, so one turn at 3 is cheaper than a detour, while
// saving two turns at 6 can pay for one.
constexpr int kStepCost = 2;
constexpr int kTurnCost = 3;

}  // namespace

WalkMap::WalkMap(const CityPlan& plan, const CityVolume& volume, int groundTop)
    : sizeX_(plan.sizeX), sizeZ_(plan.sizeZ) {
    const std::size_t columns = GridSlot(0, sizeZ_, sizeX_);
    floor_.assign(columns, kNoFloor);
    block_.assign(columns, -1);
    grass_.assign(columns, false);
    for (std::size_t b = 0; b < plan.blocks.size(); ++b) {
        const Block& block = plan.blocks[b];
        const bool open = block.use == BlockUse::Park || block.use == BlockUse::Plaza;
        // Clamping to the city keeps every slot inside the grids even when a block's ring reaches
        // past the edge.
        for (int z = std::max(block.outer.z0, 0); z < std::min(block.outer.z1, sizeZ_); ++z) {
            for (int x = std::max(block.outer.x0, 0); x < std::min(block.outer.x1, sizeX_); ++x) {
                const std::size_t slot = GridSlot(x, z, sizeX_);
                // Set before the floor tests, so columns under buildings or obstacles still report
                // their block.
                block_[slot] = static_cast<int>(b);
                const bool pavement = plan.At(x, z) == ColumnUse::Sidewalk;
                if (!pavement && !(open && block.inner.Contains(x, z))) continue;
                // Pavements stand one voxel above the road; parks and squares are the kept surface.
                const int floor = pavement ? groundTop + 1 : groundTop;
                // With groundTop 60 a pavement has its floor at 61, rests on the voxel at 60 and
                // needs 61 and 62 free; a park has its floor at 60 and rests on 59.
                const CityVoxel ground = volume.Get(x, floor - 1, z);
                if (!ground.IsSolid() || ground.material == Material::Water) continue;
                if (volume.Get(x, floor, z).IsSolid() || volume.Get(x, floor + 1, z).IsSolid()) continue;
                floor_[slot] = floor;
                grass_[slot] = ground.material == Material::Grass;
            }
        }
    }
}

bool WalkMap::Walkable(int x, int z) const {
    return x >= 0 && z >= 0 && x < sizeX_ && z < sizeZ_ && floor_[GridSlot(x, z, sizeX_)] != kNoFloor;
}

// Does no bounds check and returns kNoFloor where nobody walks, so ask Walkable first.
int WalkMap::FloorY(int x, int z) const { return floor_[GridSlot(x, z, sizeX_)]; }

int WalkMap::BlockAt(int x, int z) const {
    if (x < 0 || z < 0 || x >= sizeX_ || z >= sizeZ_) return -1;
    return block_[GridSlot(x, z, sizeX_)];
}

bool WalkMap::IsGrass(int x, int z) const { return Walkable(x, z) && grass_[GridSlot(x, z, sizeX_)]; }

// An A* search over pairs of cell and heading. The heading belongs to the state because the price
// of the next step depends on the direction the cell was entered from.
std::vector<Cell> WalkMap::FindPathWithCosts(Cell from, Cell to, const Rect& bounds,
                                             const std::vector<int>& costs) const {
    if (!bounds.Contains(from.x, from.z) || !bounds.Contains(to.x, to.z)) return {};
    const int width = bounds.Width();
    // Must number cells row by row as FindPath does when it fills `costs`.
    auto cellSlot = [&](Cell c) { return (c.z - bounds.z0) * width + (c.x - bounds.x0); };
    if (costs[static_cast<std::size_t>(cellSlot(from))] < 0 || costs[static_cast<std::size_t>(cellSlot(to))] < 0) {
        return {};
    }
    constexpr int kHeadings = 4;
    constexpr Cell kSteps[kHeadings] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const std::size_t states = costs.size() * kHeadings;
    std::vector<int> best(states, std::numeric_limits<int>::max());
    std::vector<int> cameFrom(states, -1);
    // (estimate, cost, state): the lowest estimate first, ties by cost and state so the walk
    // found never depends on the queue's order.
    using Entry = std::tuple<int, int, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // Counts bare steps only, without turns or extras, so it never exceeds the true remaining cost
    // and the first state popped at the goal is a cheapest one.
    auto estimate = [&](Cell c) { return kStepCost * (std::abs(c.x - to.x) + std::abs(c.z - to.z)); };
    // Starting in all four headings at cost 0 makes the first step free of a turn charge,
    // whichever way it goes.
    for (int h = 0; h < kHeadings; ++h) {
        const int state = cellSlot(from) * kHeadings + h;
        best[static_cast<std::size_t>(state)] = 0;
        open.emplace(estimate(from), 0, state);
    }
    int reached = -1;
    while (!open.empty()) {
        const auto [guess, cost, state] = open.top();
        open.pop();
        // The queue cannot lower an entry in place, so a better cost is pushed as a second entry
        // and the outdated one is skipped here.
        if (cost > best[static_cast<std::size_t>(state)]) continue;
        const int slot = state / kHeadings, heading = state % kHeadings;
        // With width 10, state 57 gives slot 14 and heading 1, which is the cell 4 along x and 1
        // along z from the corner of the bounds.
        const Cell at{bounds.x0 + slot % width, bounds.z0 + slot / width};
        if (at == to) {
            reached = state;
            break;
        }
        for (int h = 0; h < kHeadings; ++h) {
            const Cell next{at.x + kSteps[h].x, at.z + kSteps[h].z};
            if (!bounds.Contains(next.x, next.z)) continue;
            const int nextSlot = cellSlot(next);
            const int extra = costs[static_cast<std::size_t>(nextSlot)];
            if (extra < 0) continue;
            // Entering a cell with extra cost 4 costs 6 straight on and 9 after a turn.
            const int nextCost = cost + kStepCost + extra + (h == heading ? 0 : kTurnCost);
            const int nextState = nextSlot * kHeadings + h;
            if (nextCost < best[static_cast<std::size_t>(nextState)]) {
                best[static_cast<std::size_t>(nextState)] = nextCost;
                cameFrom[static_cast<std::size_t>(nextState)] = state;
                open.emplace(nextCost + estimate(next), nextCost, nextState);
            }
        }
    }
    if (reached < 0) return {};
    std::vector<Cell> path;
    // Start states keep -1 as their predecessor, which ends the walk back; when `from` equals `to`
    // the path is that single cell.
    for (int state = reached; state >= 0; state = cameFrom[static_cast<std::size_t>(state)]) {
        const int slot = state / kHeadings;
        path.push_back({bounds.x0 + slot % width, bounds.z0 + slot / width});
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<glm::vec3> WalkMap::PathPoints(const std::vector<Cell>& path) const {
    std::vector<glm::vec3> points;
    auto floorOf = [&](std::size_t i) { return FloorY(path[i].x, path[i].z); };
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The ends are settled first, so the neighbour lookups below stay inside the path.
        bool keep = i == 0 || i + 1 == path.size();
        if (!keep) {
            const Cell in{path[i].x - path[i - 1].x, path[i].z - path[i - 1].z};
            const Cell out{path[i + 1].x - path[i].x, path[i + 1].z - path[i].z};
            // A step up or down the kerb keeps both its cells, so the walk climbs in one place.
            keep = !(in == out) || floorOf(i) != floorOf(i - 1) || floorOf(i) != floorOf(i + 1);
        }
        if (keep) {
            points.emplace_back(static_cast<float>(path[i].x) + 0.5f, static_cast<float>(floorOf(i)),
                                static_cast<float>(path[i].z) + 0.5f);
        }
    }
    return points;
}

}  // namespace vc::worldgen
