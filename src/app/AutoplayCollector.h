#pragma once

namespace vc::engine {
class Engine;
}

namespace vc::game {
struct AchivementConfiguration;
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

    // Achievements and missions collected since the last reset, and the money they paid.
    int collected() const { return collected_; }
    float moneyCollected() const { return moneyCollected_; }
    void ResetCount() {
        collected_ = 0;
        moneyCollected_ = 0.0f;
    }

private:
    void CollectWhatIsReady();
    void Count(const game::AchivementConfiguration& record, float reward);

    double nextLookAt_ = -1.0;
    int collected_ = 0;
    float moneyCollected_ = 0.0f;
};

}  // namespace vc::app
