#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace vc::game {

// Movers and animals come this close to a point before they count as there.
inline constexpr float kArrivalDistance = 0.1f;

// The rotation whose forward axis (+z) points along `direction`, up kept as near world up as
// that allows; identity for a direction too short to point anywhere.
glm::quat LookRotation(const glm::vec3& direction);

// `from` moved straight towards `to` by at most `maxStep`, never past it.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep);

// Whether movement stands still now: an advert is showing.
bool MovementPaused();

}  // namespace vc::game
