#pragma once
#include <string>
#include <vector>

#include "balance/RunGroups.h"
#include "balance/SceneBuilder.h"

namespace vc::balance {

// One world's level durations as horizontal bars: a group of rows per level, one row per run,
// coloured by policy; a level that did not finish is a hatched bar as long as the run lasted,
// labelled "not finished after N s".
float DurationPanelMinWidth(const WorldRuns& world, const SceneBuilder& builder);
float DurationPanelHeight(const WorldRuns& world, const SceneBuilder& builder);
void PlaceDurationPanel(const WorldRuns& world, const std::vector<std::string>& policies, Box panel,
                        SceneBuilder& builder);

// The label at the end of a run's bar; a finished run beside a finished human run also says how
// much sooner (or later) it finished, e.g. "96 s, 18% sooner".
std::string DurationLabel(const LevelRun& run, const LevelRun* human = nullptr);
// The level's first finished human run; null when there is none.
const LevelRun* FinishedHumanRun(const LevelRuns& level);
// The key of a run's bar: "world/level/policy/n", n counting the level's runs of that policy.
std::string BarKey(const LevelRun& run, int nth);

}  // namespace vc::balance
