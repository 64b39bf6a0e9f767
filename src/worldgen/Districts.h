#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "worldgen/CityPlan.h"
#include "worldgen/CityRoute.h"
#include "worldgen/CityVolume.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

// One level of a world: a district of the city around the tornado's start.
struct District {
    int level = 0;
    LevelArea area;  // in whole chunks
    glm::vec3 tornadoPosition{0.0f};
    int totalVoxels = 0;  // voxels the tornado takes in the district's chunks at its last step
    // How far the trigger of the last radius step reaches without taps, in world units from the
    // tornado's axis: tapping widens it by the recipe's tap growth and still takes no column
    // of another district. 0 when the recipe sets no reach.
    float lastStepReach = 0.0f;
    // Where the level's movers go (RouteBuilder), and where its park creatures stand.
    std::vector<CityRoute> routes;
    std::vector<glm::vec3> creatureSpots;
};

// Whether the voxel layer `localY` of the chunk whose corner is at height `chunkY` can be
// taken: never below height 50, the lowest kept layers of ground chunks stay, higher chunks go whole.
bool IsTakeableLayer(int chunkY, int localY, int keptLayers);

// Takeable solid voxels in the chunk columns of an area.
int CountTakeable(const CityVolume& volume, int keptLayers, const LevelArea& area);
long long CountTakeable(const CityVolume& volume, int keptLayers);

// Takeable voxels of the area's chunk columns that a tornado standing at (x, z) with a trigger
// of radius `reach` takes: it takes columns in the order of their corner's distance, and every
// column it meets asks for the next in that order, so it takes all columns up to the farthest
// in that order of those it meets.
int TakeableWithinReach(const CityVolume& volume, int keptLayers, const LevelArea& area, double x, double z,
                        double reach);

std::vector<District> MakeDistricts(const Recipe& recipe, const CityPlan& plan, const CityVolume& volume);

}  // namespace vc::worldgen
