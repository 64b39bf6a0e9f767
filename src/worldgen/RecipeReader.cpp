/*
 * Turns recipe JSON into a checked Recipe and throws RecipeError at the first thing it cannot use.
 * LoadRecipeFile reads the bytes, ParseRecipeText parses them, and ParseRecipe walks the document,
 * handing nested objects to Read functions with a JsonFieldReader of their own. The order of reads
 * matters: roads need the chunk counts, water and building types need the roads, and the cover
 * check needs the levels. Finish closes each object and rejects members no read asked for, so a
 * new field must be read before that call.
 */
#include "worldgen/RecipeReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/content/UnreadableValue.h"
#include "worldgen/JsonFieldReader.h"
#include "worldgen/RecipeError.h"

namespace vc::worldgen {
namespace {
using nlohmann::json;

// These tables tie the words of a recipe to enum values. An enum value without a row here cannot
// be chosen from a recipe, and a word outside the table is an error, while an absent member takes
// the fallback given to Choice.
const std::vector<std::pair<std::string, LineStyle>> kLineStyles = {{"none", LineStyle::None},
                                                                    {"dashed", LineStyle::Dashed},
                                                                    {"solid", LineStyle::Solid},
                                                                    {"double", LineStyle::Double}};
const std::vector<std::pair<std::string, WaterSide>> kWaterSides = {
    {"minX", WaterSide::MinX}, {"maxX", WaterSide::MaxX}, {"minZ", WaterSide::MinZ}, {"maxZ", WaterSide::MaxZ}};
const std::vector<std::pair<std::string, TreeKind>> kTreeKinds = {
    {"round", TreeKind::Round}, {"conifer", TreeKind::Conifer}, {"palm", TreeKind::Palm}};
const std::vector<std::pair<std::string, BuildingShape>> kShapes = {{"tower", BuildingShape::Tower},
                                                                    {"house", BuildingShape::House},
                                                                    {"warehouse", BuildingShape::Warehouse},
                                                                    {"containers", BuildingShape::Containers}};
const std::vector<std::pair<std::string, WindowPattern>> kWindows = {{"none", WindowPattern::None},
                                                                     {"grid", WindowPattern::Grid},
                                                                     {"bands", WindowPattern::Bands},
                                                                     {"columns", WindowPattern::Columns},
                                                                     {"sparse", WindowPattern::Sparse}};
const std::vector<std::pair<std::string, RoofStyle>> kRoofs = {
    {"flat", RoofStyle::Flat}, {"pitched", RoofStyle::Pitched}, {"sawtooth", RoofStyle::Sawtooth}};
// Just these four materials can cover open lot ground; the table is narrower than Material on
// purpose of the words it accepts.
const std::vector<std::pair<std::string, Material>> kLotMaterials = {
    {"paving", Material::Paving}, {"grass", Material::Grass}, {"sand", Material::Sand}, {"asphalt", Material::Asphalt}};

// The reader covers one object, so Finish here checks the members of "ground" and leaves the rest
// of the document to the caller.
GroundRecipe ReadGround(JsonFieldReader in) {
    GroundRecipe ground;
    ground.deepColours = in.Colours("deepColours");
    ground.lotColour = in.Colour("lotColour");
    ground.lotMaterial = in.Choice("lotMaterial", kLotMaterials, Material::Paving);
    in.Finish();
    return ground;
}

// citySize is the city's shorter side in voxels, which keeps the longest block within the city
// along both axes.
RoadRecipe ReadRoads(JsonFieldReader in, int citySize) {
    RoadRecipe roads;
    roads.width = in.Int("width", 4, 24);
    roads.sidewalkWidth = in.Int("sidewalkWidth", 0, 6);
    roads.blockLength = in.Range("blockLength", 8, citySize);
    // A sidewalk runs along both sides of a block: with a width of 3 the shortest block must be
    // 14, leaving 8 inside. The range read above cannot check this, as its own lower bound is a
    // fixed 8.
    const int leastBlock = 2 * roads.sidewalkWidth + 8;
    if (roads.blockLength.min < leastBlock) {
        // The added "/0" points the error at the lower end of the range instead of the whole
        // member.
        in.FailAt(in.PointerOf("blockLength") + "/0",
                  "must be at least " + std::to_string(leastBlock) + " so a block keeps room inside its sidewalks");
    }
    roads.asphaltColour = in.Colour("asphaltColour");
    roads.markingColour = in.Colour("markingColour");
    roads.centreLine = in.Choice("centreLine", kLineStyles, LineStyle::Dashed);
    roads.laneLines = in.BoolOr("laneLines", false);
    roads.edgeLines = in.BoolOr("edgeLines", false);
    roads.crosswalks = in.BoolOr("crosswalks", true);
    roads.sidewalkColour = in.Colour("sidewalkColour");
    roads.curbColour = in.Colour("curbColour");
    roads.lampSpacing = in.IntOr("lampSpacing", 0, 0, 64);
    // The read accepts 0 to 64 because 0 turns lamps off, so 1 to 3 have to be refused separately.
    if (roads.lampSpacing > 0 && roads.lampSpacing < 4) in.Fail("lampSpacing", "must be 0 (no lamps) or at least 4");
    // Colour has no form with a fallback, so optional colours ask Has first.
    roads.poleColour = in.Has("poleColour") ? in.Colour("poleColour") : Rgba{70, 70, 76, 255};
    roads.lampColour = in.Has("lampColour") ? in.Colour("lampColour") : Rgba{255, 236, 160, 255};
    roads.streetTreeSpacing = in.IntOr("streetTreeSpacing", 0, 0, 64);
    if (roads.streetTreeSpacing > 0 && roads.streetTreeSpacing < 6) {
        in.Fail("streetTreeSpacing", "must be 0 (no street trees) or at least 6");
    }
    // Applies just when street trees are on; without them a sidewalk may be narrower or missing.
    if (roads.streetTreeSpacing > 0 && roads.sidewalkWidth < 2) {
        in.Fail("streetTreeSpacing", "needs a sidewalkWidth of at least 2");
    }
    in.Finish();
    return roads;
}

// Needs the chunk counts and roads of recipe filled in already, since the water's width is checked
// against the land it leaves.
WaterRecipe ReadWater(JsonFieldReader in, const Recipe& recipe) {
    WaterRecipe water;
    water.side = in.Choice("side", kWaterSides, WaterSide::MaxZ);
    // Water on a MinX or MaxX side takes its width from the x extent, otherwise from z.
    const bool alongX = water.side == WaterSide::MinX || water.side == WaterSide::MaxX;
    const int axis = (alongX ? recipe.chunksX : recipe.chunksZ) * kChunkSize;
    water.width = in.Int("width", 8, axis);
    water.colour = in.Colour("colour");
    water.deepColour = in.Has("deepColour") ? in.Colour("deepColour") : water.colour;
    water.quayWidth = in.IntOr("quayWidth", 6, 2, 16);
    const int land = axis - water.width - water.quayWidth;
    // The land must hold two of the shortest blocks and a road between them: blocks of 36 and a
    // road of 10 need 82 voxels.
    const int leastLand = 2 * recipe.roads.blockLength.min + recipe.roads.width;
    if (land < leastLand) {
        in.Fail("width", "leaves " + std::to_string(land) + " voxels of land; the road grid needs at least " +
                             std::to_string(leastLand));
    }
    water.quayColour = in.Colour("quayColour");
    water.piers = in.IntOr("piers", 0, 0, 12);
    water.pierLength = in.IntOr("pierLength", 20, 4, 64);
    // Skipped without piers, because the default length of 20 would otherwise refuse narrow water
    // that has none.
    if (water.piers > 0 && water.pierLength > water.width - 4) {
        in.Fail("pierLength",
                "must leave at least 4 voxels of open water (water width is " + std::to_string(water.width) + ")");
    }
    water.pierWidth = in.IntOr("pierWidth", 4, 2, 8);
    water.pierColour = in.Has("pierColour") ? in.Colour("pierColour") : Rgba{120, 90, 60, 255};
    water.boats = in.IntOr("boats", 0, 0, 24);
    water.boatColours = in.Has("boatColours") ? in.Colours("boatColours") : std::vector<Rgba>{{230, 230, 230, 255}};
    in.Finish();
    return water;
}

BlockUseWeights ReadBlockUses(JsonFieldReader in) {
    BlockUseWeights uses;
    uses.buildings = in.IntOr("buildings", 1, 0, 1000);
    uses.park = in.IntOr("park", 0, 0, 1000);
    uses.plaza = in.IntOr("plaza", 0, 0, 1000);
    uses.parking = in.IntOr("parking", 0, 0, 1000);
    // Each weight is at most 1000, so the sum cannot overflow. Buildings default to 1, so this is
    // reached only when a recipe sets them to 0 and gives the other uses no weight.
    if (uses.buildings + uses.park + uses.plaza + uses.parking == 0) {
        in.FailAt(in.Pointer(), "needs at least one weight above 0");
    }
    in.Finish();
    return uses;
}

ParkRecipe ReadParks(JsonFieldReader in) {
    ParkRecipe parks;
    parks.grassColours = in.Colours("grassColours");
    parks.pathColour = in.Colour("pathColour");
    parks.treesPerThousand = in.IntOr("treesPerThousand", 4, 0, 40);
    parks.pondChance = in.NumberOr("pondChance", 0.0, 0.0, 1.0);
    parks.pondColour = in.Has("pondColour") ? in.Colour("pondColour") : Rgba{60, 120, 180, 255};
    // Falls back to pathColour, which therefore has to be read first.
    parks.plazaColour = in.Has("plazaColour") ? in.Colour("plazaColour") : parks.pathColour;
    parks.fountainColour = in.Has("fountainColour") ? in.Colour("fountainColour") : Rgba{200, 200, 205, 255};
    parks.carColours = in.Has("carColours") ? in.Colours("carColours") : std::vector<Rgba>{{200, 40, 40, 255}};
    in.Finish();
    return parks;
}

TreeRecipe ReadTrees(JsonFieldReader in) {
    TreeRecipe trees;
    trees.kind = in.Choice("kind", kTreeKinds, TreeKind::Round);
    trees.trunkColour = in.Colour("trunkColour");
    trees.leafColours = in.Colours("leafColours");
    trees.height = in.RangeOr("height", {4, 7}, 2, 16);
    trees.crown = in.RangeOr("crown", {2, 3}, 1, 5);
    in.Finish();
    return trees;
}

GardenRecipe ReadGarden(JsonFieldReader in) {
    GardenRecipe garden;
    garden.grassColours = in.Colours("grassColours");
    garden.hedgeColour = in.Colour("hedgeColour");
    garden.pathColour = in.Colour("pathColour");
    garden.treeChance = in.NumberOr("treeChance", 0.5, 0.0, 1.0);
    in.Finish();
    return garden;
}

// Needs recipe.roads, because lots are measured against the room inside a block.
BuildingType ReadBuildingType(JsonFieldReader in, const Recipe& recipe) {
    BuildingType type;
    type.name = in.String("name");
    type.weight = in.IntOr("weight", 1, 1, 1000);
    type.shape = in.Choice("shape", kShapes, BuildingShape::Tower);
    // A longest block of 52 with sidewalks of 3 leaves 46 voxels for lots.
    const int blockInner = recipe.roads.blockLength.max - 2 * recipe.roads.sidewalkWidth;
    type.lotSize = in.Range("lotSize", 6, 96);
    type.setback = in.IntOr("setback", 1, 0, 12);
    // The setback counts on both sides of the lot: a lot of 6 allows a setback of 1, as 2 * 1 + 4
    // is 6, but not 2.
    if (type.lotSize.min < 2 * type.setback + 4) {
        in.Fail("setback", "leaves less than 4 voxels of building on the smallest lot (lotSize " +
                               std::to_string(type.lotSize.min) + ")");
    }
    // Only the smallest lot has to fit the largest block; a larger lotSize.max is accepted.
    if (type.lotSize.min > blockInner) {
        in.FailAt(in.PointerOf("lotSize") + "/0",
                  "is larger than the inside of the largest block (" + std::to_string(blockInner) + " voxels)");
    }
    type.floors = in.Range("floors", 1, 60);
    const int leastFloor = type.shape == BuildingShape::Containers ? 2 : 3;
    type.floorHeight = in.IntOr("floorHeight", 5, leastFloor, 12);
    // Each number can be within its own bounds and the product still too tall: 32 floors of 5 make
    // exactly 160 and pass, 33 make 165 and fail. The error points at the upper end of floors,
    // even if floorHeight is the value to change.
    if (type.floors.max * type.floorHeight > kMaxBuildingHeight) {
        in.FailAt(in.PointerOf("floors") + "/1",
                  "makes buildings " + std::to_string(type.floors.max * type.floorHeight) + " voxels tall; at most " +
                      std::to_string(kMaxBuildingHeight) + " fit above the ground");
    }
    type.centreBias = in.NumberOr("centreBias", 0.0, 0.0, 1.0);
    type.wallColours = in.Colours("wallColours");
    type.windowColours = in.Has("windowColours") ? in.Colours("windowColours") : std::vector<Rgba>{{90, 140, 180, 255}};
    type.windows = in.Choice("windows", kWindows, WindowPattern::Grid);
    type.roof = in.Choice("roof", kRoofs, RoofStyle::Flat);
    // Without colours of its own the roof takes those of the walls, read above.
    type.roofColours = in.Has("roofColours") ? in.Colours("roofColours") : type.wallColours;
    type.setbacks = in.RangeOr("setbacks", {0, 0}, 0, 4);
    type.rooftopUnits = in.BoolOr("rooftopUnits", false);
    // An absent garden leaves type.garden empty, which is different from a garden with default
    // values.
    if (auto garden = in.OptionalObject("garden")) type.garden = ReadGarden(std::move(*garden));
    in.Finish();
    return type;
}

// Expects areas already checked by ReadLevels, since their corners index the grid directly. owner
// holds, for each chunk column, the index of the entry that claimed it, or -1.
void CheckLevelCover(JsonFieldReader& in, const Recipe& recipe) {
    // Every chunk column belongs to exactly one district, so the districts together are the city.
    std::vector<int> owner(GridSlot(0, recipe.chunksZ, recipe.chunksX), -1);
    for (std::size_t i = 0; i < recipe.levels.size(); ++i) {
        const LevelArea& area = recipe.levels[i];
        for (int z = area.z0; z < area.z1; ++z) {
            for (int x = area.x0; x < area.x1; ++x) {
                int& slot = owner[GridSlot(x, z, recipe.chunksX)];
                // slot is a position in recipe.levels and not a level number, as entries may be
                // listed in any order; the message looks the number up.
                if (slot >= 0) {
                    in.FailAt(in.PointerOf("levels") + "/" + std::to_string(i) + "/area",
                              "overlaps level " + std::to_string(recipe.levels[static_cast<std::size_t>(slot)].level) +
                                  " at chunk column (" + std::to_string(x) + ", " + std::to_string(z) + ")");
                }
                slot = static_cast<int>(i);
            }
        }
    }
    // The first pass finds overlaps, this one finds gaps and reports the first, going along x
    // within each z row.
    for (int z = 0; z < recipe.chunksZ; ++z) {
        for (int x = 0; x < recipe.chunksX; ++x) {
            if (owner[GridSlot(x, z, recipe.chunksX)] < 0) {
                in.Fail("levels",
                        "chunk column (" + std::to_string(x) + ", " + std::to_string(z) + ") belongs to no level");
            }
        }
    }
}

// Returns the areas in file order, which need not be the order of their level numbers.
std::vector<LevelArea> ReadLevels(JsonFieldReader& in, const Recipe& recipe, const std::string& file) {
    constexpr std::size_t kLeastLevels = 4;
    const auto items = in.Array("levels", kLeastLevels);
    const int count = static_cast<int>(items.size());
    std::vector<LevelArea> levels;
    std::set<int> seen;
    for (const auto& [item, pointer] : items) {
        JsonFieldReader entry(*item, pointer, file);
        LevelArea area;
        // Numbers run from 0 to count - 1 and none may repeat, so together the entries use each
        // number exactly once. With four entries, a level 4 is refused here.
        area.level = entry.Int("level", 0, count - 1);
        if (!seen.insert(area.level).second) {
            entry.Fail("level", "level " + std::to_string(area.level) + " is listed twice");
        }
        const json* box = entry.Member("area");
        // The order of these tests matters: null is ruled out before the pointer is used, and the
        // array shape before corner reads its elements.
        if (box == nullptr || !box->is_array() || box->size() != 4 ||
            !std::all_of(box->begin(), box->end(), [](const json& v) { return v.is_number_integer(); })) {
            entry.Fail("area", "must be [x0, z0, x1, z1] in whole chunks");
        }
        // Read wide, so a number past an int is refused instead of wrapping into the city.
        const auto corner = [&](std::size_t i) { return (*box)[i].get<long long>(); };
        // Ends are exclusive, so in a city 14 chunks wide x1 may be 14. Starts need no upper bound
        // of their own, because each must lie below its end. A value such as 4294967298, which
        // could become 2 in a 32-bit int, is refused here.
        if (corner(0) < 0 || corner(1) < 0 || corner(2) > recipe.chunksX || corner(3) > recipe.chunksZ ||
            corner(0) >= corner(2) || corner(1) >= corner(3)) {
            entry.Fail("area", "must be a non-empty box inside the city's " + std::to_string(recipe.chunksX) + " x " +
                                   std::to_string(recipe.chunksZ) + " chunks (end values excluded)");
        }
        // Each corner now lies between 0 and the chunk count, so narrowing to int loses nothing.
        area.x0 = static_cast<int>(corner(0));
        area.z0 = static_cast<int>(corner(1));
        area.x1 = static_cast<int>(corner(2));
        area.z1 = static_cast<int>(corner(3));
        entry.Finish();
        levels.push_back(area);
    }
    return levels;
}

}  // namespace

// The readers hold pointers to the JSON values and the file name, so document and file must stay
// alive while fields are read.
Recipe ParseRecipe(const json& document, const std::string& file) {
    JsonFieldReader in(document, "", file);
    Recipe recipe;
    recipe.name = in.String("name");
    recipe.worldIndex = in.Int("worldIndex", 0, 63);
    recipe.chunksX = in.Int("chunksX", kLeastCityChunks, kMostCityChunks);
    recipe.chunksZ = in.Int("chunksZ", kLeastCityChunks, kMostCityChunks);
    recipe.ground = ReadGround(in.Object("ground"));
    // The shorter side is passed because one blockLength range serves both directions.
    recipe.roads = ReadRoads(in.Object("roads"), std::min(recipe.chunksX, recipe.chunksZ) * kChunkSize);
    if (auto water = in.OptionalObject("water")) recipe.water = ReadWater(std::move(*water), recipe);
    // Without this member the default weights apply: buildings 1 and the other uses 0.
    recipe.blockUses = in.Has("blockUses") ? ReadBlockUses(in.Object("blockUses")) : BlockUseWeights{};
    recipe.parks = ReadParks(in.Object("parks"));
    recipe.trees = ReadTrees(in.Object("trees"));
    for (const auto& [item, pointer] : in.Array("buildingTypes", 1)) {
        recipe.buildingTypes.push_back(ReadBuildingType(JsonFieldReader(*item, pointer, file), recipe));
    }
    recipe.levels = ReadLevels(in, recipe, file);
    // Runs once all areas are known, as a gap or an overlap shows only when they are seen
    // together.
    CheckLevelCover(in, recipe);
    if (auto reach = in.OptionalObject("reach")) {
        recipe.reach.firstStep = static_cast<float>(reach->NumberOr("firstStep", 0.0, 0.0, 1000.0));
        recipe.reach.lastStep = static_cast<float>(reach->NumberOr("lastStep", 0.0, 0.0, 1000.0));
        recipe.reach.tapGrowth = static_cast<float>(reach->NumberOr("tapGrowth", 1.0, 1.0, 4.0));
        // A lastStep of 0 leaves the reach open, so it is accepted with any firstStep; 5 after a
        // firstStep of 8 is refused.
        if (recipe.reach.lastStep > 0.0f && recipe.reach.lastStep < recipe.reach.firstStep) {
            reach->Fail("lastStep", "must reach at least as far as firstStep");
        }
        reach->Finish();
    }
    // Must stay after the last read of the top-level object, or members not yet asked for would be
    // reported as unknown.
    in.Finish();
    return recipe;
}

Recipe ParseRecipeText(const std::string& text, const std::string& file) {
    json document;
    // parse_error derives from json::exception, so its handler comes first; the broader one would
    // otherwise take syntax errors as well.
    try {
        document = json::parse(text);
    } catch (const json::parse_error& error) {
        throw RecipeError(file, "", std::string("is not valid JSON: ") + error.what());
    } catch (const json::exception& error) {
        // Well-formed text the parser still refuses: a number beyond a double, such as 1e999.
        if (std::optional<content::UnreadableValue> refused = content::FindUnreadableValue(text)) {
            // Names the exact value by its pointer; when none is found, the error below falls back
            // to the whole file.
            throw RecipeError(file, refused->pointer, refused->detail);
        }
        throw RecipeError(file, "", std::string("is not valid JSON: ") + error.what());
    }
    // Stays outside the try, so a JSON library exception raised while reading fields is not
    // reported as invalid JSON text.
    return ParseRecipe(document, file);
}

Recipe LoadRecipeFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) throw RecipeError(path.string(), "", "cannot be opened for reading");
    std::ostringstream text;
    // An empty file leaves the text empty, and json::parse then rejects it as invalid JSON.
    text << stream.rdbuf();
    if (stream.bad()) throw RecipeError(path.string(), "", "cannot be read");
    return ParseRecipeText(text.str(), path.string());
}

}  // namespace vc::worldgen
