#include "worldgen/Districts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace vc::worldgen {
namespace {

bool AreaHolds(const LevelArea& area, int x, int z) {
    return x >= area.x0 * kChunkSize && x < area.x1 * kChunkSize && z >= area.z0 * kChunkSize &&
           z < area.z1 * kChunkSize;
}

// Takeable voxels of one chunk column, summed over its layers, keyed by the column's place.
using ColumnCounts = std::map<std::pair<int, int>, int>;

// Distance in x and z from a point to the footprint of the chunk column (cx, cz): what the
// tornado's round trigger must span to meet the column.
double FootprintDistance(double x, double z, int cx, int cz) {
    const double x0 = cx * kChunkSize, z0 = cz * kChunkSize;
    const double dx = std::max({x0 - x, 0.0, x - (x0 + kChunkSize)});
    const double dz = std::max({z0 - z, 0.0, z - (z0 + kChunkSize)});
    return std::hypot(dx, dz);
}

// The tornado takes whole columns in the order of their corner's distance, and a column in
// reach asks for the next in that order whatever its place: so a reach takes every column up to
// the farthest in that order of those it meets.
int TakeableWithin(const ColumnCounts& columns, double x, double z, double reach) {
    const auto cornerDistance = [&](const std::pair<int, int>& column) {
        return std::hypot(column.first * kChunkSize - x, column.second * kChunkSize - z);
    };
    double lastInOrder = -1.0;
    for (const auto& [column, voxels] : columns) {
        if (voxels > 0 && FootprintDistance(x, z, column.first, column.second) <= reach) {
            lastInOrder = std::max(lastInOrder, cornerDistance(column));
        }
    }
    int count = 0;
    for (const auto& [column, voxels] : columns) {
        if (cornerDistance(column) <= lastInOrder) count += voxels;
    }
    return count;
}

// Whether a tornado at (x, z) with a trigger of radius `reach` would take a column outside `area`.
bool TakesOutside(const ColumnCounts& cityColumns, const LevelArea& area, double x, double z, double reach) {
    const auto cornerDistance = [&](const std::pair<int, int>& column) {
        return std::hypot(column.first * kChunkSize - x, column.second * kChunkSize - z);
    };
    double lastInOrder = -1.0;
    for (const auto& [column, voxels] : cityColumns) {
        if (voxels > 0 && FootprintDistance(x, z, column.first, column.second) <= reach) {
            lastInOrder = std::max(lastInOrder, cornerDistance(column));
        }
    }
    for (const auto& [column, voxels] : cityColumns) {
        const bool inside =
            column.first >= area.x0 && column.first < area.x1 && column.second >= area.z0 && column.second < area.z1;
        if (!inside && voxels > 0 && cornerDistance(column) <= lastInOrder) return true;
    }
    return false;
}

// The tornado starts on the road crossing nearest the district's middle, else on its nearest
// road column, else in the middle itself.
std::pair<int, int> StartColumn(const LevelArea& area, const CityPlan& plan) {
    const double cx = (area.x0 + area.x1) * kChunkSize / 2.0, cz = (area.z0 + area.z1) * kChunkSize / 2.0;
    auto distance = [&](int x, int z) { return std::hypot(x + 0.5 - cx, z + 0.5 - cz); };
    std::pair<int, int> best{static_cast<int>(cx), static_cast<int>(cz)};
    double bestDistance = std::numeric_limits<double>::max();
    for (const auto& [x, z] : plan.Crossings()) {
        if (AreaHolds(area, x, z) && distance(x, z) < bestDistance) {
            best = {x, z};
            bestDistance = distance(x, z);
        }
    }
    if (bestDistance < std::numeric_limits<double>::max()) return best;
    for (int z = area.z0 * kChunkSize; z < area.z1 * kChunkSize; ++z) {
        for (int x = area.x0 * kChunkSize; x < area.x1 * kChunkSize; ++x) {
            if (plan.At(x, z) == ColumnUse::Road && distance(x, z) < bestDistance) {
                best = {x, z};
                bestDistance = distance(x, z);
            }
        }
    }
    return best;
}

struct ReachStart {
    int x = 0, z = 0;
    float reach = 0.0f;
    int total = 0;
};

// Reaches are tried from the recipe's farthest inwards in steps of this, in world units.
constexpr float kReachStep = 0.5f;

// The farthest reach up to the recipe's last step that takes no column of another district,
// taps included.
float SafeReach(const ColumnCounts& cityColumns, const LevelArea& area, double x, double z, const ReachRecipe& recipe) {
    float reach = recipe.lastStep;
    while (reach > recipe.firstStep && TakesOutside(cityColumns, area, x, z, static_cast<double>(reach))) {
        reach -= kReachStep;
    }
    return reach;
}

// For a city laid out for the reach: where in the district's middle half, off the water, the
// first step finds little (a square, a park, a crossing), so that the first taps and purchases
// set the pace; of those places, the one whose last step takes most without reaching into
// another district.
ReachStart ChooseReachStart(const LevelArea& area, const CityPlan& plan, const ColumnCounts& columns,
                            const ColumnCounts& cityColumns, const ReachRecipe& recipe) {
    // Places whose first step takes this much more than the quietest one still count as quiet.
    constexpr int kQuietSlack = 250;
    const double cx = (area.x0 + area.x1) * kChunkSize / 2.0, cz = (area.z0 + area.z1) * kChunkSize / 2.0;
    const int marginX = (area.x1 - area.x0) * kChunkSize / 4, marginZ = (area.z1 - area.z0) * kChunkSize / 4;
    struct Place {
        int x, z, first;
    };
    std::vector<Place> places;
    int fewest = std::numeric_limits<int>::max();
    for (int z = area.z0 * kChunkSize + marginZ; z < area.z1 * kChunkSize - marginZ; ++z) {
        for (int x = area.x0 * kChunkSize + marginX; x < area.x1 * kChunkSize - marginX; ++x) {
            if (plan.At(x, z) == ColumnUse::Water) continue;
            const int first = TakeableWithin(columns, x + 0.5, z + 0.5, static_cast<double>(recipe.firstStep));
            places.push_back({x, z, first});
            fewest = std::min(fewest, first);
        }
    }
    ReachStart best{static_cast<int>(cx), static_cast<int>(cz), recipe.firstStep / recipe.tapGrowth, -1};
    double bestDistance = std::numeric_limits<double>::max();
    // Whole places only, every other one: the first step's count changes by columns of 16.
    for (const Place& place : places) {
        if (place.first > fewest + kQuietSlack || (place.x % 2) != 0 || (place.z % 2) != 0) continue;
        const double x = place.x + 0.5, z = place.z + 0.5;
        // In hundredths, rounded down, so that content can quote it exactly.
        const float reach = std::floor(SafeReach(cityColumns, area, x, z, recipe) / recipe.tapGrowth * 100.0f) / 100.0f;
        const int total = TakeableWithin(columns, x, z, static_cast<double>(reach));
        const double distance = std::hypot(x - cx, z - cz);
        if (total > best.total || (total == best.total && distance < bestDistance)) {
            best = {place.x, place.z, reach, total};
            bestDistance = distance;
        }
    }
    return best;
}

int CountChunk(const ChunkVoxels& voxels, int chunkY, int keptLayers) {
    int count = 0;
    for (int y = 0; y < kChunkSize; ++y) {
        if (!IsTakeableLayer(chunkY, y, keptLayers)) continue;
        for (int i = y * kChunkSize * kChunkSize; i < (y + 1) * kChunkSize * kChunkSize; ++i) {
            if (voxels[static_cast<std::size_t>(i)].IsSolid()) ++count;
        }
    }
    return count;
}

}  // namespace

