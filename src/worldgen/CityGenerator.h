#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "worldgen/CityPlan.h"
#include "worldgen/CityVolume.h"
#include "worldgen/Districts.h"
#include "worldgen/Recipe.h"

namespace vc::worldgen {

struct CityCounts {
    long long solidVoxels = 0;
    long long takeableVoxels = 0;
    long long deepGroundVoxels = 0;
    int chunks = 0;
    int buildings = 0;
    int trees = 0;
    int boats = 0;
    long long clippedWrites = 0;  // writes that fell outside the volume; 0 for a sound recipe
};

// A city made from a recipe and a seed: the same pair always gives the same city.
struct GeneratedCity {
    std::string name;
    int worldIndex = 0;
    std::uint32_t seed = 0;
    int keptGroundLayers = 1;
    int groundTop = 0;
    CityPlan plan;
    CityVolume volume{0, 0, 0};
    std::vector<District> districts;
    CityCounts counts;
};

// Chunk layers from the deep ground up that hold the tallest thing the recipe can make.
int ChunkLayersFor(const Recipe& recipe);

GeneratedCity GenerateCity(const Recipe& recipe, std::uint32_t seed);

}  // namespace vc::worldgen
