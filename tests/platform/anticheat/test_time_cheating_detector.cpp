/*
 * Moves the wall clock apart from the monotonic one and checks which changes the detector reports.
 * The detector takes a base when started, measures the offset of the wall clock from it at each
 * interval, and tells backward from forward moves with separate limits. After a report it goes on
 * from the changed clock, so one change is reported once. Play supplies ordinary time between the
 * shifts, and the fixture's clock and log serve the whole test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "platform/anticheat/DetectorFixture.h"
#include "platform/anticheat/TimeCheatingDetector.h"
#include "platform/engine/Log.h"

namespace vc::anticheat {
namespace {

using test::kFrame;
using test::Seconds;

class TimeCheatingDetectorTest : public test::DetectorTest {
protected:
    // Real time passing in uneven frames, the detector ticked once per frame.
    void Play(TimeCheatingDetector& detector, double seconds) {
        // Four frames last 0.25 + 3 * 1.25 = 4 frame units, so the total still matches the seconds
        // asked for.
        const auto frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            clock.Advance(Seconds(kFrame * (i % 4 == 0 ? 0.25 : 1.25)));
            detector.Tick();
        }
    }
};

TEST_F(TimeCheatingDetectorTest, ANormalRunNeverFires) {
    TimeCheatingDetector detector;
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    // A full hour, 230400 frames, so that rounding in the frame times would have room to add up to
    // a false offset.
    Play(detector, 3600.0);
    // Small corrections inside the tolerances.
    clock.ShiftWall(Seconds(-0.5));
    Play(detector, 10.0);
    clock.ShiftWall(Seconds(20.0));
    // The two shifts combine to an offset of 19.5 s, still below the forward limit.
    Play(detector, 10.0);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimeCheatingDetectorTest, FiresWhenTheWallClockIsMoved) {
    struct Case {
        double shift;
        TimeCheatKind expected;
    };
    // The limits are not symmetric: by default the backward one lies between 0.9 and 1.5 s, the
    // forward one between 59 and 61 s.
    const Case cases[] = {
        {-0.9, TimeCheatKind::None},
        {-1.5, TimeCheatKind::MovedBack},
        {-3600.0, TimeCheatKind::MovedBack},
        {-86400.0 * 30, TimeCheatKind::MovedBack},
        {59.0, TimeCheatKind::None},
        {61.0, TimeCheatKind::MovedForward},
        {86400.0, TimeCheatKind::MovedForward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        // The clock keeps the shifts of earlier cases, so each new detector has to measure from
        // the time of its own start.
        TimeCheatingDetector detector;
        int fired = 0;
        detector.AddDetectedListener([&] { ++fired; });
        detector.StartDetection();
        Play(detector, 10.0);
        clock.ShiftWall(Seconds(c.shift));
        // Ten seconds hold several checks, and a single call is still expected for the one shift.
        Play(detector, 10.0);
        EXPECT_EQ(fired, c.expected == TimeCheatKind::None ? 0 : 1);
        EXPECT_EQ(detector.LastKind(), c.expected);
        if (c.expected != TimeCheatKind::None) {
            EXPECT_NEAR(detector.LastOffsetSeconds(), c.shift, 1e-3);
        }
    }
}

TEST_F(TimeCheatingDetectorTest, SmallStepsAddUp) {
    TimeCheatingDetector detector;
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    // Below the forward limit alone, but the base stays put: the next 30 s bring the offset to 70
    // s, which is above it.
    clock.ShiftWall(Seconds(40.0));
    Play(detector, 5.0);
    EXPECT_EQ(fired, 0);
    clock.ShiftWall(Seconds(30.0));
    Play(detector, 5.0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(detector.LastKind(), TimeCheatKind::MovedForward);
}

TEST_F(TimeCheatingDetectorTest, OneChangeFiresOnce) {
    TimeCheatingDetector detector;
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    Play(detector, 5.0);
    clock.ShiftWall(Seconds(-7200.0));
    Play(detector, 120.0);
    EXPECT_EQ(fired, 1);
    // Putting the clock right is a change too. Measured from the base taken after the first
    // report, it is a forward move of 7200 s and fires again.
    clock.ShiftWall(Seconds(7200.0));
    Play(detector, 120.0);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(detector.DetectionCount(), 2);
    int warnings = 0;
    for (const auto& line : log.lines) warnings += line.type == engine::LogType::Warning ? 1 : 0;
    // Two detections give two warnings, so the long stretches of play add none of their own.
    EXPECT_EQ(warnings, 2);
}

TEST_F(TimeCheatingDetectorTest, ChecksOnlyAtTheInterval) {
    TimeCheatingDetector::Settings settings;
    settings.checkInterval = 5.0;
    TimeCheatingDetector detector(settings);
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    // Far beyond the backward limit, so only the interval can hold the report back. At 4 s no
    // check is due, and the extra second reaches 5 s exactly.
    clock.ShiftWall(Seconds(-100.0));
    clock.Advance(Seconds(4.0));
    detector.Tick();
    EXPECT_EQ(fired, 0);
    clock.Advance(Seconds(1.0));
    detector.Tick();
    EXPECT_EQ(fired, 1);
}

TEST_F(TimeCheatingDetectorTest, SilentWhileSwitchedOffAndStartsFromNowWhenOnAgain) {
    TimeCheatingDetector detector;
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    clock.ShiftWall(Seconds(-3600.0));
    // The shift and these ticks come before the start, so they must leave no trace in the base
    // taken there.
    Play(detector, 5.0);  // never started
    detector.StartDetection();
    Play(detector, 5.0);
    detector.StopDetection();
    // An advert: the clock is changed and the device sleeps (wall time runs on alone).
    clock.ShiftWall(Seconds(-3600.0));
    Play(detector, 5.0);
    clock.ShiftWall(Seconds(600.0));
    EXPECT_EQ(fired, 0);
    // The clock now stands 3000 s back from where it was at the stop. Starting takes a new base,
    // so that offset is not reported.
    detector.StartDetection();
    Play(detector, 60.0);
    EXPECT_EQ(fired, 0);
    // And it still works afterwards.
    clock.ShiftWall(Seconds(-10.0));
    // Two seconds are enough for a check at the default interval, and 10 s back is beyond the
    // limit.
    Play(detector, 2.0);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimeCheatingDetectorTest, BadSettingsFallBackWithAWarning) {
    TimeCheatingDetector::Settings settings;
    settings.checkInterval = -1.0;
    // NaN makes every ordering comparison false, so a test such as value <= 0 alone would let it
    // pass.
    settings.backwardTolerance = std::nan("");
    settings.forwardThreshold = 0.0;
    TimeCheatingDetector detector(settings);
    const TimeCheatingDetector::Settings defaults;
    EXPECT_EQ(detector.GetSettings().checkInterval, defaults.checkInterval);
    EXPECT_EQ(detector.GetSettings().backwardTolerance, defaults.backwardTolerance);
    EXPECT_EQ(detector.GetSettings().forwardThreshold, defaults.forwardThreshold);
    // One log line for each of the three rejected settings.
    EXPECT_EQ(log.lines.size(), 3u);
}

}  // namespace
}  // namespace vc::anticheat
