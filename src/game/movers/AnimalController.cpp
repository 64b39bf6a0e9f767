/*
 * Moves a creature between random points around its starting position, in local space. Start
 * records that centre and enables movement; Update then counts down a timer, picks and faces a new
 * point when it runs out, and steps towards it.
 */
#include "game/movers/AnimalController.h"

#include <glm/geometric.hpp>

#include "game/movers/MoverMotion.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace vc::game {
namespace {

// A uniform point inside the unit sphere.
glm::vec3 InsideUnitSphere() {
    // Draws from the enclosing cube and retries until a point falls inside the sphere, which keeps
    // the spread even.
    for (;;) {
        const glm::vec3 point(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                              engine::Random::Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f) return point;
    }
}

}  // namespace

void AnimalController::Start() {
    initPos = transform().localPosition;
    currDestination = initPos;
    shouldMove = true;
}

void AnimalController::Update() {
    // Returning before the countdown freezes the current run as well as the position.
    if (!shouldMove || MovementPaused()) return;
    const float dt = engine::Time::deltaTime();
    engine::Transform& body = transform();
    destinationRunTimer -= dt;
    // The timer starts at zero, so the first frame with time elapsed picks a destination.
    if (destinationRunTimer < 0.0f) {
        destinationRunTimer = engine::Random::Range(kShortestRun, kLongestRun);
        const glm::vec3 u = InsideUnitSphere();
        // The destination keeps the starting height.
        currDestination = initPos + glm::vec3(u.x * moveRadius, 0.0f, u.z * moveRadius);
        body.SetLocalRotation(LookRotation(currDestination - body.localPosition));
        isWalking = true;
        walkSet_ = true;
    }
    body.localPosition = MoveTowards(body.localPosition, currDestination, dt * moveSpeed);
    if (!walkSet_) {
        isWalking = true;
        walkSet_ = true;
    } else if (isWalking && glm::distance(body.localPosition, currDestination) <= kArrivalDistance) {
        isWalking = false;
    }
}

}  // namespace vc::game
