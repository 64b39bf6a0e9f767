#pragma once
#include <vector>

#include "worldgen/CityPlan.h"
#include "worldgen/Dice.h"

namespace vc::worldgen {

enum class Side { MinX, MaxX, MinZ, MaxZ };

// Cuts an area into lots no longer than lotSize.max on either side, cutting across the longer
// side each time and never making a piece shorter than lotSize.min where that can be avoided.
std::vector<Rect> SplitLots(Rect area, IntRange lotSize, Dice& dice);

// The side of a lot that lies nearest the edge of its block: where its street is.
Side FrontSide(Rect lot, Rect block);

}  // namespace vc::worldgen
