/*
 * Reduces a list of frame times to a few figures: interpolated percentiles, the worst time and the
 * slowest run of neighbours. The functions keep no state and leave the caller's list in its order.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace vc::app {

// Takes a copy because the partial sort reorders it.
double FramePercentile(std::vector<double> times, double share) {
    if (times.empty()) return 0.0;
    // Four times and a share of 0.5 give rank 1.5, halfway between the sorted times 1 and 2.
    const double rank = std::clamp(share, 0.0, 1.0) * static_cast<double>(times.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, times.size() - 1);
    // Only the two ranks around the one asked for need their place: no full sort.
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(below), times.end());
    const double low = times[below];
    // Everything after the lower rank is now at least as large, so the smallest there is the next
    // rank.
    const double high =
        above == below ? low : *std::min_element(times.begin() + static_cast<std::ptrdiff_t>(above), times.end());
    return low + (high - low) * (rank - static_cast<double>(below));
}

FrameTimeSummary SummarizeFrameTimes(const std::vector<double>& times) {
    FrameTimeSummary summary;
    if (times.empty()) return summary;
    summary.median = FramePercentile(times, 0.5);
    summary.p99 = FramePercentile(times, 0.99);
    summary.worst = *std::max_element(times.begin(), times.end());
    return summary;
}

double HeaviestStretch(const std::vector<double>& times, std::size_t window) {
    if (times.empty() || window == 0) return 0.0;
    const std::size_t length = std::min(window, times.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < length; ++i) sum += times[i];
    double heaviest = sum;
    for (std::size_t i = length; i < times.size(); ++i) {
        // Slides the window by one: 10, 30, 20 with a window of 2 sums to 40, then 50, giving 25.
        sum += times[i] - times[i - length];
        heaviest = std::max(heaviest, sum);
    }
    return heaviest / static_cast<double>(length);
}

}  // namespace vc::app
