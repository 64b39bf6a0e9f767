#pragma once
#include <string>
#include <vector>

#include "balance/ChartScene.h"
#include "balance/RunGroups.h"

namespace vc::balance {

struct ChartHeading {
    std::string title;
    std::string subtitle;
};

// The whole picture: the heading, a legend, then a section per world with its durations panel
// on the left and a panel of curves per level on the right (up to four in a row).
ChartScene LayoutChart(const std::vector<WorldRuns>& worlds, const std::vector<std::string>& policies,
                       const ChartHeading& heading, const TextMeasure& measure);

}  // namespace vc::balance
