/*
 * Sorts a flat list of runs into worlds, levels and rows for the chart. GroupRuns takes the policy
 * order from PolicyOrder, places a copy of each run under its world and level, creating those when
 * first met, and sorts only after all runs are placed. The searches are linear.
 */
#include "balance/RunGroups.h"

#include <algorithm>
#include <array>

namespace vc::balance {
namespace {

constexpr std::array<const char*, 4> kKnownPolicies = {"human", "idle", "tapper", "offers"};

// A policy's place in the order; one not listed would rank after all others.
std::size_t RankOf(const std::vector<std::string>& order, const std::string& policy) {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), policy) - order.begin());
}

}  // namespace

std::vector<std::string> PolicyOrder(const std::vector<LevelRun>& runs) {
    std::vector<std::string> order;
    // Walks the known names rather than the runs, so the order of the input does not matter for
    // them: runs of "bot", "tapper" and "human" give human, tapper, bot.
    for (const char* known : kKnownPolicies) {
        if (std::any_of(runs.begin(), runs.end(), [known](const LevelRun& run) { return run.policy == known; })) {
            order.emplace_back(known);
        }
    }
    for (const LevelRun& run : runs) {
        if (std::find(order.begin(), order.end(), run.policy) == order.end()) order.push_back(run.policy);
    }
    return order;
}

std::vector<WorldRuns> GroupRuns(const std::vector<LevelRun>& runs) {
    const std::vector<std::string> order = PolicyOrder(runs);
    std::vector<WorldRuns> worlds;
    for (const LevelRun& run : runs) {
        auto world =
            std::find_if(worlds.begin(), worlds.end(), [&](const WorldRuns& w) { return w.world == run.world; });
        if (world == worlds.end()) {
            worlds.push_back(WorldRuns{run.world, run.worldName, {}});
            // push_back may move the vector's storage, so the iterator is taken afresh. The
            // world's name is that of its first run.
            world = worlds.end() - 1;
        }
        auto level = std::find_if(world->levels.begin(), world->levels.end(),
                                  [&](const LevelRuns& l) { return l.level == run.level; });
        if (level == world->levels.end()) {
            world->levels.push_back(LevelRuns{run.level, run.levelIndex, {}});
            level = world->levels.end() - 1;
        }
        level->runs.push_back(run);
    }
    std::sort(worlds.begin(), worlds.end(), [](const WorldRuns& a, const WorldRuns& b) { return a.world < b.world; });
    for (WorldRuns& world : worlds) {
        std::sort(world.levels.begin(), world.levels.end(), [](const LevelRuns& a, const LevelRuns& b) {
            // Levels sharing a levelIndex fall back on their level number, which is unique within
            // a world, so the order is fully determined.
            return a.levelIndex != b.levelIndex ? a.levelIndex < b.levelIndex : a.level < b.level;
        });
        for (LevelRuns& level : world.levels) {
            // The sort must be stable to keep repeated runs of one policy in reading order.
            std::stable_sort(level.runs.begin(), level.runs.end(), [&](const LevelRun& a, const LevelRun& b) {
                return RankOf(order, a.policy) < RankOf(order, b.policy);
            });
        }
    }
    return worlds;
}

}  // namespace vc::balance
