/*
 * Answers time queries from the current engine's TimeState, looked up afresh on each call.
 */
#include "platform/engine/Time.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"

namespace vc::engine {
namespace {
const TimeState& State() { return Engine::Current().GetTime(); }
}  // namespace

float Time::deltaTime() {
    const TimeState& t = State();
    return t.inFixedTimeStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
float Time::timeScale() { return State().timeScale; }
// A negative or NaN scale becomes 0, since std::max keeps its first argument unless the second is
// greater.
void Time::SetTimeScale(float scale) { Engine::Current().GetTime().timeScale = std::max(0.0f, scale); }
// Switches clocks as deltaTime does, so the two agree inside a physics step.
double Time::time() {
    const TimeState& t = State();
    return t.inFixedTimeStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() { return State().unscaledTime; }
double Time::fixedTime() { return State().fixedTime; }
// Reads the clock on each call instead of returning a stored value.
double Time::realtimeSinceStartup() { return Clock::Current().MonotonicSeconds() - State().startRealtime; }
int Time::frameCount() { return State().frameCount; }

}  // namespace vc::engine
