#pragma once
#include <vector>

#include "platform/raster/Image.h"

namespace vc::packaging {

// The sizes a desktop looks for under share/icons/hicolor.
inline const std::vector<int> kIconSizes{48, 64, 128, 256, 512};

// The game's icon at `size` x `size` pixels: a funnel of grey voxels over a row of coloured
// city blocks, on a rounded sky tile. Drawn from shapes at each size, not scaled from one picture,
// so the small sizes stay sharp. Outside the tile the picture is transparent.
raster::Image DrawVortexIcon(int size);

}  // namespace vc::packaging
