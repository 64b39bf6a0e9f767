#pragma once
#include <array>
#include <cstdint>
#include <random>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace vc::engine {
class ParticleSystem;
}

namespace vc::game {

// The confetti effect: each time its object is switched on, a burst of brightly coloured
// pieces shoots up from the object's place, tumbles, slows and flutters down, and when the
// last piece has landed the effect switches its object off, which hands it back to its pool.
// The pieces are particles of the particle system on the same object, in world space, sized by
// the object's scale and by how far the main camera is.
//
// Like the coin text, a copy is switched on once while its pool makes it; that first time
// bursts nothing.
class ConfettiBurst final : public engine::Component {
public:
    int pieces = 110;
    // Edge of one piece in world units at scale 1; pieces vary by a third either way.
    float pieceSize = 0.75f;
    // Launch speed, units per second, in a cone around straight up.
    float launchSpeedMin = 16.0f;
    float launchSpeedMax = 30.0f;
    float coneDegrees = 38.0f;
    // Pull down, units per second squared; a falling piece's flutter holds it to a slow fall.
    float gravity = 24.0f;
    float fallDrag = 3.2f;
    float sideDrag = 1.1f;
    float lifetimeMin = 2.4f;
    float lifetimeMax = 3.4f;
    // Degrees per second a piece tumbles at, at most, about each axis.
    float spinDegrees = 420.0f;
    // The camera distance the sizes and speeds above are meant for, and the most a far camera
    // may grow them by.
    static constexpr float kReferenceDistance = 60.0f;
    static constexpr float kLargestGrowth = 5.0f;
    // The last seconds of a piece's life in which it shrinks away.
    static constexpr float kShrinkSeconds = 0.45f;

    engine::Ref<engine::ParticleSystem> particles;
    bool firstActivation = true;

    // Bright party colours, one picked per piece.
    static constexpr std::array<glm::u8vec4, 9> kPalette{{
        {255, 59, 92, 255},
        {255, 210, 63, 255},
        {59, 206, 172, 255},
        {47, 128, 237, 255},
        {155, 93, 229, 255},
        {241, 91, 181, 255},
        {0, 187, 249, 255},
        {255, 140, 66, 255},
        {122, 229, 130, 255},
    }};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Whether a burst is in the air.
    bool bursting() const { return bursting_; }

private:
    void Burst();
    void SwitchOff();

    // Its own dice, so a burst never shifts the game's random sequence.
    std::minstd_rand dice_{0x5EED};
    bool bursting_ = false;
    float age_ = 0.0f;
    // What sizes, speeds and the pull down are multiplied by in this burst.
    float worldScale_ = 1.0f;
};

}  // namespace vc::game
