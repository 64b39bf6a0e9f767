#pragma once
#include <cstdint>
#include <random>

#include <glm/vec2.hpp>

#include "app/RunOptions.h"
#include "game/economy/UpgradeType.h"

namespace vc::engine {
class Engine;
}

namespace vc::app {

// Plays like a person would, through the same touch input and buttons a player uses: taps at a
// human rate in bursts that now and then reach fever, buys the cheapest upgrade it can afford,
// and drags the camera round the tornado from time to time. The idle policy touches nothing;
// the tapper taps and turns the camera but never buys.
class AutoplayPlayer {
public:
    explicit AutoplayPlayer(std::uint32_t seed, AutoplayPolicy policy = AutoplayPolicy::Human)
        : random_(seed), policy_(policy) {}

    // Before every frame; acts only while the game is in play.
    void BeforeFrame(engine::Engine& engine);

    int taps() const { return taps_; }
    // Purchases made by pressing the button on the screen (the rest went straight to the
    // upgrade manager, where no interface was up).
    int buttonPresses() const { return buttonPresses_; }
    void ResetCounts() {
        taps_ = 0;
        buttonPresses_ = 0;
    }

private:
    enum class Hand { Resting, Tapping, Lifting, Dragging };

    // From a level's end until the next level is set up a person only reads the finished
    // level's panel and, after a moment, presses its continue button; true while that lasts.
    bool WaitBetweenLevels(double now);
    void Tap(double now);
    void StartDrag(double now);
    void BuyWhatIsAffordable();
    // A press and release on the type's upgrade button; false when it cannot be reached.
    bool PressUpgradeButton(game::UpgradeType type);
    double Uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }
    glm::vec2 SomewhereOnScreen();

    std::mt19937 random_;
    AutoplayPolicy policy_;
    Hand hand_ = Hand::Resting;
    double nextActionAt_ = 0.0;
    double nextPurchaseCheckAt_ = 0.0;
    double nextDragAt_ = 12.0;
    int tapsLeftInBurst_ = 0;
    int dragFramesLeft_ = 0;
    glm::vec2 fingerAt_{0.0f};
    int taps_ = 0;
    int buttonPresses_ = 0;
    // When the finished level's panel was first seen up; negative while it is not.
    double panelSeenAt_ = -1.0;
};

}  // namespace vc::app
