#pragma once
#include "worldgen/CityCanvas.h"
#include "worldgen/CityPlan.h"

namespace vc::worldgen {

// Fills a building block: one building type per block, its lots cut from the block's inside
// and a building (or a container stack yard) on each lot. Returns the number of buildings.
int PaintBuildingBlock(CityCanvas& canvas, const CityPlan& plan, const Block& block, std::uint32_t blockIndex);

}  // namespace vc::worldgen
