#pragma once
#include <string>
#include <vector>

#include "game/movers/MoverTypes.h"

namespace vc::content {
class ContentNode;
}

namespace vc::scenes {

// The spawner's tuning.
struct SpawnerSettings {
    int objPerType = 3;
    int maxObjPerType = 50;
    float spawnObjDelay = 1.0f;
    int initSpawnCount = 10;
    float rushTime = 60.0f;
    float rushTimerMultiplier = 1.0f;
    float rushSpeedMultiplier = 1.0f;
};

// One kind of mover a world's levels release.
struct MoverTemplate {
    // The model it looks like.
    std::string model;
    game::OjectType objType = game::OjectType::Human_1;
    game::RouteType routeType = game::RouteType::CreatureRoute;
    int layer = 14;
    float minScale = 1.0f;
    float maxScale = 1.0f;
    // Units per second.
    float speed = 1.0f;
    int achievementId = -1;
    bool doRandomColor = false;
};

// One kind of creature that wanders in a world's parks.
struct CreatureTemplate {
    std::string model;
    float moveSpeed = 1.0f;
    float moveRadius = 1.0f;
    int achievementId = -1;
};

// What moves in one world: the same kinds in each of its levels.
struct WorldMovers {
    std::vector<MoverTemplate> movers;
    std::vector<CreatureTemplate> creatures;
};

struct MoverContent {
    SpawnerSettings spawner;
    // One entry per world, in world order.
    std::vector<WorldMovers> worlds;
};

// Reads the root of "movers.json": the spawner's settings and, for each of `worldCount` worlds,
// the movers and creatures of its levels. Every model must be one of `modelNames`. Throws
// content::ContentError naming the file, the JSON pointer and what is wrong.
MoverContent ReadMoverContent(const content::ContentNode& root, int worldCount,
                              const std::vector<std::string>& modelNames);

}  // namespace vc::scenes
