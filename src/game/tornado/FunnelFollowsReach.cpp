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
    for (const Part& part : parts) {
        engine::GameObject* object = part.object.Get();
        if (object == nullptr) continue;
        object->transform().localScale = part.baseScale * factor;
        object->transform().localPosition = part.basePosition * factor;
    }
}

}  // namespace vc::game
