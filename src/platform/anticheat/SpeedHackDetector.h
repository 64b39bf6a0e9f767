#pragma once
#include <chrono>
#include <functional>

#include "platform/anticheat/CheatDetector.h"

namespace vc::anticheat {

// Notices the game's time running faster than real time, which is what a speed hack does:
// at every check it compares how far the monotonic clock (the source of game time) moved
// with how far the wall clock moved. Both are read through engine::Clock::Current().
//
// A single fast interval is not enough (a wall-clock correction can cause one); the monotonic
// clock must outrun the wall clock by more than the threshold over several checks in a row.
// After firing, the count starts again, so a hack that keeps running fires again.
// An interval in which the wall clock stood still or went back is left to the clock detector.
class SpeedHackDetector final : public CheatDetector {
public:
    struct Settings {
        double checkInterval = 1.0;  // seconds of monotonic time between checks
        double threshold = 0.2;      // allowed excess of monotonic over wall time (0.2 = 20%)
        int checksToConfirm = 3;     // fast checks in a row before firing
    };

    SpeedHackDetector();
    explicit SpeedHackDetector(Settings settings);

    const Settings& GetSettings() const { return settings_; }
    // The speed ratio the last firing saw.
    double LastSpeedRatio() const { return lastRatio_; }

private:
    void Baseline() override;
    void Check() override;

    Settings settings_;
    double lastMonotonic_ = 0.0;
    std::chrono::system_clock::time_point lastWall_{};
    int fastChecks_ = 0;
    double streakMonotonic_ = 0.0;
    double streakWall_ = 0.0;
    double lastRatio_ = 1.0;
};

}  // namespace vc::anticheat
