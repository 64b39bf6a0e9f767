/*
 * Measures how far the wall clock has drifted from the monotonic clock since a fixed baseline and
 * reports a drift beyond either limit. Settings are repaired at construction; StartDetection takes
 * the baseline that Check then measures from. A report moves the baseline, while checks that find
 * nothing leave it alone.
 */
#include "platform/anticheat/TimeCheatingDetector.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace vc::anticheat {
namespace {

// Zero is refused as well as negative, infinite and NaN values, so a tolerance of 0 becomes the
// default.
double PositiveOr(double value, double fallback, const char* what) {
    if (std::isfinite(value) && value > 0.0) return value;
    engine::Log::Warning(
        fmt::format("TimeCheatingDetector: {} {} is not a positive number; using {}", what, value, fallback));
    return fallback;
}

TimeCheatingDetector::Settings Checked(TimeCheatingDetector::Settings settings) {
    const TimeCheatingDetector::Settings defaults;
    settings.checkInterval = PositiveOr(settings.checkInterval, defaults.checkInterval, "check interval");
    settings.backwardTolerance =
        PositiveOr(settings.backwardTolerance, defaults.backwardTolerance, "backward tolerance");
    settings.forwardThreshold = PositiveOr(settings.forwardThreshold, defaults.forwardThreshold, "forward threshold");
    return settings;
}

}  // namespace

TimeCheatingDetector::TimeCheatingDetector() : TimeCheatingDetector(Settings{}) {}

TimeCheatingDetector::TimeCheatingDetector(Settings settings) : settings_(Checked(settings)) {}

void TimeCheatingDetector::Baseline() {
    const engine::Clock& clock = engine::Clock::Current();
    baseMonotonic_ = clock.MonotonicSeconds();
    lastCheck_ = baseMonotonic_;
    baseWall_ = clock.WallNow();
}

void TimeCheatingDetector::Check() {
    const engine::Clock& clock = engine::Clock::Current();
    const double monotonic = clock.MonotonicSeconds();
    if (monotonic - lastCheck_ < settings_.checkInterval) return;
    // Only the check timer moves here; moving the baseline too would hide a drift made in small
    // steps.
    lastCheck_ = monotonic;

    const double wallElapsed = std::chrono::duration<double>(clock.WallNow() - baseWall_).count();
    // With the default limits, 70 s of wall time over 5 s of monotonic time gives 65, above 60:
    // moved forward. 3 s over 5 s gives -2, below -1: moved back.
    const double offset = wallElapsed - (monotonic - baseMonotonic_);
    TimeCheatKind kind = TimeCheatKind::None;
    if (offset < -settings_.backwardTolerance) kind = TimeCheatKind::MovedBack;
    if (offset > settings_.forwardThreshold) kind = TimeCheatKind::MovedForward;
    if (kind == TimeCheatKind::None) return;

    lastKind_ = kind;
    lastOffset_ = offset;
    // Taken before the listeners run, so the change just found is not measured again at the next
    // check.
    Baseline();
    ReportDetection(fmt::format("TimeCheatingDetector: the wall clock moved {} by {:.0f} s",
                                kind == TimeCheatKind::MovedBack ? "back" : "forward", std::fabs(offset)));
}

}  // namespace vc::anticheat
