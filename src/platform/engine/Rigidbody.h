#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"

namespace vc::engine {

// A body that moves its object by its velocity each physics step, pulled down by gravity. There
// is no collision response: bodies pass through colliders, which only report trigger contacts.
// A kinematic body stands still unless code moves its object.
class Rigidbody final : public Component {
public:
    // Units per second squared, along y.
    static constexpr float kGravity = -9.81f;

    // Units per second, in world space.
    glm::vec3 velocity{0.0f};
    bool isKinematic = false;
    bool useGravity = true;
    // Only impulses read it; gravity pulls every mass alike.
    float mass = 1.0f;

    float Speed() const { return glm::length(velocity); }
    // Changes the velocity by impulse / mass. Refused with an error for an impulse that is not
    // finite or a mass that is not a positive number; a kinematic body ignores it.
    bool AddImpulse(const glm::vec3& impulse);

    void FixedUpdate() override;
};

}  // namespace vc::engine
