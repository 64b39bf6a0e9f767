#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/content/ContentReader.h"

#include "game/economy/LevelBasedUpgradeConfig.h"
#include "game/levels/LevelConfigs.h"
#include "game/movers/MoverTypes.h"
#include "scenes/CameraContent.h"
#include "scenes/MissionContent.h"
#include "scenes/ModelLibrary.h"
#include "scenes/MoverContent.h"
#include "scenes/PropLibrary.h"
#include "scenes/RewardContent.h"
#include "scenes/TornadoContent.h"

namespace vc::scenes {

// The level manager's tuning from content.
struct LevelSettings {
    float endGamePercentage = 0.05f;
    int minVisibleChunkDistance = 5;
    int maxVisibleChunkDistance = 13;
    float minFogDistance = 300.0f;
    float maxFogDistance = 450.0f;
    float initialWaitTime = 1.0f;
    float levelTransitionSpeed = 0.5f;
    // Seconds per frame the voxel world may spend rebuilding meshes beside a taken chunk; the
    // rest catches up over the next frames, so a frame stays smooth.
    float refreshBudgetSeconds = 0.0006f;
};

// How the cities' chunks stand, as the generator writes it into each city's levels.json: the
// height of the chunk grid (corners at 16n + chunkGridOriginY) and the layer chunk objects are
// on. One voxel world serves every city, so all cities agree.
struct ChunkGrid {
    int chunkGridOriginY = 8;
    int chunkLayer = 12;
    friend bool operator==(const ChunkGrid&, const ChunkGrid&) = default;
};

// The player's touch controls.
struct PlayerSettings {
    // How fast a sideways drag orbits the camera: half a screen's swipe turns it about a
    // quarter of the way round.
    float rotationSpeed = 9000.0f;
    // Whether a tap earns one voxel's income.
    bool getMoneyFromTap = true;
};

// The coin that rises from the tornado with one voxel's income on it.
struct CoinSettings {
    glm::vec4 color{1.0f, 0.86f, 0.2f, 1.0f};
    float fontSize = 3.0f;
};

// The routes one level's movers follow, as the city generator laid them along its streets,
// pavements, parks and air lanes (the level's "routes" in levels.json), and the spots in its
// parks where creatures stand and wander. Points are in world units.
struct LevelRoutes {
    int worldIndex = 0;
    int level = 0;
    std::vector<game::RoutConfig> routes;
    std::vector<glm::vec3> creatureSpots;
};

// Everything the game scene is built from: worlds, per-level records and placed objects.
struct GameContent {
    LevelSettings levels;
    ChunkGrid grid;
    CameraContent camera;
    PlayerSettings player;
    CoinSettings coin;
    // The props placed objects are made of ("props.json").
    PropLibrary props;
    // The voxel models of the movers ("models/models.json" and its .vox files).
    ModelLibrary models;
    std::vector<game::WorldConfig> worlds;
    std::vector<game::LevelTranstionConfig> transitions;
    std::vector<game::LevelBasedInPlaceObjs> placedObjects;
    // One entry per level of every world, filled from the generated levels.json.
    std::vector<LevelRoutes> levelRoutes;
    // What moves in each world ("movers.json").
    MoverContent movers;
    TornadoContent tornado;
    std::vector<game::LevelBasedUpgradeConfig> upgrades;
    // Whether unaffordable upgrades are offered for a rewarded advert; off unless content says so.
    bool useAdUpgrades = false;
    // Achievements and mission templates ("achievements.json").
    MissionContent missions;
    // The boosts, the offers and the advert pacing ("rewards.json").
    RewardContent rewards;
    // The interface layout ("hud.json"), checked by a trial build when it is read.
    std::shared_ptr<const content::ContentDocument> hud;
};

// Reads "game.json", "props.json", "models/", "movers.json", "achievements.json", "rewards.json" and "hud.json" of
// the content folder and, for each world, the generated "worlds/<city>.levels.json" beside its world
// file, whose size it checks. Throws content::ContentError naming the file, the JSON pointer of
// anything missing or wrong and the range it must keep.
GameContent LoadGameContent(const std::filesystem::path& contentFolder);

// Where content lives for this executable, as the platform decides (engine::AppPaths).
std::filesystem::path FindContentFolder(const std::filesystem::path& executable);

}  // namespace vc::scenes
