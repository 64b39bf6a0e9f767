#pragma once
#include "worldgen/CityGenerator.h"
#include "worldgen/CityPreview.h"

namespace vc::worldgen {

// Draws every level's routes over a top-down picture of the city made at `scale`: vehicle loops
// in warm colours with chevrons showing which way they run, walks in blue, air lanes in
// magenta, creature spots as white squares.
void DrawRoutes(PreviewImage& image, const GeneratedCity& city, int scale);

// Turns a top-down picture upside down, so +z points up as it does for the game's camera
// looking down with +x to its right: a road's right-hand traffic then looks right-handed.
void FlipRows(PreviewImage& image);

}  // namespace vc::worldgen
