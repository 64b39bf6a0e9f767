#pragma once
#include <string>
#include <vector>

#include "balance/RunGroups.h"
#include "balance/SceneBuilder.h"

namespace vc::balance {

// One level over game time: money on top, the purchases in three lanes (one per upgrade type)
// below it and the rewards' time in effect in a fourth (an earnings boost drawn strongest),
// voxels taken at the bottom; a line per run in its policy's colour and a mark per
// purchase on the money line. The time axis ends with the longest finished run, so that an
// idle run of twenty minutes does not squeeze the others into a corner; longer runs are cut
// there and the panel says so.
inline constexpr float kCurvePanelWidth = 300.0f;
float CurvePanelHeight(const SceneBuilder& builder);
void PlaceCurvePanel(const LevelRuns& level, int world, const std::vector<std::string>& policies, Box panel,
                     SceneBuilder& builder);

// Where the time axis of a level's panel ends, before rounding up to a tick.
double CurveTimeSpan(const LevelRuns& level);

}  // namespace vc::balance
