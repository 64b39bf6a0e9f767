#pragma once
#include <cstdint>
#include <random>

namespace vc::engine {
class Engine;
}

namespace vc::uikit {
class Button;
}

namespace vc::app {

// What a player does with the boost offers of the play screen. One who takes them: when an
// offer's pop-up opens it reads it for a moment and presses the offer's control, when the
// wheel's pop-up opens it presses spin (the free spin first, then the advert spins), an offer
// left standing without its pop-up it takes from its button (the wheel's button opens the
// wheel), and a pop-up with nothing left to press it closes. One who declines them only closes
// an offer's pop-up after reading it, as the pop-up keeps taps off the city. Either presses only
// what a person could press: shown, pressable controls through their own click, and the close
// control's call. Adverts are watched to the end: nothing is pressed while one is on screen.
class AutoplayOfferTaker {
public:
    AutoplayOfferTaker(std::uint32_t seed, bool takesOffers) : random_(seed), takesOffers_(takesOffers) {}

    // Before every frame of play (the game in its Started state).
    void BeforeFrame(engine::Engine& engine);

    // Offer and spin controls pressed since the last reset (closing a pop-up is not counted).
    int presses() const { return presses_; }
    void ResetCounts() { presses_ = 0; }

private:
    // The next move: a control to press, or closing the open pop-up, or nothing.
    struct Move {
        uikit::Button* press = nullptr;
        bool close = false;
        bool operator==(const Move&) const = default;
        bool Any() const { return press != nullptr || close; }
    };
    Move NextMove(engine::Engine& engine) const;
    double Uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }

    std::mt19937 random_;
    bool takesOffers_;
    // The move seen last and when the hand gets to it.
    Move seen_;
    double moveAt_ = 0.0;
    double nextLookAt_ = 0.0;
    int presses_ = 0;
};

}  // namespace vc::app
