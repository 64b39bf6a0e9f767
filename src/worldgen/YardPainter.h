#pragma once
#include "worldgen/CityCanvas.h"
#include "worldgen/CityPlan.h"
#include "worldgen/Dice.h"

namespace vc::worldgen {

// Rows of shipping containers stacked on a paved yard; the type's floors are stack heights
// and its floor height the height of one container.
void PaintContainerYard(CityCanvas& canvas, const BuildingType& type, Rect yard, Dice& dice);

// A car park: marked bays in rows with aisles between them, most bays taken by a car.
void PaintParking(CityCanvas& canvas, const Block& block, Dice& dice);

}  // namespace vc::worldgen
