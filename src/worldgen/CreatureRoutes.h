#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "worldgen/CityPlan.h"
#include "worldgen/CityRoute.h"
#include "worldgen/Dice.h"
#include "worldgen/Recipe.h"
#include "worldgen/WalkMap.h"

namespace vc::worldgen {

// Walks for people and creatures in a district, all run back and forth: through its parks
// (across on the cross paths and round the ring path), round its squares, and round its
// blocks on the pavements. Never through a building or water, never over a road.
std::vector<CityRoute> BuildCreatureRoutes(const CityPlan& plan, const WalkMap& walks, const RoadRecipe& roads,
                                           const LevelArea& area, Dice& dice);

// Places on open grass of the district's parks (else on its squares) with room around them,
// where park creatures stand and wander.
std::vector<glm::vec3> ChooseCreatureSpots(const CityPlan& plan, const WalkMap& walks, const LevelArea& area,
                                           Dice& dice);

// Whether the block's middle lies in the district: each block belongs to one level.
bool DistrictHolds(const LevelArea& area, const Block& block);

}  // namespace vc::worldgen
