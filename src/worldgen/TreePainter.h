#pragma once
#include "worldgen/CityCanvas.h"
#include "worldgen/Dice.h"

namespace vc::worldgen {

// One tree of the recipe's kind with its trunk foot at (x, height, z); `maxCrown` caps the
// crown radius where space is tight (0: the recipe's range as is).
void PaintTree(CityCanvas& canvas, int x, int height, int z, Dice& dice, int maxCrown = 0);

}  // namespace vc::worldgen
