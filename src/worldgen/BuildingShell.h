#pragma once
#include "worldgen/CityCanvas.h"
#include "worldgen/CityPlan.h"
#include "worldgen/Dice.h"
#include "worldgen/Lots.h"

namespace vc::worldgen {

// The colours and rhythm of one building.
struct BuildingLook {
    BuildingShape shape = BuildingShape::Tower;
    Rgba wall, window, roof;
    WindowPattern windows = WindowPattern::Grid;
    int floorHeight = 5;
};

// A hollow building body: a slab at every floor (the last one is the top) and walls with
// windows between them, with a door on the front. Heights are above the kept surface; the
// body takes floors * floorHeight + 1 layers from `base`.
void PaintShell(CityCanvas& canvas, Rect foot, int base, int floors, const BuildingLook& look, Side front);

// Roofs sit on the top slab at height `top`.
void PaintFlatRoof(CityCanvas& canvas, Rect foot, int top, const BuildingLook& look, bool parapet);
void PaintPitchedRoof(CityCanvas& canvas, Rect foot, int top, const BuildingLook& look);
void PaintSawtoothRoof(CityCanvas& canvas, Rect foot, int top, const BuildingLook& look);
// Air-conditioning boxes, and on tall buildings an antenna or a helipad.
void PaintRooftop(CityCanvas& canvas, Rect foot, int top, bool tall, Dice& dice);

}  // namespace vc::worldgen
