#include "game/movers/MoverMotion.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "game/core/GameManager.h"

namespace vc::game {
namespace {
// Below this squared length a direction turns nothing.
constexpr float kShortestSquaredDirection = 0.001f;
constexpr float kShortestLength = 0.00001f;
}  // namespace

glm::quat LookRotation(const glm::vec3& direction) {
    const float length = glm::length(direction);
    const glm::vec3 forward = length > kShortestLength ? direction / length : glm::vec3(0.0f);
    if (glm::dot(forward, forward) < kShortestSquaredDirection) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Straight up or down leaves no roll to take from world up; world z keeps the turn defined.
    glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward);
    if (glm::length(side) < 1e-4f) side = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), forward);
    const glm::vec3 right = glm::normalize(side);
    return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
    const glm::vec3 toTarget = to - from;
    const float distance = glm::length(toTarget);
    if (distance <= maxStep || distance == 0.0f) return to;
    return from + toTarget / distance * maxStep;
}

bool MovementPaused() {
    const GameManager* game = GameManager::Existing();
    return game != nullptr && game->gameState == GameState::ShowingAD;
}

}  // namespace vc::game