bool IsTakeableLayer(int chunkY, int localY, int keptLayers) {
    if (chunkY < kNeverTakenBelowY) return false;
    if (chunkY <= kGroundChunkMaxY) return localY >= keptLayers;
    return true;
}

int CountTakeable(const CityVolume& volume, int keptLayers, const LevelArea& area) {
    int count = 0;
    volume.ForEachChunk([&](ChunkCorner corner, const ChunkVoxels& voxels) {
        if (AreaHolds(area, corner.x, corner.z)) count += CountChunk(voxels, corner.y, keptLayers);
    });
    return count;
}

long long CountTakeable(const CityVolume& volume, int keptLayers) {
    long long count = 0;
    volume.ForEachChunk(
        [&](ChunkCorner corner, const ChunkVoxels& voxels) { count += CountChunk(voxels, corner.y, keptLayers); });
    return count;
}

namespace {

ColumnCounts CountColumns(const CityVolume& volume, int keptLayers, const LevelArea& area) {
    ColumnCounts columns;
    volume.ForEachChunk([&](ChunkCorner corner, const ChunkVoxels& voxels) {
        if (!AreaHolds(area, corner.x, corner.z)) return;
        columns[{corner.x / kChunkSize, corner.z / kChunkSize}] += CountChunk(voxels, corner.y, keptLayers);
    });
    return columns;
}

}  // namespace

int TakeableWithinReach(const CityVolume& volume, int keptLayers, const LevelArea& area, double x, double z,
                        double reach) {
    return TakeableWithin(CountColumns(volume, keptLayers, area), x, z, reach);
}

std::vector<District> MakeDistricts(const Recipe& recipe, const CityPlan& plan, const CityVolume& volume) {
    const int kept = KeptGroundLayers(recipe.worldIndex);
    const auto groundTop = static_cast<float>(GroundTop(recipe.worldIndex));
    const ColumnCounts cityColumns = CountColumns(volume, kept, LevelArea{0, 0, 0, volume.ChunksX(), volume.ChunksZ()});
    std::vector<District> districts;
    for (const LevelArea& area : recipe.levels) {
        const ColumnCounts columns = CountColumns(volume, kept, area);
        District district;
        district.level = area.level;
        district.area = area;
        const bool forReach = recipe.reach.firstStep > 0.0f && recipe.reach.lastStep > 0.0f;
        const ReachStart start =
            forReach ? ChooseReachStart(area, plan, columns, cityColumns, recipe.reach) : ReachStart{};
        const auto [x, z] = forReach ? std::pair{start.x, start.z} : StartColumn(area, plan);
        district.tornadoPosition = {static_cast<float>(x) + 0.5f, groundTop, static_cast<float>(z) + 0.5f};
        // The last radius step reaches as far as the recipe allows without taking another
        // district's columns (another level's city), and what it takes is the level.
        district.lastStepReach = forReach ? start.reach : 0.0f;
        district.totalVoxels = forReach ? start.total : CountTakeable(volume, kept, area);
        districts.push_back(district);
    }
    std::sort(districts.begin(), districts.end(),
              [](const District& a, const District& b) { return a.level < b.level; });
    return districts;
}

}  // namespace vc::worldgen
