#pragma once
#include <chrono>
#include <functional>

#include "platform/anticheat/DetectionListeners.h"

namespace vc::anticheat {

enum class TimeCheatKind { None, MovedBack, MovedForward };

// Notices the wall clock being moved by hand (to skip a mission period or collect offline
// earnings): at every check it compares how far the wall clock moved since the baseline with
// how far the monotonic clock moved, both read through engine::Clock::Current(). A wall
// clock behind by more than the backward tolerance, or ahead by more than the forward
// threshold, fires; the detector then re-baselines so one change fires once.
//
// The comparison runs from the baseline, so a clock moved in several small steps adds up.
// The monotonic clock stops while the device sleeps, so the application should stop the
// detector on pause and start it again on resume (as it does around adverts).
// A game clock sped up by a hack also leaves the wall clock behind, so this detector may fire
// alongside the speed hack detector.
class TimeCheatingDetector {
public:
    struct Settings {
        double checkInterval = 1.0;      // seconds of monotonic time between checks
        double backwardTolerance = 1.0;  // seconds the wall clock may fall behind
        double forwardThreshold = 60.0;  // seconds the wall clock may run ahead
    };

    TimeCheatingDetector();
    explicit TimeCheatingDetector(Settings settings);

    // Starts (or restarts) watching from the clocks' current readings; a change made while
    // switched off is never reported. Starting while running does nothing.
    void StartDetection();
    void StopDetection();
    bool IsRunning() const { return running_; }

    // Called by the engine once per frame.
    void Tick();

    int AddDetectedListener(std::function<void()> listener) { return listeners_.Add(std::move(listener)); }
    void RemoveDetectedListener(int id) { listeners_.Remove(id); }

    const Settings& GetSettings() const { return settings_; }
    int DetectionCount() const { return detections_; }
    // What the last firing saw: the direction and the seconds by which the wall clock
    // differed from the elapsed monotonic time (negative: moved back).
    TimeCheatKind LastKind() const { return lastKind_; }
    double LastOffsetSeconds() const { return lastOffset_; }

private:
    void Baseline();

    Settings settings_;
    DetectionListeners listeners_;
    bool running_ = false;
    double baseMonotonic_ = 0.0;
    double lastCheck_ = 0.0;
    std::chrono::system_clock::time_point baseWall_{};
    int detections_ = 0;
    TimeCheatKind lastKind_ = TimeCheatKind::None;
    double lastOffset_ = 0.0;
};

}  // namespace vc::anticheat
