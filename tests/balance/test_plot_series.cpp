/*
 * Checks how samples over time become lines in pixels and how a single value is read from them at
 * a given time. Money builds samples one second apart, SeriesLines is run on them against the
 * fixed plot, and ValueAt reads them without any plot. Both functions take a pointer to the
 * sample's member, so one piece of code serves each series.
 */
#include <gtest/gtest.h>

#include <vector>

#include "balance/PlotSeries.h"

namespace vc::balance {
namespace {

// A plot of 100 x 100 pixels for 10 s and a value of 10: one unit is ten pixels.
const Plot kPlot{{0.0f, 0.0f, 100.0f, 100.0f}, 10.0, 10.0};

// The index is the time in seconds, so a std::nullopt leaves a sample that has its time but no
// money.
std::vector<TimelineSample> Money(const std::vector<std::optional<double>>& values) {
    std::vector<TimelineSample> samples;
    for (std::size_t t = 0; t < values.size(); ++t) {
        TimelineSample sample;
        sample.t = static_cast<double>(t);
        sample.money = values[t];
        samples.push_back(sample);
    }
    return samples;
}

using Lines = std::vector<std::vector<glm::vec2>>;

TEST(PlotSeries, LinesBreakAtMissingValuesAndAtTheTopAndEndWithTheAxis) {
    struct Case {
        const char* what;
        std::vector<std::optional<double>> values;
        Lines lines;
    };
    // On this plot x is 10 * t and y is 100 - 10 * value. From 8 to 12 the line meets the top of
    // 10 half way, at x = 5; from 16 back to 8 it does so after three quarters, at 27.5. A value
    // of exactly 10 is still drawn, and a lone sample before a gap stays as a line of one point.
    const std::vector<Case> cases = {
        {"a plain rise", {0.0, 5.0, 10.0}, {{{0, 100}, {10, 50}, {20, 0}}}},
        {"a missing sample splits the line", {1.0, std::nullopt, 3.0, 4.0}, {{{0, 90}}, {{20, 70}, {30, 60}}}},
        {"leaving the top and coming back", {8.0, 12.0, 16.0, 8.0}, {{{0, 20}, {5, 0}}, {{27.5, 0}, {30, 20}}}},
        {"negative values sit on the axis", {-3.0, 2.0}, {{{0, 100}, {10, 80}}}},
        // Samples past 10 s: the line ends at the axis's end, between the samples around it.
        {"cut at the end of the axis",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 2.0, 4.0, 6.0},
         {{{0, 100},
           {10, 100},
           {20, 100},
           {30, 100},
           {40, 100},
           {50, 100},
           {60, 100},
           {70, 100},
           {80, 100},
           {90, 80},
           {100, 60}}}},
    };
    for (const Case& c : cases) {
        const Lines lines = SeriesLines(Money(c.values), kPlot, &TimelineSample::money);
        // Sizes are asserted before the loops index both lists side by side.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].size(), c.lines[i].size()) << c.what << ", line " << i;
            for (std::size_t j = 0; j < lines[i].size(); ++j) {
                EXPECT_NEAR(lines[i][j].x, c.lines[i][j].x, 1e-3) << c.what;
                EXPECT_NEAR(lines[i][j].y, c.lines[i][j].y, 1e-3) << c.what;
            }
        }
    }
    // A series the samples never give draws nothing.
    EXPECT_TRUE(SeriesLines(Money({1.0, 2.0}), kPlot, &TimelineSample::voxelsTaken).empty());
}

TEST(PlotSeries, ValueAtIsTheLastSampleAtOrBeforeTheTime) {
    // Values are held, not blended: at 2.9 s the answer is 7, where a straight line towards the 1
    // at 3 s would give 1.6. After the last sample its value goes on.
    const std::vector<TimelineSample> samples = Money({4.0, std::nullopt, 7.0, 1.0});
    EXPECT_EQ(ValueAt(samples, 0.0, &TimelineSample::money), 4.0);
    EXPECT_EQ(ValueAt(samples, 1.5, &TimelineSample::money), 4.0);  // the sample at 1 s has no money
    EXPECT_EQ(ValueAt(samples, 2.9, &TimelineSample::money), 7.0);
    EXPECT_EQ(ValueAt(samples, 30.0, &TimelineSample::money), 1.0);
    EXPECT_EQ(ValueAt(Money({std::nullopt, 5.0}), 0.2, &TimelineSample::money), 5.0);  // before every value: the first
    EXPECT_FALSE(ValueAt(samples, 1.0, &TimelineSample::voxelsTaken).has_value());
}

}  // namespace
}  // namespace vc::balance
