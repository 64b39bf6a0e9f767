#pragma once
#include <optional>
#include <string>
#include <vector>

#include "worldgen/CityVoxel.h"

namespace vc::worldgen {

// A closed range of whole numbers, both ends included.
struct IntRange {
    int min = 0;
    int max = 0;
};

enum class LineStyle { None, Dashed, Solid, Double };
enum class WaterSide { MinX, MaxX, MinZ, MaxZ };
enum class TreeKind { Round, Conifer, Palm };
enum class BuildingShape { Tower, House, Warehouse, Containers };
enum class WindowPattern { None, Grid, Bands, Columns, Sparse };
enum class RoofStyle { Flat, Pitched, Sawtooth };

struct GroundRecipe {
    std::vector<Rgba> deepColours;  // strata from the top of the deep ground down
    Rgba lotColour;                 // open ground inside building blocks
    Material lotMaterial = Material::Paving;
};

struct RoadRecipe {
    int width = 10;
    int sidewalkWidth = 3;
    IntRange blockLength{36, 52};
    Rgba asphaltColour;
    Rgba markingColour;
    LineStyle centreLine = LineStyle::Dashed;
    bool laneLines = false;
    bool edgeLines = false;
    bool crosswalks = true;
    Rgba sidewalkColour;
    Rgba curbColour;
    int lampSpacing = 0;  // 0: no street lamps
    Rgba poleColour;
    Rgba lampColour;
    int streetTreeSpacing = 0;  // 0: no trees along the sidewalks
};

struct WaterRecipe {
    WaterSide side = WaterSide::MaxZ;
    int width = 40;
    Rgba colour;
    Rgba deepColour;
    int quayWidth = 6;
    Rgba quayColour;
    int piers = 0;
    int pierLength = 20;
    int pierWidth = 4;
    Rgba pierColour;
    int boats = 0;
    std::vector<Rgba> boatColours;
};

struct BlockUseWeights {
    int buildings = 1;
    int park = 0;
    int plaza = 0;
    int parking = 0;
};

struct ParkRecipe {
    std::vector<Rgba> grassColours;
    Rgba pathColour;
    int treesPerThousand = 4;  // trees per 1000 voxel columns of park
    double pondChance = 0.0;
    Rgba pondColour;
    Rgba plazaColour;
    Rgba fountainColour;
    std::vector<Rgba> carColours;
};

struct TreeRecipe {
    TreeKind kind = TreeKind::Round;
    Rgba trunkColour;
    std::vector<Rgba> leafColours;
    IntRange height{4, 7};
    IntRange crown{2, 3};
};

struct GardenRecipe {
    std::vector<Rgba> grassColours;
    Rgba hedgeColour;
    Rgba pathColour;
    double treeChance = 0.5;
};

struct BuildingType {
    std::string name;
    int weight = 1;
    BuildingShape shape = BuildingShape::Tower;
    IntRange lotSize{14, 22};
    int setback = 1;
    IntRange floors{4, 12};
    int floorHeight = 5;
    double centreBias = 0.0;  // 0: heights ignore the city centre; 1: tallest in the middle
    std::vector<Rgba> wallColours;
    std::vector<Rgba> windowColours;
    WindowPattern windows = WindowPattern::Grid;
    RoofStyle roof = RoofStyle::Flat;
    std::vector<Rgba> roofColours;
    IntRange setbacks{0, 0};  // towers: number of narrower tiers on top
    bool rooftopUnits = false;
    std::optional<GardenRecipe> garden;
};

// A level's district in whole chunks: [x0, x1) x [z0, z1).
struct LevelArea {
    int level = 0;
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
};

// How far the tornado reaches, in world units from its axis, at the level's first and last
// radius step. The first places the tornado where it has little to take; the last bounds what
// a level counts. Zero leaves both open: the tornado on the crossing nearest the middle and the
// whole district counted.
struct ReachRecipe {
    float firstStep = 0.0f;
    float lastStep = 0.0f;
    // How much quick taps widen the trigger: a level counts what its last step takes without
    // taps, and even tapping it must not reach into another district.
    float tapGrowth = 1.0f;
};

struct Recipe {
    std::string name;
    int worldIndex = 0;
    int chunksX = 14;
    int chunksZ = 14;
    GroundRecipe ground;
    RoadRecipe roads;
    std::optional<WaterRecipe> water;
    BlockUseWeights blockUses;
    ParkRecipe parks;
    TreeRecipe trees;
    std::vector<BuildingType> buildingTypes;
    std::vector<LevelArea> levels;
    ReachRecipe reach;
};

// The chunk grid a city may have along each side, both ends included.
inline constexpr int kLeastCityChunks = 6;
inline constexpr int kMostCityChunks = 32;

// Tallest building body the recipes may ask for, so every city fits its chunk layers.
inline constexpr int kMaxBuildingHeight = 160;

}  // namespace vc::worldgen
