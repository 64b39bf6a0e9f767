#include "app/FramePacer.h"

#include <thread>

namespace vc::app {

FramePacer::FramePacer(double fixedDt, bool realTime, double frameSpacing)
    : fixedDt_(fixedDt),
      realTime_(realTime),
      frameSpacing_(frameSpacing),
      nextFrame_(SteadyClock::now()),
      lastFrameStart_(nextFrame_) {}

double FramePacer::FrameSeconds(int framesPlayed) {
    if (!realTime_) return fixedDt_;
    const auto now = SteadyClock::now();
    // The first frame has no last one to measure from.
    const bool first = framesPlayed == 0 || fresh_;
    const double seconds = first ? fixedDt_ : std::chrono::duration<double>(now - lastFrameStart_).count();
    fresh_ = false;
    lastFrameStart_ = now;
    return seconds;
}

void FramePacer::WaitForNextFrame() {
    if (frameSpacing_ <= 0.0) return;
    nextFrame_ += std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(frameSpacing_));
    const auto now = SteadyClock::now();
    // After a long stall, start counting again rather than rushing to catch up.
    if (nextFrame_ < now - std::chrono::milliseconds(250)) nextFrame_ = now;
    std::this_thread::sleep_until(nextFrame_);
}

void FramePacer::Restart() {
    fresh_ = true;
    nextFrame_ = SteadyClock::now();
}

}  // namespace vc::app
