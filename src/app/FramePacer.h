#pragma once
#include <chrono>

namespace vc::app {

// The time each frame advances the game by, and the wait between frames of a run that plays
// in real time. Runs that are told when to end, and autoplay, run as fast as they can.
class FramePacer {
public:
    // `paced`: each frame waits for its turn, one `fixedDt` after the last. `realTime`: a window
    // in real time advances the game by the time that really passed (the engine caps a stall);
    // everything else keeps the fixed frame time and stays reproducible.
    FramePacer(double fixedDt, bool paced, bool realTime);

    // Before each frame: the seconds it advances the game by.
    double FrameSeconds(int framesPlayed);
    // After each frame of a paced run: sleeps until the next one is due.
    void WaitForNextFrame();

private:
    using SteadyClock = std::chrono::steady_clock;
    double fixedDt_;
    bool paced_;
    bool realTime_;
    SteadyClock::time_point nextFrame_;
    SteadyClock::time_point lastFrameStart_;
};

}  // namespace vc::app
