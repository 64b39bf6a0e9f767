#pragma once
#include <chrono>
#include <functional>

#include "platform/anticheat/CheatDetector.h"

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
class TimeCheatingDetector final : public CheatDetector {
public:
    struct Settings {
        double checkInterval = 1.0;      // seconds of monotonic time between checks
        double backwardTolerance = 1.0;  // seconds the wall clock may fall behind
        double forwardThreshold = 60.0;  // seconds the wall clock may run ahead
    };

    TimeCheatingDetector();
    explicit TimeCheatingDetector(Settings settings);

    const Settings& GetSettings() const { return settings_; }
    // What the last firing saw: the direction and the seconds by which the wall clock
    // differed from the elapsed monotonic time (negative: moved back).
    TimeCheatKind LastKind() const { return lastKind_; }
    double LastOffsetSeconds() const { return lastOffset_; }

private:
    void Baseline() override;
    void Check() override;

    Settings settings_;
    double baseMonotonic_ = 0.0;
    double lastCheck_ = 0.0;
    std::chrono::system_clock::time_point baseWall_{};
    TimeCheatKind lastKind_ = TimeCheatKind::None;
    double lastOffset_ = 0.0;
};

}  // namespace vc::anticheat
