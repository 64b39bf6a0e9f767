#pragma once
#include "worldgen/CityCanvas.h"
#include "worldgen/CityPlan.h"

namespace vc::worldgen {

// Wooden piers from the quay out over the water and boats moored beside them. Returns the
// number of boats.
int PaintHarbour(CityCanvas& canvas, const CityPlan& plan);

}  // namespace vc::worldgen
