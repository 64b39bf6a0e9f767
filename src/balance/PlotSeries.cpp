/*
 * Turns a run's timeline samples into lines in plot coordinates, and looks up single values in the
 * same samples. SeriesLines has Pieces split the series at gaps and cut it at the end of the time
 * axis, then cuts each piece at the top of the plot. All cutting is done in seconds and values;
 * points go through Plot::At only as they join a line. Both walks stop at the first usable sample
 * past their limit, so samples must be in time order.
 */
#include "balance/PlotSeries.h"

#include <algorithm>

#include <glm/vec2.hpp>

namespace vc::balance {
namespace {

// Points in time and value, broken where a sample lacks the value, up to the end of the axis.
std::vector<std::vector<glm::dvec2>> Pieces(const std::vector<TimelineSample>& timeline, double xEnd,
                                            SampleValue value) {
    // One empty piece to start with keeps back() valid; several gaps in a row open only one new
    // piece.
    std::vector<std::vector<glm::dvec2>> pieces(1);
    const TimelineSample* previous = nullptr;
    for (const TimelineSample& sample : timeline) {
        const std::optional<double> v = sample.*value;
        if (!v) {
            if (!pieces.back().empty()) pieces.emplace_back();
            previous = nullptr;
            continue;
        }
        if (sample.t > xEnd) {
            // The last segment is interpolated to end on the axis: with xEnd 100, samples (90, 10)
            // and (110, 30) give f = 0.5 and the point (100, 20). A previous sample already at
            // xEnd needs no second point there.
            if (previous != nullptr && previous->t < xEnd) {
                const double before = std::max(0.0, *(previous->*value));
                const double f = (xEnd - previous->t) / (sample.t - previous->t);
                pieces.back().push_back({xEnd, before + (std::max(0.0, *v) - before) * f});
            }
            break;
        }
        pieces.back().push_back({sample.t, std::max(0.0, *v)});
        previous = &sample;
    }
    return pieces;
}

}  // namespace

std::vector<std::vector<glm::vec2>> SeriesLines(const std::vector<TimelineSample>& timeline, const Plot& plot,
                                                SampleValue value) {
    const double top = plot.yEnd;
    // Called only for points on different sides of the top, so b.y - a.y is not zero.
    const auto crossing = [top](glm::dvec2 a, glm::dvec2 b) {
        return glm::dvec2(a.x + (b.x - a.x) * (top - a.y) / (b.y - a.y), top);
    };
    const auto at = [&plot](glm::dvec2 p) { return plot.At(p.x, p.y); };
    std::vector<std::vector<glm::vec2>> lines;
    for (const std::vector<glm::dvec2>& piece : Pieces(timeline, plot.xEnd, value)) {
        std::vector<glm::vec2> line;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const glm::dvec2 p = piece[i];
            const bool inside = p.y <= top;
            // Where the series crosses the top, the line ends (going out) or starts again (coming back).
            if (i > 0 && inside != (piece[i - 1].y <= top)) {
                line.push_back(at(crossing(piece[i - 1], p)));
                if (!inside) {
                    lines.push_back(std::move(line));
                    line.clear();
                }
            }
            if (inside) line.push_back(at(p));
        }
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// Samples lacking the value are passed over, so the result is empty only when no sample has it.
std::optional<double> ValueAt(const std::vector<TimelineSample>& timeline, double t, SampleValue value) {
    std::optional<double> found;
    for (const TimelineSample& sample : timeline) {
        const std::optional<double> v = sample.*value;
        if (!v) continue;
        if (sample.t > t && found) break;
        found = v;
        if (sample.t > t) break;
    }
    return found;
}

}  // namespace vc::balance
