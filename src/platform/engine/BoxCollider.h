#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Collider.h"

namespace vc::engine {

// A box in the object's local space. A rotated box is met as the world box around it.
class BoxCollider : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    PhysicsShape WorldShape() const override;
};

}  // namespace vc::engine
