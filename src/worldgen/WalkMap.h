#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "worldgen/CityPlan.h"
#include "worldgen/CityVolume.h"

namespace vc::worldgen {

struct Cell {
    int x = 0, z = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Where people and creatures may walk: pavements (one voxel above the road) and the open ground
// of parks and squares, wherever the two voxels above the floor are free (no lamp, tree, bench,
// fountain or wall) and the floor is not water.
class WalkMap {
public:
    WalkMap(const CityPlan& plan, const CityVolume& volume, int groundTop);

    bool Walkable(int x, int z) const;
    // The height a walker's feet stand at in a walkable column.
    int FloorY(int x, int z) const;
    // The block whose outer ring holds the column, -1 on roads, water and the quay.
    int BlockAt(int x, int z) const;
    // Whether the column is open grass (not a path or a square).
    bool IsGrass(int x, int z) const;

    // The cheapest walk of side steps from `from` to `to` inside `bounds`: each step costs 2
    // plus `extraCost` of the cell it enters, each turn 3, so walks keep to straight runs and
    // favoured cells. Empty when there is none.
    template <typename ExtraCost>
    std::vector<Cell> FindPath(Cell from, Cell to, const Rect& bounds, ExtraCost extraCost) const {
        std::vector<int> costs(GridSlot(0, bounds.Depth(), bounds.Width()), 0);
        for (int z = bounds.z0; z < bounds.z1; ++z) {
            for (int x = bounds.x0; x < bounds.x1; ++x) {
                costs[GridSlot(x - bounds.x0, z - bounds.z0, bounds.Width())] = Walkable(x, z) ? extraCost(x, z) : -1;
            }
        }
        return FindPathWithCosts(from, to, bounds, costs);
    }

    // Polyline points of a walk: the cells where it turns or changes height, at the cells'
    // middles and floor heights.
    std::vector<glm::vec3> PathPoints(const std::vector<Cell>& path) const;

private:
    // `costs` per cell of `bounds`, row by row; -1 is not walkable.
    std::vector<Cell> FindPathWithCosts(Cell from, Cell to, const Rect& bounds, const std::vector<int>& costs) const;

    int sizeX_ = 0, sizeZ_ = 0;
    std::vector<int> floor_;  // kNoFloor where nobody walks
    std::vector<int> block_;
    std::vector<bool> grass_;
};

}  // namespace vc::worldgen
