/*
 * Makes a whole city in one pass, from plan to final counts. The plan fixes what each block is
 * for, the volume is sized from the recipe, and one canvas then carries all painting into it:
 * ground, blocks, streets, harbour. Districts, routes and counts come last because they are taken
 * from the painted volume. Each block passes its index on to its painter, so the order of the
 * plan's blocks is part of the result.
 */
#include "worldgen/CityGenerator.h"

#include <algorithm>

#include "worldgen/BuildingPainter.h"
#include "worldgen/CityCanvas.h"
#include "worldgen/Dice.h"
#include "worldgen/GroundPainter.h"
#include "worldgen/ParkPainter.h"
#include "worldgen/RouteBuilder.h"
#include "worldgen/WaterPainter.h"
#include "worldgen/YardPainter.h"

namespace vc::worldgen {
namespace {

// An upper bound from the type's largest values, not the height of a real building. The 13 covers
// a mast of up to 10 with its light, which ends 12 above the top slab.
int TallestBuilding(const BuildingType& type) {
    int roof = 2;
    switch (type.roof) {
        case RoofStyle::Flat: roof = type.rooftopUnits ? 13 : 2; break;
        case RoofStyle::Pitched: roof = (type.lotSize.max - 2 * type.setback) / 2 + 4; break;
        case RoofStyle::Sawtooth: roof = 4; break;
    }
    return type.floors.max * type.floorHeight + 1 + roof;
}

}  // namespace

int ChunkLayersFor(const Recipe& recipe) {
    // Starting from the trees gives a recipe without building types enough height as well.
    int tallest = recipe.trees.height.max + 2 * recipe.trees.crown.max + 6;
    for (const BuildingType& type : recipe.buildingTypes) tallest = std::max(tallest, TallestBuilding(type));
    const int top = GroundTop(recipe.worldIndex) + tallest + 1;
    // Rounds up to whole chunks: if a chunk were 16 high, 33 layers would give 48 / 16 = 3.
    return (top - kDeepGroundChunkY + kChunkSize - 1) / kChunkSize;
}

GeneratedCity GenerateCity(const Recipe& recipe, std::uint32_t seed) {
    GeneratedCity city;
    city.name = recipe.name;
    city.worldIndex = recipe.worldIndex;
    city.seed = seed;
    city.keptGroundLayers = KeptGroundLayers(recipe.worldIndex);
    city.groundTop = GroundTop(recipe.worldIndex);
    city.plan = PlanCity(recipe, seed);
    city.volume = CityVolume(recipe.chunksX, recipe.chunksZ, ChunkLayersFor(recipe));

    // The canvas writes straight into city.volume, so the volume must have its final size by now.
    CityCanvas canvas(city.volume, recipe, seed);
    PaintGround(canvas, city.plan);
    // Blocks first, so that street trees and lamps fit themselves around what stands.
    for (std::size_t i = 0; i < city.plan.blocks.size(); ++i) {
        const Block& block = city.plan.blocks[i];
        const auto index = static_cast<std::uint32_t>(i);
        switch (block.use) {
            case BlockUse::Buildings:
                city.counts.buildings += PaintBuildingBlock(canvas, city.plan, block, index);
                break;
            case BlockUse::Park: city.counts.trees += PaintPark(canvas, block, index); break;
            case BlockUse::Plaza: city.counts.trees += PaintPlaza(canvas, block, index); break;
            case BlockUse::Parking: {
                Dice dice(seed, Stream::Lots, index);
                PaintParking(canvas, block, dice);
                break;
            }
        }
    }
    PaintStreets(canvas, city.plan);
    city.counts.boats = PaintHarbour(canvas, city.plan);

    city.districts = MakeDistricts(recipe, city.plan, city.volume);
    BuildRoutes(city, recipe);
    city.counts.solidVoxels = city.volume.CountSolid();
    city.counts.takeableVoxels = CountTakeable(city.volume, city.keptGroundLayers);
    city.counts.chunks = static_cast<int>(city.volume.ChunkCorners().size());
    city.counts.deepGroundVoxels = static_cast<long long>(recipe.chunksX) * recipe.chunksZ * kChunkVolume;
    city.counts.clippedWrites = canvas.ClippedWrites();
    return city;
}

}  // namespace vc::worldgen
