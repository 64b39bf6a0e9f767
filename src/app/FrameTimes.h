#pragma once
#include <cstddef>
#include <vector>

namespace vc::app {

// What a run says of its frames' wall times, in milliseconds.
struct FrameTimeSummary {
    double median = 0.0;
    double p99 = 0.0;
    double worst = 0.0;
};

// The value below which `share` (0 to 1) of the times lie, interpolated between the two nearest
// ranks, so one frame is its own every percentile and a lone spike moves p99 only as far as its
// rank reaches. 0 without times.
double FramePercentile(std::vector<double> times, double share);

FrameTimeSummary SummarizeFrameTimes(const std::vector<double>& times);

// The mean of the `window` consecutive times that took longest together (of all of them when
// there are fewer): a second of frames that each pass but together stutter. 0 without times.
double HeaviestStretch(const std::vector<double>& times, std::size_t window);

}  // namespace vc::app
