#include "worldgen/Districts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vc::worldgen {
namespace {

bool AreaHolds(const LevelArea& area, int x, int z) {
    return x >= area.x0 * kChunkSize && x < area.x1 * kChunkSize && z >= area.z0 * kChunkSize &&
           z < area.z1 * kChunkSize;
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

std::vector<District> MakeDistricts(const Recipe& recipe, const CityPlan& plan, const CityVolume& volume) {
    const int kept = KeptGroundLayers(recipe.worldIndex);
    const auto groundTop = static_cast<float>(GroundTop(recipe.worldIndex));
    std::vector<District> districts;
    for (const LevelArea& area : recipe.levels) {
        District district;
        district.level = area.level;
        district.area = area;
        const auto [x, z] = StartColumn(area, plan);
        district.tornadoPosition = {static_cast<float>(x) + 0.5f, groundTop, static_cast<float>(z) + 0.5f};
        district.totalVoxels = CountTakeable(volume, kept, area);
        districts.push_back(district);
    }
    std::sort(districts.begin(), districts.end(),
              [](const District& a, const District& b) { return a.level < b.level; });
    return districts;
}

}  // namespace vc::worldgen
