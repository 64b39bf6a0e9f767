/*
 * Turns a parsed JSON tree into plain settings, stopping at the first value that is missing, out
 * of range or unknown. ReadMoverContent takes the spawner first and then one entry per world,
 * handing each mover or creature node to its own reader. Those readers share ReadModel for the
 * model name and ReadAchievement for the id. Rules that span several fields or entries, such as
 * unique kinds and route types that fit the kind, are enforced here too, because the structs carry
 * no checks of their own.
 */
#include "scenes/MoverContent.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "platform/content/ContentReader.h"

namespace vc::scenes {
namespace {

using content::ContentNode;

constexpr int kLargestPool = 500;
constexpr float kLongestSeconds = 3600.0f;
constexpr float kLargestFactor = 20.0f;
constexpr float kLargestScale = 10.0f;
constexpr float kFastestMover = 100.0f;
constexpr int kMostAchievementId = 1000;
constexpr std::size_t kMostKindsPerWorld = 16;

// The order is a contract: ReadMover casts a name's position straight to game::OjectType, so
// "Car_1" at index 5 becomes the enum value 5. Reordering the enum or this list alone would
// silently turn one kind into another.
constexpr std::array<std::string_view, game::kOjectTypeCount> kObjectTypeNames{
    "Human_1", "Human_2", "Alien_1", "Alien_2",   "Alien_3",   "Car_1",     "Car_2",     "Truck_1",
    "Bus_1",   "Alien_4", "Tractor", "AirRush_1", "AirRush_2", "AirRush_3", "AirRush_4", "AirRush_5"};
// Positions count here as well: "AirRoute" at index 2 becomes the game::RouteType whose value is
// 2.
constexpr std::array<std::string_view, 3> kRouteTypeNames{"VehicleRoute", "CreatureRoute", "AirRoute"};

template <std::size_t N>
int NameIndex(const ContentNode& node, const std::array<std::string_view, N>& names, std::string_view what) {
    const std::string name = node.String();
    const auto found = std::find(names.begin(), names.end(), name);
    // Fail throws, so past this point `found` refers to a real entry and the subtraction gives a
    // valid index.
    if (found == names.end()) node.Fail(fmt::format("\"{}\" is not a {}", name, what));
    return static_cast<int>(found - names.begin());
}

std::string ReadModel(const ContentNode& node, const std::vector<std::string>& modelNames) {
    std::string model = node.String("model");
    if (std::find(modelNames.begin(), modelNames.end(), model) == modelNames.end()) {
        node.Field("model").Fail(fmt::format("\"{}\" is not a model of the game", model));
    }
    return model;
}

// -1 is both the default and the lowest value accepted, so a file may leave the field out or write
// -1 itself.
int ReadAchievement(const ContentNode& node) { return node.IntInOr("achievement", -1, -1, kMostAchievementId); }

MoverTemplate ReadMover(const ContentNode& node, const std::vector<std::string>& modelNames) {
    MoverTemplate mover;
    mover.model = ReadModel(node, modelNames);
    mover.objType = static_cast<game::OjectType>(NameIndex(node.Field("kind"), kObjectTypeNames, "mover kind"));
    mover.routeType = static_cast<game::RouteType>(NameIndex(node.Field("routeType"), kRouteTypeNames, "route type"));
    // Flying kinds live on air routes and nothing else does: the rush and the rare items release
    // what is on air routes.
    if (game::IsFlyingType(mover.objType) != (mover.routeType == game::RouteType::AirRoute)) {
        node.Field("routeType").Fail("flying kinds, and only they, use air routes");
    }
    mover.layer = node.IntInOr("layer", 14, 0, 31);
    mover.minScale = node.FloatInOr("minScale", 1.0f, 0.1f, kLargestScale);
    // Must be read after minScale, which is both its default and its floor: a file giving only a
    // minScale of 2 gets the fixed range 2 to 2, and a maxScale of 1.5 beside it is refused.
    mover.maxScale = node.FloatInOr("maxScale", mover.minScale, mover.minScale, kLargestScale);
    mover.speed = node.FloatIn("speed", 0.1f, kFastestMover);
    mover.achievementId = ReadAchievement(node);
    mover.doRandomColor = node.BoolOr("doRandomColor", false);
    return mover;
}

CreatureTemplate ReadCreature(const ContentNode& node, const std::vector<std::string>& modelNames) {
    CreatureTemplate creature;
    creature.model = ReadModel(node, modelNames);
    creature.moveSpeed = node.FloatIn("moveSpeed", 0.1f, kFastestMover);
    creature.moveRadius = node.FloatIn("moveRadius", 0.0f, 50.0f);
    creature.achievementId = ReadAchievement(node);
    return creature;
}

SpawnerSettings ReadSpawner(const ContentNode& node) {
    SpawnerSettings settings;
    settings.objPerType = node.IntIn("objPerType", 0, kLargestPool);
    // The floor depends on objPerType, so that has to be read first: 3 allows 3 to 500 here, while
    // 0 still asks for at least 1.
    settings.maxObjPerType = node.IntIn("maxObjPerType", std::max(1, settings.objPerType), kLargestPool);
    settings.spawnObjDelay = node.FloatIn("spawnObjDelay", 0.01f, kLongestSeconds);
    settings.initSpawnCount = node.IntIn("initSpawnCount", 0, kLargestPool);
    settings.rushTime = node.FloatIn("rushTime", 0.0f, kLongestSeconds);
    settings.rushTimerMultiplier = node.FloatIn("rushTimerMultiplier", 0.1f, kLargestFactor);
    settings.rushSpeedMultiplier = node.FloatIn("rushSpeedMultiplier", 0.1f, kLargestFactor);
    return settings;
}

}  // namespace

MoverContent ReadMoverContent(const ContentNode& root, int worldCount, const std::vector<std::string>& modelNames) {
    MoverContent result;
    result.spawner = ReadSpawner(root.Field("spawner"));
    const std::vector<ContentNode> worlds = root.Elements("worlds");
    // Entries belong to worlds by position alone, so a left-out world would shift the later ones
    // onto the wrong movers if the counts were not compared.
    if (static_cast<int>(worlds.size()) != worldCount) {
        root.Field("worlds").Fail(fmt::format("has {} entries; the game has {} worlds", worlds.size(), worldCount));
    }
    for (const ContentNode& worldNode : worlds) {
        WorldMovers world;
        const std::vector<ContentNode> movers = worldNode.Elements("movers");
        if (movers.size() > kMostKindsPerWorld) {
            worldNode.Field("movers").Fail(fmt::format("a world has at most {} kinds", kMostKindsPerWorld));
        }
        std::set<game::OjectType> kinds;
        for (const ContentNode& node : movers) {
            MoverTemplate mover = ReadMover(node, modelNames);
            // insert reports false for a kind already in the set. The set starts empty for each
            // world, so two worlds may use the same kind.
            if (!kinds.insert(mover.objType).second) node.Field("kind").Fail("a kind appears once per world");
            world.movers.push_back(std::move(mover));
        }
        // A world without this field keeps an empty list, and BuildMovers then sets up no park
        // creatures for its levels.
        if (auto creatures = worldNode.OptionalField("creatures")) {
            for (const ContentNode& node : creatures->Elements()) {
                world.creatures.push_back(ReadCreature(node, modelNames));
            }
        }
        result.worlds.push_back(std::move(world));
    }
    return result;
}

}  // namespace vc::scenes
