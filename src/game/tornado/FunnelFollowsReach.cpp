#include "game/tornado/FunnelFollowsReach.h"

#include <cmath>

#include "platform/engine/Transform.h"

namespace vc::game {

float FunnelFollowsReach::Factor() const {
    const engine::CapsuleCollider* collider = trigger.Get();
    if (collider == nullptr || !(referenceRadius > 0.0f)) return 1.0f;
    const float factor = collider->radius / referenceRadius;
    // A broken radius draws the tornado at its base size rather than not at all.
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

void FunnelFollowsReach::LateUpdate() {
    const float factor = Factor();
    // Growth lifts the tornado's object as it scales it; the parts stand on its holder's ground
    // instead, so the funnel's foot touches the street at every size.
    const engine::Transform& tornado = transform();
    const float scaleY = tornado.localScale.y;
    const float lift = std::abs(scaleY) > 1e-6f ? tornado.localPosition.y / scaleY : 0.0f;
    for (const Part& part : parts) {
        engine::GameObject* object = part.object.Get();
        if (object == nullptr) continue;
        object->transform().localScale = part.baseScale * factor;
        object->transform().localPosition = part.basePosition * factor - glm::vec3(0.0f, lift, 0.0f);
    }
}

}  // namespace vc::game
