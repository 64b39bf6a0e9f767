#pragma once
#include <vector>

#include "worldgen/CityPlan.h"
#include "worldgen/CityRoute.h"
#include "worldgen/Dice.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

// Loops of traffic through a district's roads: on the lane right of the centre line, turning
// left and right at crossings and round at the roads' ends on the city's edge, each ending
// where it starts. Different loops and directions, so that cars spread over the district.
std::vector<CityRoute> BuildVehicleRoutes(const CityPlan& plan, const RoadRecipe& roads, const LevelArea& area,
                                          int groundTop, Dice& dice);

}  // namespace vc::worldgen
