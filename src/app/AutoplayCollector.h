#pragma once

namespace vc::engine {
class Engine;
}

namespace vc::app {

// Looks at the achievements and the missions now and then, as a person opening the panels between
// taps would, and collects whatever is ready through the controller the panels' buttons call: a
// repeatable achievement again while it stays collectable. Headless runs go faster than the wall
// clock, so it leaves the missions pop-up (and with it the period timer) closed: a run plays the
// same whatever the machine's speed.
class AutoplayCollector {
public:
    // Before every frame; looks only while the game is in play.
    void BeforeFrame(engine::Engine& engine);

    // Achievements and missions collected since the last reset.
    int collected() const { return collected_; }
    void ResetCount() { collected_ = 0; }

private:
    void CollectWhatIsReady();

    double nextLookAt_ = -1.0;
    int collected_ = 0;
};

}  // namespace vc::app
