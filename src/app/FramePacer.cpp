#include "app/FramePacer.h"

#include <thread>

namespace vc::app {

FramePacer::FramePacer(double fixedDt, bool paced, bool realTime)
    : fixedDt_(fixedDt),
      paced_(paced),
      realTime_(realTime),
      nextFrame_(SteadyClock::now()),
      lastFrameStart_(nextFrame_) {}

double FramePacer::FrameSeconds(int framesPlayed) {
    if (!realTime_) return fixedDt_;
    const auto now = SteadyClock::now();
    // The first frame has no last one to measure from.
    const double seconds = framesPlayed > 0 ? std::chrono::duration<double>(now - lastFrameStart_).count() : fixedDt_;
    lastFrameStart_ = now;
    return seconds;
}

void FramePacer::WaitForNextFrame() {
    if (!paced_) return;
    nextFrame_ += std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(fixedDt_));
    const auto now = SteadyClock::now();
    // After a long stall, start counting again rather than rushing to catch up.
    if (nextFrame_ < now - std::chrono::milliseconds(250)) nextFrame_ = now;
    std::this_thread::sleep_until(nextFrame_);
}

}  // namespace vc::app
