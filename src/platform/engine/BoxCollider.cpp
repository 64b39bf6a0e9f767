#include "platform/engine/BoxCollider.h"

#include "platform/engine/Transform.h"

namespace vc::engine {

PhysicsShape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    // Most boxes stand unrotated at the root; they skip the matrix.
    if (t.Parent() == nullptr && t.localEulerAngles == glm::vec3(0.0f)) {
        const glm::vec3 worldCenter = t.localPosition + center * t.localScale;
        const glm::vec3 extent = glm::abs(size * t.localScale) * 0.5f;
        return PhysicsShape::Box(Bounds{worldCenter - extent, worldCenter + extent});
    }
    const glm::mat4 toWorld = t.LocalToWorldMatrix();
    const glm::vec3 worldCenter = glm::vec3(toWorld * glm::vec4(center, 1.0f));
    const glm::vec3 half = glm::abs(size) * 0.5f;
    // Each world extent sums the local half sizes projected onto that world axis.
    glm::vec3 extent{0.0f};
    for (int column = 0; column < 3; ++column) {
        extent += glm::abs(glm::vec3(toWorld[column])) * half[column];
    }
    return PhysicsShape::Box(Bounds{worldCenter - extent, worldCenter + extent});
}

}  // namespace vc::engine
