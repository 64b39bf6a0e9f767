#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <utility>

#include <glm/vec2.hpp>

#include "app/AutoplayOfferTaker.h"
#include "app/RunOptions.h"
#include "game/economy/UpgradeType.h"

namespace vc::engine {
class Engine;
}

namespace vc::app {

// Whether a full-screen advert covers the game now (an interstitial lets the game run on under it).
bool AdvertOnScreen();

// Plays like a person would, through the same touch input and buttons a player uses: taps at a
// human rate in bursts that now and then reach fever, buys the cheapest upgrade it can afford,
// and drags the camera round the tornado from time to time. The idle policy touches nothing;
// the tapper taps and turns the camera but never buys; neither touches the boost offers. The
// human closes an offer's pop-up after reading it. The offers policy plays as the human and
// takes every offer instead, spins the wheel and, when it cannot afford an upgrade offered
// FREE, takes it for an advert.
class AutoplayPlayer {
public:
    explicit AutoplayPlayer(std::uint32_t seed, AutoplayPolicy policy = AutoplayPolicy::Human)
        : random_(seed), policy_(policy), offerTaker_(seed ^ kOfferTakerSeedMix, policy == AutoplayPolicy::Offers) {}

    // Before every frame; acts only while the game is in play.
    void BeforeFrame(engine::Engine& engine);

    int taps() const { return taps_; }
    // Purchases made by pressing the button on the screen (the rest went straight to the
    // upgrade manager, where no interface was up).
    int buttonPresses() const { return buttonPresses_; }
    // Offers, spins and FREE upgrades pressed for.
    int offerPresses() const { return offerTaker_.presses() + freePresses_; }
    void ResetCounts() {
        taps_ = 0;
        buttonPresses_ = 0;
        freePresses_ = 0;
        offerTaker_.ResetCounts();
    }

private:
    enum class Hand { Resting, Tapping, Lifting, Dragging };

    // From a level's end until the next level is set up a person only reads the finished
    // level's panel and, after a moment, presses its continue button; true while that lasts.
    bool WaitBetweenLevels(double now);
    void Tap(double now);
    void StartDrag(double now);
    // False when nothing is affordable.
    bool BuyWhatIsAffordable();
    // With nothing affordable: presses an upgrade button that offers its step FREE for an advert,
    // when that is quicker than saving up for it.
    void TakeFreeUpgrade(double now);
    // The level's earnings over the last seconds, and how long they take to pay a price.
    void NoteEarnings(double now);
    double SecondsToAfford(float price, float money) const;
    // A press and release on the type's upgrade button; false when it cannot be reached.
    bool PressUpgradeButton(game::UpgradeType type);
    double Uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }
    // A place in the middle of the screen off every control; none when it found none.
    std::optional<glm::vec2> SomewhereOnScreen();
    // Whether a press there would land on a button of the interface.
    static bool OnAControl(glm::vec2 point);

    // The offers (taken by the offers policy, closed unread by the human) draw their reaction
    // times from a generator of their own, so the taps and purchases follow the same draws
    // whatever the offers do.
    static constexpr std::uint32_t kOfferTakerSeedMix = 0x6f666672u;

    std::mt19937 random_;
    AutoplayPolicy policy_;
    AutoplayOfferTaker offerTaker_;
    double nextFreeAt_ = 0.0;
    std::deque<std::pair<double, float>> earnings_;
    int freePresses_ = 0;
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
