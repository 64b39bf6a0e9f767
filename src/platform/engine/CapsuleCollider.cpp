#include "platform/engine/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace vc::engine {

PhysicsShape CapsuleCollider::WorldShape() const {
    const Transform& t = transform();
    const int axis = static_cast<int>(direction);
    const glm::vec3 scale = glm::abs(t.LossyScale());
    // The radius follows the larger of the two cross axes so the capsule stays round.
    const float crossScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float worldRadius = std::abs(radius) * crossScale;
    const float halfSegment = std::max(0.0f, std::abs(height) * scale[axis] * 0.5f - worldRadius);

    glm::vec3 localAxis{0.0f};
    localAxis[axis] = 1.0f;
    // An unrotated root object skips the matrix.
    const bool plain = t.Parent() == nullptr && t.localEulerAngles == glm::vec3(0.0f);
    const glm::vec3 worldAxis = plain ? localAxis : t.Rotation() * localAxis;
    const glm::vec3 worldCenter = plain ? t.localPosition + center * t.localScale : t.TransformPoint(center);
    return PhysicsShape::Capsule(worldCenter - worldAxis * halfSegment, worldCenter + worldAxis * halfSegment,
                                 worldRadius);
}

}  // namespace vc::engine
