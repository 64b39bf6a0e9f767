/*
 * Checks the frame time figures against small runs whose results can be worked out by hand.
 * Percentiles fall between two sorted times in proportion to the rank, share * (count - 1).
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/FrameTimes.h"

namespace vc::app {
namespace {

TEST(FrameTimes, SummariesOfTellingRuns) {
    struct Case {
        const char* name;
        std::vector<double> times;
        FrameTimeSummary expected;
    };
    std::vector<double> spike(100, 1.0);
    spike[37] = 9.0;
    std::vector<double> late(200, 0.5);
    // For 200 times the rank is 0.99 * 199 = 197.01, a hundredth of the way from 0.5 to 4.0, so
    // p99 is 0.535.
    late[198] = 4.0;
    late[199] = 6.0;
    const Case cases[] = {
        {"no frames", {}, {0.0, 0.0, 0.0}},
        {"one frame", {2.5}, {2.5, 2.5, 2.5}},
        {"all equal", std::vector<double>(500, 0.25), {0.25, 0.25, 0.25}},
        // The 100th of 100 lies past the 99th percentile's rank (98.01): p99 moves by a hundredth.
        {"a single spike", spike, {1.0, 1.08, 9.0}},
        {"two spikes at the end", late, {0.5, 0.5 + 3.5 * 0.01, 6.0}},
        {"an even count", {4.0, 1.0, 3.0, 2.0}, {2.5, 3.97, 4.0}},
    };
    for (const Case& c : cases) {
        const FrameTimeSummary got = SummarizeFrameTimes(c.times);
        EXPECT_NEAR(got.median, c.expected.median, 1e-9) << c.name;
        EXPECT_NEAR(got.p99, c.expected.p99, 1e-9) << c.name;
        EXPECT_NEAR(got.worst, c.expected.worst, 1e-9) << c.name;
    }
}

TEST(FrameTimes, PercentilesAtTheEndsAreTheLeastAndTheMost) {
    // Unsorted, so taking the first or last element would fail.
    const std::vector<double> times = {5.0, 3.0, 8.0, 1.0};
    EXPECT_DOUBLE_EQ(FramePercentile(times, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(FramePercentile(times, 1.0), 8.0);
    EXPECT_DOUBLE_EQ(FramePercentile(times, 2.0), 8.0) << "a share past the end is the end";
}

TEST(FrameTimes, TheHeaviestStretchFindsTheWorstRunOfFrames) {
    std::vector<double> times(300, 1.0);
    // Frames that pass one by one but stutter together, beside a lone spike that does not.
    for (std::size_t i = 100; i < 160; ++i) times[i] = 3.0;
    // A window of 60 around the spike averages (59 + 50) / 60, about 1.82, less than the 3.0 of
    // the slow stretch; with a window of one the spike wins.
    times[250] = 50.0;
    EXPECT_DOUBLE_EQ(HeaviestStretch(times, 60), 3.0);
    EXPECT_DOUBLE_EQ(HeaviestStretch(times, 1), 50.0);
    EXPECT_DOUBLE_EQ(HeaviestStretch({2.0, 4.0}, 60), 3.0) << "fewer frames than the window: all of them";
    EXPECT_DOUBLE_EQ(HeaviestStretch({}, 60), 0.0);
}

}  // namespace
}  // namespace vc::app
