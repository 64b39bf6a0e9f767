/*
 * Turns the upgrades section into a list of ladders, one for each level of each world. Values are
 * layered: an entry's own field wins, then the "defaults" node, then the initial values of
 * LevelBasedUpgradeConfig. Range and duplicate checks run while the entries are read, and the
 * search for missing levels runs only once all of them are known. The checks rely on Fail
 * throwing, as the code after them uses the values without a second look.
 */
#include "scenes/UpgradeContent.h"

#include <fmt/format.h>
#include <set>
#include <utility>

#include "platform/content/ContentReader.h"

namespace vc::scenes {
namespace {

using content::ContentNode;

constexpr float kLargestPrice = 1.0e12f;

// A missing field returns `fallback` as it is; only a written value is checked. 0 and 100 are
// accepted, 101 fails.
int StepsOr(const ContentNode& node, std::string_view name, int fallback) {
    if (!node.Has(name)) return fallback;
    const int steps = node.IntAtLeast(name, 0);
    if (steps > 100) node.Field(name).Fail("a ladder has at most 100 steps");
    return steps;
}

// Works on its own copy of `ladder`, so the defaults passed in stay unchanged for the next entry.
// If they hold a maxRadius of 50, an entry without that field gets 50 and one that writes 80 gets
// 80.
game::LevelBasedUpgradeConfig ReadLadder(const ContentNode& node, game::LevelBasedUpgradeConfig ladder) {
    ladder.increaseMultiplier = node.FloatInOr("increaseMultiplier", ladder.increaseMultiplier, 0.0f, 10.0f);
    ladder.camYPosMultiplier = node.FloatInOr("camYPosMultiplier", ladder.camYPosMultiplier, 0.0f, 100.0f);
    ladder.maxRadius = node.FloatInOr("maxRadius", ladder.maxRadius, 0.0f, 10000.0f);
    ladder.radiusBasePrice = node.FloatInOr("radiusBasePrice", ladder.radiusBasePrice, 0.0f, kLargestPrice);
    ladder.radiusPriceMultiplier =
        node.FloatInOr("radiusPriceMultiplier", ladder.radiusPriceMultiplier, 0.0f, kLargestPrice);
    ladder.maxRadiusUpgradesCount = StepsOr(node, "maxRadiusUpgradesCount", ladder.maxRadiusUpgradesCount);
    ladder.speedBasePrice = node.FloatInOr("speedBasePrice", ladder.speedBasePrice, 0.0f, kLargestPrice);
    ladder.speedPriceMultiplier =
        node.FloatInOr("speedPriceMultiplier", ladder.speedPriceMultiplier, 0.0f, kLargestPrice);
    ladder.maxSpeedUpgradesCount = StepsOr(node, "maxSpeedUpgradesCount", ladder.maxSpeedUpgradesCount);
    ladder.incomBasePrice = node.FloatInOr("incomBasePrice", ladder.incomBasePrice, 0.0f, kLargestPrice);
    ladder.incomPriceMultiplier =
        node.FloatInOr("incomPriceMultiplier", ladder.incomPriceMultiplier, 0.0f, kLargestPrice);
    ladder.maxIncomeUpgradesCount = StepsOr(node, "maxIncomeUpgradesCount", ladder.maxIncomeUpgradesCount);
    return ladder;
}

}  // namespace

std::vector<game::LevelBasedUpgradeConfig> ReadUpgradeContent(const ContentNode& node,
                                                              const std::vector<int>& levelsPerWorld) {
    const game::LevelBasedUpgradeConfig defaults = ReadLadder(node.Field("defaults"), {});
    std::vector<game::LevelBasedUpgradeConfig> ladders;
    std::set<std::pair<int, int>> seen;
    for (const ContentNode& entry : node.Elements("levels")) {
        game::LevelBasedUpgradeConfig ladder = ReadLadder(entry, defaults);
        const int world = entry.Int("worldIndex");
        const int level = entry.Int("gameLevel");
        if (world < 0 || world >= static_cast<int>(levelsPerWorld.size())) {
            entry.Field("worldIndex").Fail(fmt::format("the game has worlds 0 to {}", levelsPerWorld.size() - 1));
        }
        // Indexing is valid only after the world check above. The limit differs by world: with
        // levelsPerWorld {3, 5}, level 3 fails in world 0 but passes in world 1.
        const int levels = levelsPerWorld[static_cast<std::size_t>(world)];
        if (level < 0 || level >= levels) {
            entry.Field("gameLevel").Fail(fmt::format("world {} has levels 0 to {}", world, levels - 1));
        }
        if (!seen.insert({world, level}).second) {
            entry.Fail(fmt::format("world {} level {} has a ladder already", world, level));
        }
        ladder.worldIndex = world;
        ladder.gameLevel = level;
        // The result follows the order of the file, not of worlds and levels, so look ladders up
        // by worldIndex and gameLevel rather than by position.
        ladders.push_back(ladder);
    }
    // `seen` holds only valid pairs, each once, so passing this search means exactly one ladder
    // per level: 8 of them for {3, 5}. A world with no levels needs none.
    for (std::size_t world = 0; world < levelsPerWorld.size(); ++world) {
        for (int level = 0; level < levelsPerWorld[world]; ++level) {
            if (!seen.contains({static_cast<int>(world), level})) {
                node.Field("levels").Fail(fmt::format("world {} level {} has no upgrade ladder", world, level));
            }
        }
    }
    return ladders;
}

}  // namespace vc::scenes
