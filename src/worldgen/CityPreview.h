#pragma once
#include <cstdint>
#include <vector>

#include "worldgen/CityGenerator.h"

namespace vc::worldgen {

// A top-down picture of a city, one pixel per voxel column (times `scale`), RGB rows from z = 0.
struct PreviewImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The colour of each column's highest voxel, lighter the higher it stands, with a short
// shadow cast towards +x/+z so heights read at a glance.
PreviewImage RenderTopDown(const GeneratedCity& city, int scale);

// The city seen from above at an angle (isometric, looking towards +x/+z), each voxel a small
// cube with a lit top and two shaded sides, so facades and windows show.
PreviewImage RenderIsometric(const GeneratedCity& city, int scale);

}  // namespace vc::worldgen
