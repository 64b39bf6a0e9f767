#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/content/ContentReader.h"

#include "game/levels/LevelConfigs.h"
#include "game/economy/LevelBasedUpgradeConfig.h"
#include "scenes/CameraContent.h"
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
};

// Everything the game scene is built from: worlds, per-level records and placed objects.
struct GameContent {
    LevelSettings levels;
    CameraContent camera;
    std::vector<game::WorldConfig> worlds;
    std::vector<game::LevelTranstionConfig> transitions;
    std::vector<game::LevelBasedInPlaceObjs> placedObjects;
    TornadoContent tornado;
    std::vector<game::LevelBasedUpgradeConfig> upgrades;
    // Whether unaffordable upgrades are offered for a rewarded advert; off unless content says so.
    bool useAdUpgrades = false;
    // The interface layout ("hud.json"), checked by a trial build when it is read.
    std::shared_ptr<const content::ContentDocument> hud;
};

// Reads "game.json" and "hud.json" of the content folder and, for each world, the generated
// "worlds/<city>.levels.json" beside its world file. Throws content::ContentError naming
// the file and the JSON pointer of anything missing or wrong.
GameContent LoadGameContent(const std::filesystem::path& contentFolder);

// Where content lives: the folder given, else "content" beside the executable, else the
// build tree's content folder.
std::filesystem::path FindContentFolder(const std::filesystem::path& executable);

}  // namespace vc::scenes
