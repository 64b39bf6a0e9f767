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
    for (const auto& [column, voxels] : columns)
        if (voxels > 0 && FootprintDistance(x, z, column.first, column.second) <= reach)
            lastInOrder = std::max(lastInOrder, cornerDistance(column));
    int count = 0;
    for (const auto& [column, voxels] : columns)
        if (cornerDistance(column) <= lastInOrder) count += voxels;
    return count;
}

// The tornado starts on the road crossing nearest the district's middle, else on its nearest
// road column, else in the middle itself. With a first-step reach it starts instead where, in
// the district's middle half and off the water, that reach has least to take (a square, a
// park, a crossing), so the first taps and steps decide the start, not the city around it.
std::pair<int, int> StartColumn(const LevelArea& area, const CityPlan& plan, const ColumnCounts& columns,
                                float firstReach) {
    const double cx = (area.x0 + area.x1) * kChunkSize / 2.0, cz = (area.z0 + area.z1) * kChunkSize / 2.0;
    auto distance = [&](int x, int z) { return std::hypot(x + 0.5 - cx, z + 0.5 - cz); };
    std::pair<int, int> best{static_cast<int>(cx), static_cast<int>(cz)};
    double bestDistance = std::numeric_limits<double>::max();
    if (firstReach > 0.0f) {
        const int quarterX = (area.x1 - area.x0) * kChunkSize / 4, quarterZ = (area.z1 - area.z0) * kChunkSize / 4;
        int fewest = std::numeric_limits<int>::max();
        for (int z = area.z0 * kChunkSize + quarterZ; z < area.z1 * kChunkSize - quarterZ; ++z)
            for (int x = area.x0 * kChunkSize + quarterX; x < area.x1 * kChunkSize - quarterX; ++x) {
                if (plan.At(x, z) == ColumnUse::Water) continue;
                const int near = TakeableWithin(columns, x + 0.5, z + 0.5, firstReach);
                if (near < fewest || (near == fewest && distance(x, z) < bestDistance)) {
                    fewest = near;
                    best = {x, z};
                    bestDistance = distance(x, z);
                }
            }
        if (bestDistance < std::numeric_limits<double>::max()) return best;
    }
    for (const auto& [x, z] : plan.Crossings()) {
        if (AreaHolds(area, x, z) && distance(x, z) < bestDistance) {
            best = {x, z};
            bestDistance = distance(x, z);
        }
    }
    if (bestDistance < std::numeric_limits<double>::max()) return best;
    for (int z = area.z0 * kChunkSize; z < area.z1 * kChunkSize; ++z)
        for (int x = area.x0 * kChunkSize; x < area.x1 * kChunkSize; ++x)
            if (plan.At(x, z) == ColumnUse::Road && distance(x, z) < bestDistance) {
                best = {x, z};
                bestDistance = distance(x, z);
            }
    return best;
}

int CountChunk(const ChunkVoxels& voxels, int chunkY, int keptLayers) {
    int count = 0;
    for (int y = 0; y < kChunkSize; ++y) {
        if (!IsTakeableLayer(chunkY, y, keptLayers)) continue;
        for (int i = y * kChunkSize * kChunkSize; i < (y + 1) * kChunkSize * kChunkSize; ++i)
            if (voxels[static_cast<std::size_t>(i)].IsSolid()) ++count;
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
    std::vector<District> districts;
    for (const LevelArea& area : recipe.levels) {
        const ColumnCounts columns = CountColumns(volume, kept, area);
        District district;
        district.level = area.level;
        district.area = area;
        const auto [x, z] = StartColumn(area, plan, columns, recipe.reach.firstStep);
        district.tornadoPosition = {static_cast<float>(x) + 0.5f, groundTop, static_cast<float>(z) + 0.5f};
        // What the last radius step reaches is the level; columns beyond it stay standing.
        district.totalVoxels = recipe.reach.lastStep > 0.0f
                                   ? TakeableWithin(columns, district.tornadoPosition.x, district.tornadoPosition.z,
                                                    recipe.reach.lastStep)
                                   : CountTakeable(volume, kept, area);
        districts.push_back(district);
    }
    std::sort(districts.begin(), districts.end(),
              [](const District& a, const District& b) { return a.level < b.level; });
    return districts;
}

}  // namespace vc::worldgen
