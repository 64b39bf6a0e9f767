#pragma once
#include <vector>

#include "game/economy/LevelBasedUpgradeConfig.h"

namespace vc::content {
class ContentNode;
}

namespace vc::scenes {

// Reads the "upgrades" section of game.json: defaults and one ladder per (world, level), each
// naming the fields it changes. Every level of every world needs a ladder. Throws
// content::ContentError.
std::vector<game::LevelBasedUpgradeConfig> ReadUpgradeContent(const content::ContentNode& node,
                                                              const std::vector<int>& levelsPerWorld);

}  // namespace vc::scenes
