#pragma once
#include "worldgen/CityGenerator.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

// Gives every district of a generated city its routes (vehicle loops on the roads, walks on the
// pavements and through the parks, air lanes above the roofs) and its park creatures' spots,
// from what the city's plan and volume hold. Deterministic for a city's recipe and seed.
void BuildRoutes(GeneratedCity& city, const Recipe& recipe);

}  // namespace vc::worldgen
