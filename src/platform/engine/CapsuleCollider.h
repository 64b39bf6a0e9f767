#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Collider.h"

namespace vc::engine {

// A capsule: a cylinder of the given height with half-sphere ends, along one local axis.
// The height counts the ends, so a height under twice the radius is a sphere.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Axis::Y;

    PhysicsShape WorldShape() const override;
};

}  // namespace vc::engine
