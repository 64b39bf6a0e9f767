#pragma once
#include <chrono>

namespace vc::app {

// The time each frame advances the game by, and the wait between frames of a run that plays
// in real time. Runs that are told when to end, and autoplay, run as fast as they can.
class FramePacer {
public:
    // `realTime`: a window in real time advances the game by the time that really passed (the
    // engine caps a stall); everything else keeps the fixed frame time and stays reproducible.
    // `frameSpacing`: the least time from one frame's start to the next one's; 0 never waits.
    FramePacer(double fixedDt, bool realTime, double frameSpacing);

    // Before each frame: the seconds it advances the game by.
    double FrameSeconds(int framesPlayed);
    // After each frame: sleeps until the next one is due.
    void WaitForNextFrame();
    // After a stay in the background: the next frame counts as a fresh start, not as the time
    // away (that is the wall clock's to count), and the waits start over.
    void Restart();

    double FrameSpacing() const { return frameSpacing_; }

private:
    using SteadyClock = std::chrono::steady_clock;
    double fixedDt_;
    bool realTime_;
    double frameSpacing_;
    bool fresh_ = true;
    SteadyClock::time_point nextFrame_;
    SteadyClock::time_point lastFrameStart_;
};

}  // namespace vc::app
