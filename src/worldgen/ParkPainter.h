#pragma once
#include "worldgen/CityCanvas.h"
#include "worldgen/CityPlan.h"

namespace vc::worldgen {

// A park: speckled grass, a cross of paths with a ring path, sometimes a pond, benches and
// trees spaced apart. Returns the number of trees.
int PaintPark(CityCanvas& canvas, const Block& block, std::uint32_t blockIndex);

// A paved square with a fountain in the middle and trees in planters at its corners.
int PaintPlaza(CityCanvas& canvas, const Block& block, std::uint32_t blockIndex);

}  // namespace vc::worldgen
