#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "balance/LevelRun.h"

namespace vc::test {

// A run with a sample every second (money rising and dropping at each purchase, voxels rising)
// and a purchase of each type in turn every `buyEvery` seconds; none when `buyEvery` is 0.
inline balance::LevelRun MakeRun(int world, int level, const std::string& policy, double seconds, bool finished,
                                 double buyEvery = 0.0, double totalVoxels = 5000.0) {
    balance::LevelRun run;
    run.source = "made.json";
    run.world = world;
    run.worldName = "World " + std::to_string(world);
    run.level = level;
    run.levelIndex = level;
    run.policy = policy;
    run.finished = finished;
    run.gameSeconds = seconds;
    run.levelTotalVoxels = totalVoxels;
    double money = 0.0;
    int bought = 0;
    for (int t = 0; t <= static_cast<int>(seconds); ++t) {
        money += 50.0 + t;
        if (buyEvery > 0.0 && t > 0 && std::fmod(t, buyEvery) < 1.0) {
            const auto type = static_cast<balance::UpgradeType>(bought++ % 3);
            run.purchases.push_back({t + 0.25, type, bought, money * 0.6});
            money *= 0.4;
        }
        balance::TimelineSample sample;
        sample.t = t;
        sample.money = money;
        sample.voxelsTaken = std::min(totalVoxels, totalVoxels * t / std::max(seconds, 1.0));
        run.timeline.push_back(sample);
    }
    return run;
}

}  // namespace vc::test
