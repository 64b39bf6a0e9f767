#pragma once
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "balance/ChartScene.h"
#include "balance/LevelRun.h"

namespace vc::balance {

// A plot's area and the values at its right and top edges; time and values start at 0.
struct Plot {
    Box area;
    double xEnd = 1.0;
    double yEnd = 1.0;
    glm::vec2 At(double t, double value) const {
        return {area.x + static_cast<float>(t / xEnd) * area.width,
                area.Bottom() - static_cast<float>(value / yEnd) * area.height};
    }
};

// Which value of the samples a series follows, e.g. &TimelineSample::money.
using SampleValue = std::optional<double> TimelineSample::*;

// A run's series as lines in the plot, broken where samples lack the value, cut at the end of
// the time axis and wherever the value leaves the top of the plot (negative values sit on 0).
std::vector<std::vector<glm::vec2>> SeriesLines(const std::vector<TimelineSample>& timeline, const Plot& plot,
                                                SampleValue value);

// The value of the last sample at or before `t` (the first sample for an earlier `t`): for a
// purchase, the money held when it was bought, at the top of the drop it makes.
std::optional<double> ValueAt(const std::vector<TimelineSample>& timeline, double t, SampleValue value);

}  // namespace vc::balance
