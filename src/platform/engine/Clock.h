#pragma once
#include <chrono>

namespace vc::engine {

// Where the game reads wall-clock and monotonic time. The system clock is the default;
// tests install a ManualClock and move it by hand.
class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual WallTime WallNow() const = 0;
    // Seconds since an arbitrary origin that never goes back.
    virtual double MonotonicSeconds() const = 0;

    static const Clock& Current();
    // Installs a clock (not owned); nullptr restores the system clock.
    static void SetCurrent(const Clock* clock);
};

class SystemClock final : public Clock {
public:
    WallTime WallNow() const override;
    double MonotonicSeconds() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(WallTime start = std::chrono::system_clock::now()) : wall_(start) {}
    WallTime WallNow() const override { return wall_; }
    double MonotonicSeconds() const override { return monotonic_; }

    void SetWall(WallTime time) { wall_ = time; }
    // Moves both clocks forward together, as real time passing would.
    void Advance(std::chrono::duration<double> span) {
        wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(span);
        monotonic_ += span.count();
    }
    // Moves only the wall clock, as a player changing the device's time would.
    void ShiftWall(std::chrono::duration<double> span) {
        wall_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(span);
    }
    void AdvanceMonotonic(double seconds) { monotonic_ += seconds; }

private:
    WallTime wall_;
    double monotonic_ = 0.0;
};

}  // namespace vc::engine
