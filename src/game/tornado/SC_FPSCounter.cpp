#include "game/tornado/SC_FPSCounter.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace vc::game {

void SC_FPSCounter::Start() { timeleft = updateInterval; }

void SC_FPSCounter::Update() {
    // The device's real frame time, not game time: game time already carries the time
    // scale, which would cancel the scaling below, and it is 0 whenever the game is paused
    // by a time scale of 0.
    const float frameTime = engine::Time::unscaledDeltaTime();
    // A zero-length (or broken) frame has no rate: dividing by it would put an infinity
    // into the mean and poison the tornado's limits for the whole interval, so the sample
    // is left out.
    if (!std::isfinite(frameTime) || frameTime <= 0.0f) return;
    timeleft -= frameTime;
    accum += engine::Time::timeScale() / frameTime;
    ++frames;
    if (timeleft <= 0.0f) {
        fps = accum / static_cast<float>(frames);
        timeleft = updateInterval;
        accum = 0;
        frames = 0;
    }
}

}  // namespace vc::game
