/*
 * Loads game.json and the files around it into one GameContent, refusing values that would break a
 * level later. LoadGameContent reads in an order its parts depend on: props and camera before the
 * worlds, and the worlds before the tornado, upgrades, movers and missions, which are given the
 * worlds' counts. For each world, ReadDistricts reads the city's levels.json, and its districts
 * are joined by level number with the world's entries in game.json. A failed check ends the whole
 * load with an error, so no half-filled result reaches the caller.
 */
#include "scenes/GameContent.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

#include "game/tornado/TornadoController.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/AppPaths.h"
#include "platform/uikit/SpriteNames.h"
#include "platform/voxel/ChunkCoord.h"
#include "scenes/HudLayout.h"
#include "scenes/UpgradeContent.h"

namespace vc::scenes {
namespace {

using content::ContentDocument;
using content::ContentNode;

// Bounds that keep a scene sound: positions (world units) and rotations (degrees) of what content
// places, a city grid wider than the generator makes, and a prop grid's side.
constexpr float kFar = 100000.0f;
// Ten turns either way, 10 x 360 degrees.
constexpr float kFullTurns = 3600.0f;
constexpr int kWidestCity = 256;
// Caps both the nearest and the farthest visible distance, counted in chunks.
constexpr int kMostVisibleChunks = 64;
// One full grid is 32 x 32 = 1024 objects, so its product fits an int with ease and a single grid
// stays under kMostPlacedObjects.
constexpr int kMostGridSide = 32;
// Each placed object is a scene object made while the level loads.
constexpr std::size_t kMostPlacedObjects = 4096;
// Bounds the index a level order carries, not how many orders a world may list.
constexpr int kMostLevelOrders = 1000;
constexpr float kChunkSide = static_cast<float>(voxel::kChunkSize);
// More voxels than a level of the widest city could hold is a broken count.
constexpr int kMostLevelVoxels = 1 << 30;

// A ladder has at most this many steps (see UpgradeContent).
constexpr int kMostUpgradeSteps = 100;

// The origin is a height inside one chunk, from 0 to kChunkSize - 1. The layer has a single
// accepted value, yet it is still read from the file so that content and code cannot disagree
// unnoticed.
ChunkGrid ReadChunkGrid(const ContentNode& root) {
    ChunkGrid grid;
    grid.chunkGridOriginY = root.IntIn("chunkGridOriginY", 0, voxel::kChunkSize - 1);
    grid.chunkLayer = root.Int("chunkLayer");
    // The tornado's trigger and the chunk rules know chunks by this layer alone.
    if (grid.chunkLayer != game::TornadoController::kChunkLayer) {
        root.Field("chunkLayer")
            .Fail(fmt::format("must be {}, the layer the tornado takes chunks on, not {}",
                              game::TornadoController::kChunkLayer, grid.chunkLayer));
    }
    return grid;
}

PlayerSettings ReadPlayerSettings(const ContentNode& node) {
    PlayerSettings player;
    player.rotationSpeed = node.FloatIn("rotationSpeed", 0.0f, 100000.0f);
    player.getMoneyFromTap = node.Bool("getMoneyFromTap");
    return player;
}

CoinSettings ReadCoinSettings(const ContentNode& node) {
    CoinSettings coin;
    coin.color = node.Field("color").Color();
    coin.fontSize = node.FloatIn("fontSize", 0.1f, 100.0f);
    return coin;
}

// A ground texture's offset, in texture widths.
glm::vec2 ReadTextureOffset(const ContentNode& node) {
    const std::vector<ContentNode> parts = node.Elements();
    // The count is checked before parts[0] and parts[1] are touched; Fail does not return.
    if (parts.size() != 2) node.Fail(fmt::format("expected [x, y], found {} numbers", parts.size()));
    return {parts[0].FloatIn(-100.0f, 100.0f), parts[1].FloatIn(-100.0f, 100.0f)};
}

// Each colour is optional, and one left out keeps the default of SkyMaterial. Components run from
// 0 to 1, so colours written as 0 to 255 are refused.
game::SkyMaterial ReadSky(const ContentNode& node) {
    game::SkyMaterial sky;
    if (auto zenith = node.OptionalField("zenith")) sky.zenithColor = zenith->Vec3In(0.0f, 1.0f);
    if (auto horizon = node.OptionalField("horizon")) sky.horizonColor = horizon->Vec3In(0.0f, 1.0f);
    if (auto fog = node.OptionalField("fog")) sky.fogColor = fog->Vec3In(0.0f, 1.0f);
    return sky;
}

// [x0, z0, x1, z1] on the chunk grid, ends exclusive, inside the city's chunksX by chunksZ.
game::ChunkArea ReadChunkArea(const ContentNode& node, int chunksX, int chunksZ) {
    const std::vector<int> corners = node.IntList();
    if (corners.size() != 4) node.Fail("needs four numbers: x0, z0, x1, z1");
    const game::ChunkArea area{corners[0], corners[1], corners[2], corners[3]};
    // As the ends are exclusive, x1 may equal chunksX. In a city of 8 by 8 chunks, [0, 0, 4, 8]
    // passes and covers 4 x 8 = 32 chunks, [4, 0, 4, 8] is empty and fails, and [0, 0, 9, 8]
    // reaches past the edge and fails.
    if (area.x0 < 0 || area.z0 < 0 || area.Empty() || area.x1 > chunksX || area.z1 > chunksZ) {
        node.Fail(fmt::format("needs 0 <= x0 < x1 <= {} and 0 <= z0 < z1 <= {}, the city's chunks", chunksX, chunksZ));
    }
    return area;
}

// Route points stand on or above the city's ground: lower than the world's floor or higher than
// this is a broken point, whatever the city.
constexpr float kHighestRoutePoint = 4096.0f;
// A level's routes are set up in its scene at every level start; more than this is a broken file.
constexpr std::size_t kMostLevelRoutes = 256;
// Limits the points of one route and also the creature spots of one level.
constexpr std::size_t kMostRoutePoints = 4096;
// A mover within this of a point takes the next one; a route whose every step is this short
// would restart at once without end.
constexpr float kShortestRouteStep = 0.1f;

// The generated districts of a city, keyed by level number.
struct District {
    int totalVoxels = 0;
    game::ChunkArea area;
    glm::vec3 tornadoPosition{0.0f};
    // The middle of the level's area, x and z.
    glm::vec2 areaMiddle{0.0f};
    // Stays 0 when the level gives no value.
    float lastStepReach = 0.0f;
    std::vector<game::RoutConfig> routes;
    std::vector<glm::vec3> creatureSpots;
};

// What a city's levels.json says: its grid, its voxel definitions and its levels.
struct CityLevels {
    // LoadGameContent compares this with the first city's grid, as all cities must share one.
    ChunkGrid grid;
    // A district's index is its level number; ReadDistricts refuses a file where the two differ.
    std::vector<District> districts;
};

// A world file cut short (a copy or an install stopped half-way) would load as no city, or not at
// all, the first time its level comes up; its size against the one written with it tells at
// start, without reading megabytes.
void CheckWorldFileSize(const ContentNode& root, const std::filesystem::path& worldFile) {
    const ContentNode expected = root.Field("worldFileBytes");
    const int bytes = expected.IntIn(1, std::numeric_limits<int>::max());
    // With an error code, file_size reports a missing or unreadable file here instead of throwing,
    // so the failure comes out as a content error on worldFileBytes like the others.
    std::error_code error;
    const std::uintmax_t found = std::filesystem::file_size(worldFile, error);
    if (error) expected.Fail(fmt::format("the world file {} cannot be read: {}", worldFile.string(), error.message()));
    // The error must be ruled out first, as file_size returns the largest uintmax_t when it fails.
    // IntIn has kept bytes at 1 or more, so the cast changes nothing.
    if (found != static_cast<std::uintmax_t>(bytes)) {
        expected.Fail(
            fmt::format("the world file {} has {} bytes, not the {} written with this file: it is cut short "
                        "or from another build",
                        worldFile.string(), found, bytes));
    }
}

// The city's footprint on the ground, [0, width] x [0, depth] in world units.
struct CityFootprint {
    // Chunks along x times the side of a chunk; depth is the same along z.
    float width = 0.0f;
    float depth = 0.0f;
};

// [x, y, z] inside the city's footprint and between the world's floor and its sky.
glm::vec3 ReadCityPoint(const ContentNode& node, const CityFootprint& city) {
    const std::vector<ContentNode> axes = node.Elements();
    if (axes.size() != 3) node.Fail(fmt::format("a point is three numbers [x, y, z], found {}", axes.size()));
    return {axes[0].FloatIn(0.0f, city.width), axes[1].FloatIn(0.0f, kHighestRoutePoint),
            axes[2].FloatIn(0.0f, city.depth)};
}

// Names must match exactly, capitals included. There is no return after Fail because it does not
// come back.
game::RouteType ReadRouteType(const ContentNode& node) {
    const std::string name = node.String();
    if (name == "VehicleRoute") return game::RouteType::VehicleRoute;
    if (name == "CreatureRoute") return game::RouteType::CreatureRoute;
    if (name == "AirRoute") return game::RouteType::AirRoute;
    node.Fail(fmt::format("\"{}\" is not a route type: VehicleRoute, CreatureRoute or AirRoute", name));
}

// Reads one route and makes sure a mover can travel along it. The number of points is checked
// before the points themselves are read, so an oversized list is refused without walking through
// it.
game::RoutConfig ReadRoute(const ContentNode& node, const CityFootprint& city) {
    game::RoutConfig route;
    route.routeType = ReadRouteType(node.Field("routeType"));
    route.canReverseRoute = node.Bool("canReverseRoute");
    const ContentNode pointsNode = node.Field("points");
    const std::vector<ContentNode> points = pointsNode.Elements();
    if (points.size() < 2) pointsNode.Fail(fmt::format("a route needs at least two points, found {}", points.size()));
    if (points.size() > kMostRoutePoints) {
        pointsNode.Fail(fmt::format("a route has at most {} points", kMostRoutePoints));
    }
    // One long enough step is enough; the others may be short or even zero, so a repeated point
    // does not make a route invalid.
    bool moves = false;
    for (const ContentNode& point : points) {
        route.routPoints.push_back(ReadCityPoint(point, city));
        const std::size_t count = route.routPoints.size();
        if (count >= 2) {
            const glm::vec3 step = route.routPoints[count - 1] - route.routPoints[count - 2];
            // Squared lengths are compared, which saves a square root. A step of 0.05 gives
            // 0.0025, not above 0.01, and does not count; a step of 2 gives 4 and does. Height is
            // part of the length, so a purely vertical step counts too.
            moves = moves || glm::dot(step, step) > kShortestRouteStep * kShortestRouteStep;
        }
    }
    if (!moves) {
        pointsNode.Fail(
            fmt::format("a route needs a step between consecutive points longer than {}; a mover "
                        "would take every point at once",
                        kShortestRouteStep));
    }
    return route;
}

// A level's "routes" and "creatureSpots"; a level may have none of a kind.
void ReadLevelRoutes(const ContentNode& level, const CityFootprint& city, District& district) {
    // A missing "routes" or "creatureSpots" leaves the district's list empty and is no error. Both
    // limits are checked on the number of entries before an entry is read.
    if (auto routes = level.OptionalField("routes")) {
        const std::vector<ContentNode> entries = routes->Elements();
        if (entries.size() > kMostLevelRoutes) {
            routes->Fail(fmt::format("a level has at most {} routes", kMostLevelRoutes));
        }
        for (const ContentNode& entry : entries) district.routes.push_back(ReadRoute(entry, city));
    }
    if (auto spots = level.OptionalField("creatureSpots")) {
        const std::vector<ContentNode> entries = spots->Elements();
        if (entries.size() > kMostRoutePoints) {
            spots->Fail(fmt::format("a level has at most {} spots", kMostRoutePoints));
        }
        for (const ContentNode& spot : entries) district.creatureSpots.push_back(ReadCityPoint(spot, city));
    }
}

// Reads one city's levels.json into its grid and districts, and appends its voxel names to
// `definitions`, which belongs to the caller. The world file's size is checked first, so a damaged
// install is reported before details of the levels.
CityLevels ReadDistricts(const std::filesystem::path& file, const std::filesystem::path& worldFile, int worldIndex,
                         std::vector<std::string>& definitions) {
    const ContentNode root = ContentDocument::Load(file)->Root();
    CheckWorldFileSize(root, worldFile);
    // The names keep the order of the file.
    for (const ContentNode& name : root.Elements("voxelDefinitions")) definitions.push_back(name.String());
    CityLevels city;
    city.grid = ReadChunkGrid(root);
    const int chunksX = root.IntIn("chunksX", 1, kWidestCity);
    const int chunksZ = root.IntIn("chunksZ", 1, kWidestCity);
    const float width = static_cast<float>(chunksX) * kChunkSide;
    const float depth = static_cast<float>(chunksZ) * kChunkSide;
    for (const ContentNode& level : root.Elements("levels")) {
        const int number = level.Int("level");
        // The number must equal the count of districts read so far: the third entry has to say 2.
        // This rules out gaps, repeats and a wrong order in one test, and lets later code use the
        // level number as an index.
        if (number != static_cast<int>(city.districts.size())) {
            level.Field("level").Fail(
                fmt::format("levels must be numbered 0, 1, 2... in order; expected {}", city.districts.size()));
        }
        // Ties the file to its place in game.json; moving a city to another place in the list of
        // worlds needs its levels.json changed too.
        if (level.Int("worldIndex") != worldIndex) {
            level.Field("worldIndex").Fail(fmt::format("this city is world {} in game.json", worldIndex));
        }
        District district;
        district.totalVoxels = level.IntIn("totalVoxels", 1, kMostLevelVoxels);
        district.area = ReadChunkArea(level.Field("chunkArea"), chunksX, chunksZ);
        const ContentNode position = level.Field("tornadoPosition");
        district.tornadoPosition = position.Vec3In(-kFar, kFar);
        // The position is already stored; its axes are taken apart only to hold x and z to the
        // city's ground. The results of the two FloatIn calls are dropped, since the calls are
        // there for their range checks. Height is bound by kFar alone.
        const std::vector<ContentNode> axes = position.Elements();
        axes[0].FloatIn(0.0f, width);
        axes[2].FloatIn(0.0f, depth);
        // The sum of both ends times half a chunk's side is the midpoint in world units. For x0 =
        // 2 and x1 = 6 that is 8 halves, or 4 chunk sides from the origin. Exclusive ends need no
        // correction by one here.
        district.areaMiddle = glm::vec2(static_cast<float>(district.area.x0 + district.area.x1),
                                        static_cast<float>(district.area.z0 + district.area.z1)) *
                              (kChunkSide * 0.5f);
        // Optional, 0 when absent, and never longer than the city's longer side.
        district.lastStepReach = level.FloatInOr("lastStepReach", 0.0f, 0.0f, std::max(width, depth));
        ReadLevelRoutes(level, CityFootprint{width, depth}, district);
        city.districts.push_back(district);
    }
    // An empty list passes the loop without an error, so it is caught here; totalLevels is
    // therefore at least 1 for each world.
    if (city.districts.empty()) root.Field("levels").Fail("a city needs at least one level");
    return city;
}

// Reads one "placedObjects" entry: the objects of one level in groups, each group either a grid or
// a list of positions. Prop names are resolved to prefabs here, so a misspelt name fails at load
// and not when the level starts.
game::LevelBasedInPlaceObjs ReadPlacedObjects(const ContentNode& node, int worldIndex, int totalLevels,
                                              const PropLibrary& props) {
    game::LevelBasedInPlaceObjs placed;
    placed.worldIndex = worldIndex;
    placed.levelIndex = node.Int("level");
    // totalLevels is one past the last level: a world of 5 takes 0 to 4.
    if (placed.levelIndex < 0 || placed.levelIndex >= totalLevels) {
        node.Field("level").Fail(fmt::format("the world has levels 0 to {}", totalLevels - 1));
    }
    if (auto holder = node.OptionalField("holderPosition")) placed.holderPosition = holder->Vec3In(-kFar, kFar);
    if (auto holder = node.OptionalField("holderRotation")) {
        placed.holderRotation = holder->Vec3In(-kFullTurns, kFullTurns);
    }
    // Runs on across all groups of this entry, so many small groups meet the same limit as one
    // large group.
    std::size_t objectsPlaced = 0;
    for (const ContentNode& groupNode : node.Elements("groups")) {
        game::InPlaceObject group;
        for (const ContentNode& name : groupNode.Elements("objects")) {
            std::optional<engine::Prefab> prefab = props.Find(name.String());
            if (!prefab) name.Fail(fmt::format("there is no prop named \"{}\"", name.String()));
            group.objs.push_back(std::move(*prefab));
        }
        if (group.objs.empty()) groupNode.Field("objects").Fail("a group needs at least one object");
        group.isGrid = groupNode.BoolOr("grid", false);
        // A grid holds a single position, its corner, and leaves the rotation list empty. Code
        // that walks through a group has to look at isGrid before it pairs positions with
        // rotations.
        if (group.isGrid) {
            group.positions.push_back(groupNode.Field("corner").Vec3In(-kFar, kFar));
            group.gridXSize = groupNode.IntIn("rows", 1, kMostGridSide);
            group.gridZSize = groupNode.IntIn("cells", 1, kMostGridSide);
            group.gridSpacing = groupNode.FloatIn("spacing", 0.1f, 100.0f);
            group.randomSeed = groupNode.BoolOr("randomSeed", false);
        } else {
            for (const ContentNode& position : groupNode.Elements("positions")) {
                group.positions.push_back(position.Vec3In(-kFar, kFar));
            }
            if (auto rotations = groupNode.OptionalField("rotations")) {
                for (const ContentNode& rotation : rotations->Elements()) {
                    group.rotation.push_back(rotation.Vec3In(-kFullTurns, kFullTurns));
                }
                // Rotation i belongs to position i, so the two lists must have the same length.
                // When the file gives no rotations, zeros are filled in below to keep that rule.
                if (group.rotation.size() != group.positions.size()) {
                    rotations->Fail("needs one rotation per position");
                }
            } else {
                group.rotation.assign(group.positions.size(), glm::vec3(0.0f));
            }
        }
        // A grid of 10 rows and 12 cells counts as 120 objects although it stores one position.
        objectsPlaced +=
            group.isGrid ? static_cast<std::size_t>(group.gridXSize * group.gridZSize) : group.positions.size();
        // Checked after each group so that the error points at the group that crosses the limit:
        // 4000 objects plus a grid of 120 make 4120 and fail, while exactly 4096 pass.
        if (objectsPlaced > kMostPlacedObjects) {
            groupNode.Fail(fmt::format("the level places more than {} objects with this group", kMostPlacedObjects));
        }
        placed.inPlaceObjects.push_back(std::move(group));
    }
    return placed;
}

}  // namespace

GameContent LoadGameContent(const std::filesystem::path& contentFolder) {
    const std::filesystem::path gameFile = contentFolder / "game.json";
    const ContentNode root = ContentDocument::Load(gameFile)->Root();
    GameContent result;

    const ContentNode settings = root.Field("levelManager");
    result.levels.endGamePercentage = settings.FloatIn("endGamePercentage", 0.0f, 1.0f);
    result.levels.minVisibleChunkDistance = settings.IntIn("minVisibleChunkDistance", 1, kMostVisibleChunks);
    // The smaller distance is the floor of the larger one, so it has to be read first; the fog
    // distances below follow the same rule.
    result.levels.maxVisibleChunkDistance =
        settings.IntIn("maxVisibleChunkDistance", result.levels.minVisibleChunkDistance, kMostVisibleChunks);
    result.levels.minFogDistance = settings.FloatIn("minFogDistance", 0.0f, 100000.0f);
    result.levels.maxFogDistance = settings.FloatIn("maxFogDistance", result.levels.minFogDistance, 100000.0f);
    result.levels.initialWaitTime = settings.FloatIn("initialWaitTime", 0.0f, 60.0f);
    result.levels.levelTransitionSpeed = settings.FloatIn("levelTransitionSpeed", 0.01f, 100.0f);
    result.levels.refreshBudgetSeconds = settings.FloatIn("refreshBudgetSeconds", 0.0f, 0.1f);
    result.player = ReadPlayerSettings(root.Field("player"));
    result.coin = ReadCoinSettings(root.Field("effects").Field("coin"));
    // Needed before the worlds, whose placed objects are looked up in this library.
    result.props = ReadPropLibrary(ContentDocument::Load(contentFolder / "props.json")->Root());
    result.models = LoadModelLibrary(contentFolder / "models");

    // Also needed before the worlds: each level's start position and height limit are worked out
    // from it.
    result.camera = ReadCameraContent(root.Field("camera"));

    const std::vector<ContentNode> worlds = root.Elements("worlds");
    if (worlds.empty()) root.Field("worlds").Fail("the game needs at least one world");
    for (size_t w = 0; w < worlds.size(); ++w) {
        const ContentNode& node = worlds[w];
        // A world's place in the list is its number, which its levels.json has to repeat.
        const int worldIndex = static_cast<int>(w);
        game::WorldConfig world;
        world.name = node.String("name");
        const std::string city = node.String("city");
        // The name becomes part of several paths, so separators and dots are refused, which keeps
        // the files inside the "worlds" folder. A city "harbour" leads to worlds/harbour.bytes,
        // worlds/harbour.levels.json and the texture name Ground_harbour.
        if (city.empty() || city.find_first_of("/\\.") != std::string::npos) {
            node.Field("city").Fail("a city is a plain file name without folders or dots");
        }
        world.worldData = "worlds/" + city + ".bytes";
        world.worldIcone = node.String("icon");
        // The icon is checked against the known sprites now, so a wrong name stops the load.
        if (!uikit::IsKnownSprite(world.worldIcone)) {
            node.Field("icon").Fail(fmt::format("\"{}\" is not a sprite of the interface", world.worldIcone));
        }
        world.skyBoxMaterial = ReadSky(node.Field("sky"));

        // Besides returning the levels, the call fills world.currWorldDeff with the city's voxel
        // names.
        const CityLevels cityLevels = ReadDistricts(contentFolder / "worlds" / (city + ".levels.json"),
                                                    contentFolder / world.worldData, worldIndex, world.currWorldDeff);
        const std::vector<District>& districts = cityLevels.districts;
        world.totalLevels = static_cast<int>(districts.size());
        // The first city sets the grid for the whole game; the later ones are only compared with
        // it.
        if (w == 0) {
            result.grid = cityLevels.grid;
        } else if (cityLevels.grid != result.grid) {
            // One voxel world serves every city, and its grid is set before the first chunk.
            throw content::ContentError((contentFolder / "worlds" / (city + ".levels.json")).string(), "",
                                        "the chunk grid (chunkGridOriginY, chunkLayer) differs from the first city's");
        }

        for (const ContentNode& orderNode : node.Elements("levelOrders")) {
            game::LevelOrderConfig order;
            order.levelOrderIndex = orderNode.IntIn("levelOrderIndex", 0, kMostLevelOrders);
            order.levelOrderList = orderNode.Field("levels").IntList();
            // A list may be longer than the city and may name a level twice. With three levels,
            // [0, 1, 2, 1] passes, [0, 1] is too short, and [0, 1, 3] fails below because 3 is not
            // a level.
            if (static_cast<int>(order.levelOrderList.size()) < world.totalLevels) {
                orderNode.Field("levels").Fail(
                    fmt::format("lists {} levels; the city has {}", order.levelOrderList.size(), world.totalLevels));
            }
            for (int level : order.levelOrderList) {
                if (level < 0 || level >= world.totalLevels) {
                    orderNode.Field("levels").Fail(fmt::format("level {} is not a level of the city", level));
                }
            }
            world.LevelOrderConfigs.push_back(std::move(order));
        }
        if (world.LevelOrderConfigs.empty()) node.Field("levelOrders").Fail("a world needs at least one level order");

        const std::vector<ContentNode> levels = node.Elements("levels");
        // The entries are paired with the districts by position alone, so the counts must match
        // before the loop indexes both lists.
        if (static_cast<int>(levels.size()) != world.totalLevels) {
            node.Field("levels").Fail(
                fmt::format("has {} entries; the city has {} levels", levels.size(), world.totalLevels));
        }
        // Joins two sources: area, voxel count, reach and position come from the city's file,
        // while scale, chunk rules and texture offset come from game.json.
        for (int level = 0; level < world.totalLevels; ++level) {
            const ContentNode& levelNode = levels[static_cast<size_t>(level)];
            const District& district = districts[static_cast<size_t>(level)];
            game::LevelTranstionConfig config;
            config.level = level;
            config.worldIndex = worldIndex;
            config.totalVoxels = district.totalVoxels;
            config.district = district.area;
            config.lastStepReach = district.lastStepReach;
            config.tornadoPosition = district.tornadoPosition;
            config.startCamPos = StartCameraPosition(result.camera, district.tornadoPosition, district.areaMiddle);
            // The limit is measured from the tornado's foot: a foot at y = 12 and a heightLimit of
            // 150 give 162.
            config.maxCameraYPos = district.tornadoPosition.y + result.camera.heightLimit;
            config.tornadoScale = levelNode.FloatIn("tornadoScale", 0.1f, 10.0f);
            config.canLevelTakeChunks = levelNode.Bool("canLevelTakeChunks");
            // Its ceiling is the longest ladder allowed, kMostUpgradeSteps.
            config.tornadoLevelToTakeChunks = levelNode.IntIn("tornadoLevelToTakeChunks", 0, kMostUpgradeSteps);
            config.worldTextureRenderer = "Ground_" + city;
            config.levelWorldTextureOffset = ReadTextureOffset(levelNode.Field("groundTextureOffset"));
            // Levels of all worlds share this one list, world by world and level by level, and
            // levelRoutes grows in the same step, so equal indexes in the two mean the same level.
            // Keep both calls together.
            result.transitions.push_back(config);
            result.levelRoutes.push_back(LevelRoutes{worldIndex, level, district.routes, district.creatureSpots});
        }
        if (auto placed = node.OptionalField("placedObjects")) {
            for (const ContentNode& entry : placed->Elements()) {
                result.placedObjects.push_back(ReadPlacedObjects(entry, worldIndex, world.totalLevels, result.props));
            }
        }
        // The world is moved away here, so whatever needs its totalLevels has to come earlier in
        // the loop.
        result.worlds.push_back(std::move(world));
    }
    // The number of levels of each world, indexed by world; the tornado and upgrade readers take
    // it, so it is built once the worlds are complete.
    std::vector<int> levelsPerWorld;
    for (const game::WorldConfig& world : result.worlds) levelsPerWorld.push_back(world.totalLevels);
    result.tornado = ReadTornadoContent(root.Field("tornado"), levelsPerWorld);
    result.upgrades = ReadUpgradeContent(root.Field("upgrades"), levelsPerWorld);
    // This flag sits in the "upgrades" section but is stored apart from the ladders, and is off
    // when left out.
    result.useAdUpgrades = root.Field("upgrades").BoolOr("useAdUpgrades", false);
    // Movers look like the voxel models; a prop may stand in (the park creatures are props).
    std::vector<std::string> looks = result.models.Names();
    // Prop names join the model names, so a mover's look can be found under either kind. Both
    // libraries are loaded by now.
    for (const std::string& prop : result.props.Names()) looks.push_back(prop);
    result.movers = ReadMoverContent(ContentDocument::Load(contentFolder / "movers.json")->Root(),
                                     static_cast<int>(result.worlds.size()), looks);
    result.missions = ReadMissionContent(ContentDocument::Load(contentFolder / "achievements.json")->Root(),
                                         static_cast<int>(result.worlds.size()));
    result.rewards = ReadRewardContent(ContentDocument::Load(contentFolder / "rewards.json")->Root());
    // The document itself is kept in the result, not a struct read from it. The check below runs
    // on the same document, so a broken layout ends the load.
    result.hud = ContentDocument::Load(contentFolder / "hud.json");
    CheckHudLayout(result.hud->Root());
    return result;
}

// Passes straight on to AppPaths, so the rule for where content lies is kept in one place.
std::filesystem::path FindContentFolder(const std::filesystem::path& executable) {
    return engine::AppPaths::ContentFolder(executable);
}

}  // namespace vc::scenes
