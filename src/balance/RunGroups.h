#pragma once
#include <string>
#include <vector>

#include "balance/LevelRun.h"

namespace vc::balance {

// The runs of one level of one world, in policy order (then in the order they were read).
struct LevelRuns {
    int level = 0;
    int levelIndex = 0;
    std::vector<LevelRun> runs;
};

// One world's levels in play order.
struct WorldRuns {
    int world = 0;
    std::string name;
    std::vector<LevelRuns> levels;
};

// The policies met: "human", "idle", "tapper" and "offers" first (those met), then any others in the
// order they were read. Colours and rows follow this order everywhere in the chart.
std::vector<std::string> PolicyOrder(const std::vector<LevelRun>& runs);

// Runs sorted into worlds (by index) and levels (by their place in the world's order).
std::vector<WorldRuns> GroupRuns(const std::vector<LevelRun>& runs);

}  // namespace vc::balance
