#pragma once
#include <cstdint>

#include "worldgen/CityVolume.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

// What every painter of the city shares: the volume, the seed and the ground heights. Heights
// given to Put are above the kept surface (0 is the first free layer); only the ground painter
// writes below it.
class CityCanvas {
public:
    CityCanvas(CityVolume& volume, const Recipe& recipe, std::uint32_t seed);

    CityVolume& Volume() { return *volume_; }
    const Recipe& GetRecipe() const { return *recipe_; }
    std::uint32_t Seed() const { return seed_; }
    int GroundTop() const { return groundTop_; }

    // The kept surface of a column: every kept layer of the ground chunk gets this voxel.
    void SetSurface(int x, int z, CityVoxel voxel);
    // A voxel `height` layers above the kept surface.
    void Put(int x, int height, int z, CityVoxel voxel);
    void Box(int x0, int h0, int z0, int x1, int h1, int z1, CityVoxel voxel);
    bool IsFree(int x, int height, int z) const;

    // Writes that fell outside the volume; a sound recipe never makes any.
    long long ClippedWrites() const { return clipped_; }

private:
    CityVolume* volume_;
    const Recipe* recipe_;
    std::uint32_t seed_;
    int groundTop_;
    long long clipped_ = 0;
};

// A colour made lighter (factor above 1) or darker (below 1).
Rgba Shade(Rgba colour, double factor);
CityVoxel Solid(Material material, Rgba colour);

}  // namespace vc::worldgen
