#pragma once
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace vc::game {

// A creature placed in the level that wanders around where it started until the tornado grabs it.
class AnimalController final : public engine::Component {
public:
    // Seconds a destination is kept at most: a new one is drawn from this range.
    static constexpr float kShortestRun = 1.0f;
    static constexpr float kLongestRun = 3.0f;

    // The achievement taking this creature advances; -1: none.
    int achievementIdentification = -1;
    // Units per second.
    float moveSpeed = 1.0f;
    // How far from its start a destination may lie.
    float moveRadius = 1.0f;
    glm::vec3 initPos{0.0f};
    glm::vec3 currDestination{0.0f};
    bool shouldMove = false;
    float destinationRunTimer = 0.0f;
    // Walking towards a destination, or standing at it.
    bool isWalking = false;

    void Start() override;
    void Update() override;
    // The tornado has grabbed the creature: it stands still.
    void StopMoving() { shouldMove = false; }

private:
    bool walkSet_ = false;
};

}  // namespace vc::game
