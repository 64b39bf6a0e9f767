#pragma once
#include "worldgen/CityCanvas.h"
#include "worldgen/CityPlan.h"

namespace vc::worldgen {

// The ground under the whole city: solid deep ground, the kept surface of roads, sidewalks,
// lots, quay and water, and the lane markings and crosswalks painted into that surface.
void PaintGround(CityCanvas& canvas, const CityPlan& plan);

// What stands on the sidewalks and the quay: curbs, street lamps, street trees and bollards.
void PaintStreets(CityCanvas& canvas, const CityPlan& plan);

}  // namespace vc::worldgen
