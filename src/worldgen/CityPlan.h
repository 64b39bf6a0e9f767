#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "worldgen/CityVoxel.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

// A box of voxel columns, [x0, x1) x [z0, z1).
struct Rect {
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    int Width() const { return x1 - x0; }
    int Depth() const { return z1 - z0; }
    bool Contains(int x, int z) const { return x >= x0 && x < x1 && z >= z0 && z < z1; }
    Rect Inset(int by) const { return {x0 + by, z0 + by, x1 - by, z1 - by}; }
    bool Empty() const { return x1 <= x0 || z1 <= z0; }
};

enum class ColumnUse : std::uint8_t { Lot, Road, Sidewalk, Water, Quay };
enum class BlockUse : std::uint8_t { Buildings, Park, Plaza, Parking };

struct Block {
    Rect outer;  // with its sidewalk ring
    Rect inner;  // inside the sidewalks
    BlockUse use = BlockUse::Buildings;
};

// A road crossing the city: along z at x in [start, start + width) for the roads of `roadsAtX`,
// along x at z in [start, start + width) for those of `roadsAtZ`.
struct RoadSpan {
    int start = 0;
    int width = 0;
};

// The city seen from above before anything is built: where roads, sidewalks, blocks, the quay
// and the water lie.
struct CityPlan {
    int sizeX = 0, sizeZ = 0;
    Rect land;
    std::optional<Rect> water;
    std::optional<Rect> quay;
    std::vector<RoadSpan> roadsAtX;
    std::vector<RoadSpan> roadsAtZ;
    std::vector<Block> blocks;
    std::vector<ColumnUse> columns;

    ColumnUse At(int x, int z) const { return columns[GridSlot(x, z, sizeX)]; }
    // Centres of the road crossings, in voxel columns.
    std::vector<std::pair<int, int>> Crossings() const;
};

CityPlan PlanCity(const Recipe& recipe, std::uint32_t seed);

}  // namespace vc::worldgen
