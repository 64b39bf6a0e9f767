#pragma once
#include <vector>

#include "worldgen/CityRoute.h"
#include "worldgen/CityVolume.h"
#include "worldgen/Dice.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

// Straight or gently bent lanes across a district from one edge to the other, run back and
// forth, each at its own height: 25 to 45 above the ground and always clear of the district's
// tallest roof.
std::vector<CityRoute> BuildAirRoutes(const CityVolume& volume, const LevelArea& area, int groundTop, Dice& dice);

// One above the highest solid voxel of the district's columns.
int DistrictSkyline(const CityVolume& volume, const LevelArea& area);

}  // namespace vc::worldgen
