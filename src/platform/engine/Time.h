#pragma once

namespace vc::engine {

// The engine's frame and physics clocks. Game time is scaled by timeScale; unscaled time
// follows the frame times given to the engine; real time follows the monotonic clock.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    // A frame longer than this counts as this long: a stall slows the game instead of
    // making it run many physics steps to catch up.
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double startRealtime = 0.0;
    int frameCount = 0;
    bool inFixedTimeStep = false;
};

// Read access to the current engine's clocks from anywhere in game code.
class Time {
public:
    // Inside a physics step this is the fixed step, as game code expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static double fixedTime();
    static double realtimeSinceStartup();
    static int frameCount();
};

}  // namespace vc::engine
