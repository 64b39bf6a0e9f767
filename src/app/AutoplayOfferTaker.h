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

// The part of a player who wants every boost: when an offer's pop-up opens it reads it for a
// moment and presses the offer's control, when the wheel's pop-up opens it presses spin (the
// free spin first, then the advert spins), and an offer left standing without its pop-up it
// takes from its button on the play screen. It presses only what a person could press: shown,
// pressable controls, through their own click. Adverts it watches to the end: it presses
// nothing while one is on screen.
class AutoplayOfferTaker {
public:
    explicit AutoplayOfferTaker(std::uint32_t seed) : random_(seed) {}

    // Before every frame of play (the game in its Started state).
    void BeforeFrame(engine::Engine& engine);

    // Offer and spin controls pressed since the last reset.
    int presses() const { return presses_; }
    void ResetCounts() { presses_ = 0; }

private:
    // The control a person wanting every boost would press now; null when there is none.
    uikit::Button* WhatToPress(engine::Engine& engine) const;
    double Uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }

    std::mt19937 random_;
    // The control seen last and when the hand gets to it.
    const uikit::Button* seen_ = nullptr;
    double pressAt_ = 0.0;
    double nextLookAt_ = 0.0;
    int presses_ = 0;
};

}  // namespace vc::app
