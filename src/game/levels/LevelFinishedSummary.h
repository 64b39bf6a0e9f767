#pragma once
#include <string>

namespace vc::game {

// What the panel of a finished level tells the player, raised with the finished level.
struct LevelFinishedSummary {
    std::string worldName;
    // The level's place in the world's order, from 1, and the world's number of levels.
    int levelPosition = 1;
    int levelCount = 1;
    // Earned in the level since the game was started (voxels and taps).
    float moneyEarned = 0.0f;
    int voxelsTaken = 0;
    // The last level of the world: the finished panel follows instead of the next level, with
    // the world's time and money.
    bool worldFinished = false;
    float worldSeconds = 0.0f;
    float worldMoneyEarned = 0.0f;
};

}  // namespace vc::game
