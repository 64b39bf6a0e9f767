/*
 * Translates heights above the kept surface into volume coordinates for the painters, and counts
 * each write that fails instead of stopping on it.
 */
#include "worldgen/CityCanvas.h"

#include <algorithm>
#include <cmath>

namespace vc::worldgen {

// Keeps pointers to the volume and the recipe, so both must outlive the canvas.
CityCanvas::CityCanvas(CityVolume& volume, const Recipe& recipe, std::uint32_t seed)
    : volume_(&volume), recipe_(&recipe), seed_(seed), groundTop_(vc::worldgen::GroundTop(recipe.worldIndex)) {}

void CityCanvas::SetSurface(int x, int z, CityVoxel voxel) {
    for (int y = kGroundChunkY; y < groundTop_; ++y) {
        if (!volume_->Set(x, y, z, voxel)) ++clipped_;
    }
}

void CityCanvas::Put(int x, int height, int z, CityVoxel voxel) {
    // A negative height counts as clipped and writes nothing, which keeps Put out of the ground.
    if (height < 0 || !volume_->Set(x, groundTop_ + height, z, voxel)) ++clipped_;
}

void CityCanvas::Box(int x0, int h0, int z0, int x1, int h1, int z1, CityVoxel voxel) {
    for (int h = h0; h < h1; ++h) {
        for (int z = z0; z < z1; ++z) {
            for (int x = x0; x < x1; ++x) Put(x, h, z, voxel);
        }
    }
}

bool CityCanvas::IsFree(int x, int height, int z) const {
    return volume_->Contains(x, groundTop_ + height, z) && !volume_->Get(x, groundTop_ + height, z).IsSolid();
}

Rgba Shade(Rgba colour, double factor) {
    auto channel = [factor](std::uint8_t value) {
        // Clamped so that bright colours do not wrap: 200 * 1.35 is 270 and becomes 255.
        return static_cast<std::uint8_t>(std::clamp(std::lround(static_cast<double>(value) * factor), 0L, 255L));
    };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

CityVoxel Solid(Material material, Rgba colour) { return {material, colour}; }

}  // namespace vc::worldgen
