#include "scenes/GameContent.h"

#include <fmt/format.h>

#include "platform/content/ContentReader.h"
#include "scenes/HudLayout.h"
#include "scenes/PropLibrary.h"
#include "scenes/UpgradeContent.h"

namespace vc::scenes {
namespace {

using content::ContentDocument;
using content::ContentNode;

game::SkyMaterial ReadSky(const ContentNode& node) {
    game::SkyMaterial sky;
    sky.zenithColor = node.Vec3Or("zenith", sky.zenithColor);
    sky.horizonColor = node.Vec3Or("horizon", sky.horizonColor);
    sky.fogColor = node.Vec3Or("fog", sky.fogColor);
    return sky;
}

// [x0, z0, x1, z1] on the chunk grid, ends exclusive.
game::ChunkArea ReadChunkArea(const ContentNode& node) {
    const std::vector<int> corners = node.IntList();
    if (corners.size() != 4) node.Fail("needs four numbers: x0, z0, x1, z1");
    const game::ChunkArea area{corners[0], corners[1], corners[2], corners[3]};
    if (area.x0 < 0 || area.z0 < 0 || area.Empty()) node.Fail("needs 0 <= x0 < x1 and 0 <= z0 < z1");
    return area;
}

// The generated districts of a city, keyed by level number.
struct District {
    int totalVoxels = 0;
    game::ChunkArea area;
    glm::vec3 tornadoPosition{0.0f};
    // The middle of the level's area, x and z.
    glm::vec2 areaMiddle{0.0f};
    float lastStepReach = 0.0f;
};

std::vector<District> ReadDistricts(const std::filesystem::path& file, int worldIndex,
                                    std::vector<std::string>& definitions) {
    const ContentNode root = ContentDocument::Load(file)->Root();
    for (const ContentNode& name : root.Elements("voxelDefinitions")) definitions.push_back(name.String());
    std::vector<District> districts;
    for (const ContentNode& level : root.Elements("levels")) {
        const int number = level.Int("level");
        if (number != static_cast<int>(districts.size())) {
            level.Field("level").Fail(fmt::format("levels must be numbered 0, 1, 2... in order; expected {}",
                                                  districts.size()));
        }
        if (level.Int("worldIndex") != worldIndex) {
            level.Field("worldIndex").Fail(fmt::format("this city is world {} in game.json", worldIndex));
        }
        District district;
        district.totalVoxels = level.IntAtLeast("totalVoxels", 1);
        if (auto area = level.OptionalField("chunkArea")) district.area = ReadChunkArea(*area);
        district.tornadoPosition = level.Vec3("tornadoPosition");
        const std::vector<int> area = level.Field("chunkArea").IntList();
        if (area.size() != 4 || area[2] <= area[0] || area[3] <= area[1]) {
            level.Field("chunkArea").Fail("an area is four chunk numbers: x0, z0, x1, z1 with x1 > x0 and z1 > z0");
        }
        constexpr float kChunkSize = 16.0f;
        district.areaMiddle = glm::vec2(static_cast<float>(area[0] + area[2]), static_cast<float>(area[1] + area[3])) *
                              (kChunkSize * 0.5f);
        district.lastStepReach = level.FloatOr("lastStepReach", 0.0f);
        districts.push_back(district);
    }
    if (districts.empty()) root.Field("levels").Fail("a city needs at least one level");
    return districts;
}

game::LevelBasedInPlaceObjs ReadPlacedObjects(const ContentNode& node, int worldIndex, int totalLevels) {
    game::LevelBasedInPlaceObjs placed;
    placed.worldIndex = worldIndex;
    placed.levelIndex = node.Int("level");
    if (placed.levelIndex < 0 || placed.levelIndex >= totalLevels) {
        node.Field("level").Fail(fmt::format("the world has levels 0 to {}", totalLevels - 1));
    }
    placed.holderPosition = node.Vec3Or("holderPosition", glm::vec3(0.0f));
    placed.holderRotation = node.Vec3Or("holderRotation", glm::vec3(0.0f));
    for (const ContentNode& groupNode : node.Elements("groups")) {
        game::InPlaceObject group;
        for (const ContentNode& name : groupNode.Elements("objects")) {
            std::optional<engine::Prefab> prefab = FindProp(name.String());
            if (!prefab) name.Fail(fmt::format("there is no prop named \"{}\"", name.String()));
            group.objs.push_back(std::move(*prefab));
        }
        if (group.objs.empty()) groupNode.Field("objects").Fail("a group needs at least one object");
        group.isGrid = groupNode.BoolOr("grid", false);
        if (group.isGrid) {
            group.positions.push_back(groupNode.Vec3("corner"));
            group.gridXSize = groupNode.IntAtLeast("rows", 1);
            group.gridZSize = groupNode.IntAtLeast("cells", 1);
            group.gridSpacing = groupNode.FloatIn("spacing", 0.1f, 100.0f);
            group.randomSeed = groupNode.BoolOr("randomSeed", false);
        } else {
            for (const ContentNode& position : groupNode.Elements("positions")) group.positions.push_back(position.Vec3());
            if (auto rotations = groupNode.OptionalField("rotations")) {
                for (const ContentNode& rotation : rotations->Elements()) group.rotation.push_back(rotation.Vec3());
                if (group.rotation.size() != group.positions.size()) {
                    rotations->Fail("needs one rotation per position");
                }
            } else {
                group.rotation.assign(group.positions.size(), glm::vec3(0.0f));
            }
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
    result.levels.minVisibleChunkDistance = settings.IntAtLeast("minVisibleChunkDistance", 1);
    result.levels.maxVisibleChunkDistance = settings.IntAtLeast("maxVisibleChunkDistance", 1);
    if (result.levels.maxVisibleChunkDistance < result.levels.minVisibleChunkDistance) {
        settings.Field("maxVisibleChunkDistance").Fail("must not be below minVisibleChunkDistance");
    }
    result.levels.minFogDistance = settings.FloatIn("minFogDistance", 0.0f, 100000.0f);
    result.levels.maxFogDistance = settings.FloatIn("maxFogDistance", result.levels.minFogDistance, 100000.0f);
    result.levels.initialWaitTime = settings.FloatIn("initialWaitTime", 0.0f, 60.0f);
    result.levels.levelTransitionSpeed = settings.FloatIn("levelTransitionSpeed", 0.01f, 100.0f);

    result.camera = ReadCameraContent(root.Field("camera"));

    const std::vector<ContentNode> worlds = root.Elements("worlds");
    if (worlds.empty()) root.Field("worlds").Fail("the game needs at least one world");
    for (size_t w = 0; w < worlds.size(); ++w) {
        const ContentNode& node = worlds[w];
        const int worldIndex = static_cast<int>(w);
        game::WorldConfig world;
        world.name = node.String("name");
        const std::string city = node.String("city");
        if (city.empty() || city.find_first_of("/\\.") != std::string::npos) {
            node.Field("city").Fail("a city is a plain file name without folders or dots");
        }
        world.worldData = "worlds/" + city + ".bytes";
        world.worldIcone = node.String("icon");
        world.skyBoxMaterial = ReadSky(node.Field("sky"));

        const std::vector<District> districts =
            ReadDistricts(contentFolder / "worlds" / (city + ".levels.json"), worldIndex, world.currWorldDeff);
        world.totalLevels = static_cast<int>(districts.size());

        for (const ContentNode& orderNode : node.Elements("levelOrders")) {
            game::LevelOrderConfig order;
            order.levelOrderIndex = orderNode.Int("levelOrderIndex");
            order.levelOrderList = orderNode.Field("levels").IntList();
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
        if (static_cast<int>(levels.size()) != world.totalLevels) {
            node.Field("levels").Fail(fmt::format("has {} entries; the city has {} levels", levels.size(),
                                                  world.totalLevels));
        }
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
            config.maxCameraYPos = district.tornadoPosition.y + result.camera.heightLimit;
            config.tornadoScale = levelNode.FloatIn("tornadoScale", 0.1f, 10.0f);
            config.canLevelTakeChunks = levelNode.Bool("canLevelTakeChunks");
            config.tornadoLevelToTakeChunks = levelNode.IntAtLeast("tornadoLevelToTakeChunks", 0);
            config.worldTextureRenderer = "Ground_" + city;
            config.levelWorldTextureOffset = levelNode.Vec2("groundTextureOffset");
            result.transitions.push_back(config);
        }
        if (auto placed = node.OptionalField("placedObjects")) {
            for (const ContentNode& entry : placed->Elements()) {
                result.placedObjects.push_back(ReadPlacedObjects(entry, worldIndex, world.totalLevels));
            }
        }
        result.worlds.push_back(std::move(world));
    }
    std::vector<int> levelsPerWorld;
    for (const game::WorldConfig& world : result.worlds) levelsPerWorld.push_back(world.totalLevels);
    result.tornado = ReadTornadoContent(root.Field("tornado"), levelsPerWorld);
    result.upgrades = ReadUpgradeContent(root.Field("upgrades"), levelsPerWorld);
    result.useAdUpgrades = root.Field("upgrades").BoolOr("useAdUpgrades", false);
    result.hud = ContentDocument::Load(contentFolder / "hud.json");
    CheckHudLayout(result.hud->Root());
    return result;
}

std::filesystem::path FindContentFolder(const std::filesystem::path& executable) {
    std::error_code ignored;
    const std::filesystem::path besideExecutable = executable.parent_path() / "content";
    if (std::filesystem::exists(besideExecutable / "game.json", ignored)) return besideExecutable;
    const std::filesystem::path installed = executable.parent_path() / ".." / "share" / "vortex-city" / "content";
    if (std::filesystem::exists(installed / "game.json", ignored)) return installed;
#ifdef VC_BUILD_CONTENT_DIR
    return VC_BUILD_CONTENT_DIR;
#else
    return besideExecutable;
#endif
}

}  // namespace vc::scenes
