/*
 * Compares how far the monotonic and wall clocks moved over successive intervals and reports when
 * the first outruns the second several times in a row. Settings are repaired once at construction,
 * so Check can use them unchecked. Baseline must run before Check, which StartDetection ensures;
 * both share the last readings and the running streak.
 */
#include "platform/anticheat/SpeedHackDetector.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace vc::anticheat {
namespace {

// Replaces each unusable setting by itself and logs it, leaving the others as given.
SpeedHackDetector::Settings Checked(SpeedHackDetector::Settings settings) {
    const SpeedHackDetector::Settings defaults;
    if (!(std::isfinite(settings.checkInterval) && settings.checkInterval > 0.0)) {
        engine::Log::Warning(fmt::format("SpeedHackDetector: check interval {} is not a positive number; using {}",
                                         settings.checkInterval, defaults.checkInterval));
        settings.checkInterval = defaults.checkInterval;
    }
    if (!(std::isfinite(settings.threshold) && settings.threshold >= 0.0)) {
        engine::Log::Warning(fmt::format("SpeedHackDetector: threshold {} is not a non-negative number; using {}",
                                         settings.threshold, defaults.threshold));
        settings.threshold = defaults.threshold;
    }
    if (settings.checksToConfirm < 1) {
        engine::Log::Warning(
            fmt::format("SpeedHackDetector: checks to confirm {} is below 1; using 1", settings.checksToConfirm));
        settings.checksToConfirm = 1;
    }
    return settings;
}

}  // namespace

SpeedHackDetector::SpeedHackDetector() : SpeedHackDetector(Settings{}) {}

SpeedHackDetector::SpeedHackDetector(Settings settings) : settings_(Checked(settings)) {}

void SpeedHackDetector::Baseline() {
    const engine::Clock& clock = engine::Clock::Current();
    lastMonotonic_ = clock.MonotonicSeconds();
    lastWall_ = clock.WallNow();
    fastChecks_ = 0;
    streakMonotonic_ = 0.0;
    streakWall_ = 0.0;
}

void SpeedHackDetector::Check() {
    const engine::Clock& clock = engine::Clock::Current();
    const double monotonic = clock.MonotonicSeconds();
    const double monotonicSpan = monotonic - lastMonotonic_;
    // The last readings stay put on an early return, so short frames add up to a full interval.
    if (monotonicSpan < settings_.checkInterval) return;
    const auto wall = clock.WallNow();
    const double wallSpan = std::chrono::duration<double>(wall - lastWall_).count();
    lastMonotonic_ = monotonic;
    lastWall_ = wall;

    // With a threshold of 0.2, 1.0 s of wall time allows 1.2 s of monotonic time; 1.5 s counts as
    // fast. A wall span of zero or less ends the streak, which also keeps streakWall_ above zero
    // for the division below.
    if (wallSpan <= 0.0 || monotonicSpan <= wallSpan * (1.0 + settings_.threshold)) {
        fastChecks_ = 0;
        streakMonotonic_ = 0.0;
        streakWall_ = 0.0;
        return;
    }
    ++fastChecks_;
    streakMonotonic_ += monotonicSpan;
    streakWall_ += wallSpan;
    if (fastChecks_ < settings_.checksToConfirm) return;

    // The ratio covers the whole streak: three checks of 1.5 s against 1.0 s give 4.5 / 3.0 = 1.5.
    // It is stored, and the streak cleared, before the listeners run.
    lastRatio_ = streakMonotonic_ / streakWall_;
    fastChecks_ = 0;
    streakMonotonic_ = 0.0;
    streakWall_ = 0.0;
    ReportDetection(fmt::format("SpeedHackDetector: game time ran {:.2f}x as fast as the wall clock", lastRatio_));
}

}  // namespace vc::anticheat
