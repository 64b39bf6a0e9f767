#pragma once
#include <chrono>
#include <functional>

#include "platform/anticheat/DetectionListeners.h"

namespace vc::anticheat {

// Notices the game's time running faster than real time, which is what a speed hack does:
// at every check it compares how far the monotonic clock (the source of game time) moved
// with how far the wall clock moved. Both are read through engine::Clock::Current().
//
// A single fast interval is not enough (a wall-clock correction can cause one); the monotonic
// clock must outrun the wall clock by more than the threshold over several checks in a row.
// After firing, the count starts again, so a hack that keeps running fires again.
// An interval in which the wall clock stood still or went back is left to the clock detector.
class SpeedHackDetector {
public:
    struct Settings {
        double checkInterval = 1.0;  // seconds of monotonic time between checks
        double threshold = 0.2;      // allowed excess of monotonic over wall time (0.2 = 20%)
        int checksToConfirm = 3;     // fast checks in a row before firing
    };

    SpeedHackDetector();
    explicit SpeedHackDetector(Settings settings);

    // Starts (or restarts) watching from the clocks' current readings, so whatever happened
    // while switched off (an advert, a pause) never counts. Starting while running does nothing.
    void StartDetection();
    void StopDetection();
    bool IsRunning() const { return running_; }

    // Called by the engine once per frame.
    void Tick();

    int AddDetectedListener(std::function<void()> listener) { return listeners_.Add(std::move(listener)); }
    void RemoveDetectedListener(int id) { listeners_.Remove(id); }

    const Settings& GetSettings() const { return settings_; }
    // How many times it has fired, and the speed ratio the last firing saw.
    int DetectionCount() const { return detections_; }
    double LastSpeedRatio() const { return lastRatio_; }

private:
    void Baseline();

    Settings settings_;
    DetectionListeners listeners_;
    bool running_ = false;
    double lastMonotonic_ = 0.0;
    std::chrono::system_clock::time_point lastWall_{};
    int fastChecks_ = 0;
    double streakMonotonic_ = 0.0;
    double streakWall_ = 0.0;
    int detections_ = 0;
    double lastRatio_ = 1.0;
};

}  // namespace vc::anticheat
