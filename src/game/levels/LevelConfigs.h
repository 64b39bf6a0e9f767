#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Prefab.h"

namespace vc::game {

// One alternative order of a world's levels, chosen by the remote "rv_level_order" value.
struct LevelOrderConfig {
    int levelOrderIndex = 0;
    // Level numbers in play order; at least totalLevels entries.
    std::vector<int> levelOrderList;
};

// The sky of a world: the colours a sky dome and its fog are drawn with.
struct SkyMaterial {
    glm::vec3 zenithColor{0.35f, 0.6f, 0.95f};
    glm::vec3 horizonColor{0.8f, 0.9f, 1.0f};
    glm::vec3 fogColor{0.8f, 0.88f, 0.95f};
};

// One world: one city, its sky, icon and level orders.
struct WorldConfig {
    std::string name;
    int totalLevels = 0;
    std::string worldIcone;
    // The world's initial voxel world file, packaged with the game.
    std::string worldData;
    SkyMaterial skyBoxMaterial;
    // Voxel definitions of the world, by name, in the order the world files list them.
    std::vector<std::string> currWorldDeff;
    std::vector<LevelOrderConfig> LevelOrderConfigs;
};

// A rectangle of the world's chunk grid, in whole chunks: x0 <= x < x1 and z0 <= z < z1.
struct ChunkArea {
    int x0 = 0;
    int z0 = 0;
    int x1 = 0;
    int z1 = 0;

    bool Empty() const { return x1 <= x0 || z1 <= z0; }
    bool Contains(int chunkX, int chunkZ) const { return chunkX >= x0 && chunkX < x1 && chunkZ >= z0 && chunkZ < z1; }
};

// Where a level stands in its world and what completes it.
struct LevelTranstionConfig {
    int level = 0;
    int worldIndex = 0;
    int totalVoxels = 0;
    // The district whose voxels make up totalVoxels; empty when the city does not say.
    ChunkArea district;
    // How far the level's last radius step reaches without taps, from tornadoPosition; 0 when
    // the city does not say (then the whole district is the level).
    float lastStepReach = 0.0f;
    float maxCameraYPos = 0.0f;
    glm::vec3 startCamPos{0.0f};
    bool canLevelTakeChunks = true;
    int tornadoLevelToTakeChunks = 4;
    float tornadoScale = 1.0f;
    glm::vec3 tornadoPosition{0.0f};
    // Name of the level's ground texture surface.
    std::string worldTextureRenderer;
    glm::vec2 levelWorldTextureOffset{0.0f};
};

// One group of placed objects.
struct InPlaceObject {
    std::vector<engine::Prefab> objs;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> rotation;
    bool isGrid = false;
    int gridXSize = 0;
    int gridZSize = 0;
    float gridSpacing = 1.0f;
    bool randomSeed = false;
};

// The placed objects of one level.
struct LevelBasedInPlaceObjs {
    int worldIndex = 0;
    int levelIndex = 0;
    glm::vec3 holderPosition{0.0f};
    glm::vec3 holderRotation{0.0f};
    std::vector<InPlaceObject> inPlaceObjects;
};

}  // namespace vc::game
