#pragma once

namespace vc::engine {
class Engine;
}

namespace vc::app {

// Grows the tornado of the first level played by a number of radius steps, given free as a
// rewarded upgrade gives them, one every two seconds of play so the camera settles between
// them as it does between purchases. For pictures of a grown tornado.
class RadiusStepGiver {
public:
    explicit RadiusStepGiver(int steps) : stepsLeft_(steps) {}

    // After each frame.
    void AfterFrame(engine::Engine& engine);
    bool Done() const { return stepsLeft_ <= 0; }

private:
    int stepsLeft_;
    double nextAt_ = -1.0;
};

}  // namespace vc::app
