/*
 * Turns impulses and gravity into motion: AddImpulse only alters the velocity, and FixedUpdate
 * later applies it to the transform. Both test for non-finite values before using them.
 */
#include "platform/engine/Rigidbody.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vc::engine {
namespace {
bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

bool Rigidbody::AddImpulse(const glm::vec3& impulse) {
    if (!IsFinite(impulse) || !std::isfinite(mass) || mass <= 0.0f) {
        Log::Error(fmt::format("Impulse on \"{}\" refused: the impulse must be finite and the mass ({}) positive",
                               gameObject().name, mass));
        return false;
    }
    // Tested after the arguments, so a bad impulse is reported for a kinematic body too.
    if (isKinematic) return true;
    velocity += impulse / mass;
    return true;
}

void Rigidbody::FixedUpdate() {
    if (isKinematic) return;
    const float step = Time::fixedDeltaTime();
    // The velocity changes before the position, so a fall begins in the same step: with a step of
    // 0.02, a resting body gains -0.1962 and drops 0.003924.
    if (useGravity) velocity.y += kGravity * step;
    // A body knocked to an infinite speed would carry its object off to NaN; it stops instead.
    if (!IsFinite(velocity)) {
        Log::Error(fmt::format("The velocity of \"{}\" is not finite; the body is stopped", gameObject().name));
        velocity = glm::vec3(0.0f);
        return;
    }
    if (velocity == glm::vec3(0.0f)) return;
    Transform& t = transform();
    t.SetPosition(t.Position() + velocity * step);
}

}  // namespace vc::engine
