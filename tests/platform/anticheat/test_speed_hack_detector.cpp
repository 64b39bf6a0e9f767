/*
 * Drives the speed detector with a manual clock on which game time and wall time can run at
 * different rates. Play simulates stretches of uneven frames, while OneCheck produces a single
 * interval with a known ratio. The detector compares how far both clocks moved between checks and
 * calls its listeners after enough fast checks in a row. It has to be started first, and stopping
 * and starting again gives it a new base. The clock and log come from the fixture and are shared
 * by all detectors within one test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "platform/anticheat/DetectorFixture.h"
#include "platform/anticheat/SpeedHackDetector.h"
#include "platform/engine/Log.h"

namespace vc::anticheat {
namespace {

using test::kFrame;
using test::Seconds;

class SpeedHackDetectorTest : public test::DetectorTest {
protected:
    // Plays frames of varying length, the game's clock running `speed` times as fast as
    // the wall clock, ticking the detector once per frame.
    void Play(SpeedHackDetector& detector, double wallSeconds, double speed = 1.0) {
        // Frames come in groups of three lasting 0.5 + 1.25 + 1.25 = 3 frame units, so the average
        // is still kFrame. 600 s therefore become 38400 frames.
        const auto frames = static_cast<int>(std::lround(wallSeconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            const double frame = kFrame * (i % 3 == 0 ? 0.5 : 1.25);  // uneven frames
            clock.Advance(Seconds(frame));
            // Adds only the surplus over real time: at speed 3 the game's clock gets two extra
            // frame lengths on top of the normal one. At speed 1 the surplus is zero.
            clock.AdvanceMonotonic(frame * (speed - 1.0));
            detector.Tick();
        }
    }

    // One check interval exactly: the monotonic clock moves 1 s, the wall clock 1/speed s.
    void OneCheck(SpeedHackDetector& detector, double speed) {
        clock.AdvanceMonotonic(1.0);
        // At speed 2 the wall clock moves 0.5 s against 1 s of game time, a ratio of 2.
        clock.ShiftWall(Seconds(1.0 / speed));
        detector.Tick();
    }
};

TEST_F(SpeedHackDetectorTest, ANormalRunNeverFires) {
    SpeedHackDetector detector;
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    Play(detector, 600.0);
    // A one-off wall clock correction makes one interval look fast; one is not enough.
    clock.ShiftWall(Seconds(-0.4));
    // The check spanning the correction sees about 0.6 s of wall time for 1 s of game time, a
    // ratio near 1.67. That is above the limit, but the following checks are ordinary again and
    // the streak ends.
    Play(detector, 30.0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(detector.DetectionCount(), 0);
}

TEST_F(SpeedHackDetectorTest, FiresOnlyAfterSeveralFastChecksInARow) {
    struct Case {
        double speed;
        bool fires;
    };
    // The cases sit on both sides of the default limit, which lies between 1.19 and 1.25.
    const Case cases[] = {{1.0, false}, {1.1, false}, {1.19, false}, {1.25, true}, {2.0, true}, {10.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // A new detector for each case keeps a streak or count from carrying over into the next
        // one.
        SpeedHackDetector detector;
        int fired = 0;
        detector.AddDetectedListener([&] { ++fired; });
        detector.StartDetection();
        OneCheck(detector, c.speed);
        OneCheck(detector, c.speed);
        // Two fast checks must stay quiet; with default settings the third one in a row confirms.
        EXPECT_EQ(fired, 0);
        OneCheck(detector, c.speed);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        if (c.fires) {
            EXPECT_NEAR(detector.LastSpeedRatio(), c.speed, 1e-6);
        }
    }
}

TEST_F(SpeedHackDetectorTest, AnOrdinaryCheckBreaksTheStreak) {
    SpeedHackDetector detector;
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    for (int round = 0; round < 10; ++round) {
        // Ten rounds hold 20 fast checks, yet the streak never gets beyond two because the
        // ordinary check resets it.
        OneCheck(detector, 2.0);
        OneCheck(detector, 2.0);
        OneCheck(detector, 1.0);
    }
    EXPECT_EQ(fired, 0);
}

TEST_F(SpeedHackDetectorTest, FiresOnASpedUpGameAndAgainWhileItLasts) {
    SpeedHackDetector detector;
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    Play(detector, 5.0);
    EXPECT_EQ(fired, 0);
    // Ten wall seconds at triple speed are 30 s of game time, hence the number of checks. The
    // bound of 5 is loose, so the test does not depend on the exact spacing of calls.
    Play(detector, 10.0, 3.0);  // about 30 checks
    EXPECT_GE(fired, 5);
    EXPECT_EQ(detector.DetectionCount(), fired);
    const int during = fired;
    Play(detector, 60.0);
    EXPECT_EQ(fired, during) << "back to normal speed, it stays quiet";
    bool logged = false;
    for (const auto& line : log.lines) logged |= line.message.find("SpeedHackDetector") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(SpeedHackDetectorTest, SettingsAreHonoured) {
    SpeedHackDetector::Settings settings;
    settings.checkInterval = 0.5;
    // The threshold is the excess over normal speed, so 0.5 means a ratio of 1.5: playing at 1.4
    // stays below it.
    settings.threshold = 0.5;
    settings.checksToConfirm = 1;
    SpeedHackDetector detector(settings);
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    Play(detector, 20.0, 1.4);
    EXPECT_EQ(fired, 0);
    clock.AdvanceMonotonic(0.5);
    // The wall clock moves 0.3125 s in one 0.5 s interval, a ratio of 1.6, and one check is enough
    // here.
    clock.ShiftWall(Seconds(0.5 / 1.6));
    detector.Tick();
    EXPECT_EQ(fired, 1);
}

TEST_F(SpeedHackDetectorTest, BadSettingsFallBackWithAWarning) {
    SpeedHackDetector::Settings settings;
    settings.checkInterval = 0.0;
    settings.threshold = -1.0;
    settings.checksToConfirm = 0;
    SpeedHackDetector detector(settings);
    EXPECT_EQ(detector.GetSettings().checkInterval, SpeedHackDetector::Settings{}.checkInterval);
    EXPECT_EQ(detector.GetSettings().threshold, SpeedHackDetector::Settings{}.threshold);
    // The number of checks is raised to 1, the smallest usable count, and not to the default,
    // which needs three.
    EXPECT_EQ(detector.GetSettings().checksToConfirm, 1);
    // One log line for each of the three rejected settings.
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(SpeedHackDetectorTest, SilentWhileSwitchedOff) {
    SpeedHackDetector detector;
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    Play(detector, 10.0, 4.0);  // never started
    EXPECT_FALSE(detector.IsRunning());
    detector.StartDetection();
    // Normal play right after the start would fire if the fast stretch before it had been kept in
    // the detector's base.
    Play(detector, 2.0);
    detector.StopDetection();
    Play(detector, 10.0, 4.0);
    EXPECT_EQ(fired, 0);
}

// While an advert plays the detector is off and the game's clock may run on alone; that
// stretch must not count once it is switched on again.
TEST_F(SpeedHackDetectorTest, SwitchingOnAgainStartsFromNow) {
    SpeedHackDetector::Settings settings;
    // With a single check enough to fire, one wrongly measured interval is already visible.
    settings.checksToConfirm = 1;
    SpeedHackDetector detector(settings);
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    Play(detector, 3.0);
    detector.StopDetection();
    // Without a new base at the next start, the first check would count these 30 s as game time
    // without wall time and fire at once.
    clock.AdvanceMonotonic(30.0);
    detector.StartDetection();
    detector.StartDetection();  // a second start changes nothing
    EXPECT_TRUE(detector.IsRunning());
    Play(detector, 30.0);
    EXPECT_EQ(fired, 0);
}

TEST_F(SpeedHackDetectorTest, AWallClockJumpIsNotTakenForSpeed) {
    SpeedHackDetector::Settings settings;
    settings.checksToConfirm = 1;
    SpeedHackDetector detector(settings);
    int fired = 0;
    detector.AddDetectedListener([&] { ++fired; });
    detector.StartDetection();
    Play(detector, 5.0);
    // The check across this jump sees about -3599 s of wall time, which gives no meaningful speed.
    // The forward jump below gives about 7201 s for 1 s of game time, a ratio near zero.
    clock.ShiftWall(Seconds(-3600.0));
    Play(detector, 5.0);
    clock.ShiftWall(Seconds(7200.0));
    Play(detector, 5.0);
    EXPECT_EQ(fired, 0);
}

TEST_F(SpeedHackDetectorTest, RemovedListenersAreNotCalled) {
    SpeedHackDetector::Settings settings;
    settings.checksToConfirm = 1;
    SpeedHackDetector detector(settings);
    int first = 0;
    int second = 0;
    const int firstId = detector.AddDetectedListener([&] { ++first; });
    detector.AddDetectedListener([&] { ++second; });
    detector.StartDetection();
    OneCheck(detector, 2.0);
    detector.RemoveDetectedListener(firstId);
    OneCheck(detector, 2.0);
    EXPECT_EQ(first, 1);
    // Both listeners hear the first detection, and only the remaining one hears the second.
    EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace vc::anticheat
