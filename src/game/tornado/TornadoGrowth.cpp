/*
 * Animates the tornado's scale and height over the radius steps and manages the radius of its
 * capsule trigger. Grow runs as a routine, one change a frame, and sets the trigger only once the
 * scale has arrived. The trigger is reached through a cached reference that is looked up again on
 * the owner when it is empty, so the setters work without any prior setup. The radius can also be
 * restored from the saved value or regrown by a routine of its own.
 */
#include "game/tornado/TornadoGrowth.h"

#include <algorithm>

#include <glm/common.hpp>

#include "game/core/SavedKeys.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vc::game {

float TornadoGrowth::TargetScale(int levelIndex) const {
    return std::clamp(baseScale + tuning_.scaleMultiplier * static_cast<float>(levelIndex), tuning_.minScale,
                      tuning_.maxScale);
}

// The two callbacks are taken by value, so they live in the routine's frame across its waits;
// `body` is a reference and must outlive the routine. Both are asked when needed, so a pause can
// begin or end midway.
engine::Routine TornadoGrowth::Grow(engine::Transform& body, int levelIndex, std::function<bool()> paused,
                                    std::function<bool()> atLastStep) {
    const glm::vec3 startScale = body.localScale;
    // At full size there is nothing to animate, yet the last step's radius must still be applied.
    if (startScale.x >= tuning_.maxScale) {
        if (atLastStep()) SetColliderSize(lastStepColliderRadius);
        co_return;
    }
    const float s = TargetScale(levelIndex);
    const glm::vec3 targetScale(s);
    const glm::vec3 startPosition = body.localPosition;
    glm::vec3 targetPosition = startPosition;
    // The foot stays on the ground as the funnel grows.
    targetPosition.y = s * tuning_.yPosOffset;

    float t = 0.0f;
    while (t < 1.0f) {
        if (!paused()) {
            t += engine::Time::deltaTime() * scaleLerpSpeed;
            const float k = std::clamp(t, 0.0f, 1.0f);
            body.localScale = glm::mix(startScale, targetScale, k);
            body.localPosition = glm::mix(startPosition, targetPosition, k);
        }
        // Waiting also while paused gives control back each frame; otherwise the loop would never
        // end during a pause.
        co_await engine::NextFrame{};
    }
    body.localScale = targetScale;
    body.localPosition = targetPosition;
    if (atLastStep()) SetColliderSize(lastStepColliderRadius);
}

engine::CapsuleCollider* TornadoGrowth::Collider() {
    if (tornadoCollider == nullptr) tornadoCollider = owner_.GetComponent<engine::CapsuleCollider>();
    return tornadoCollider.Get();
}

void TornadoGrowth::SetTornadoColliderRadius(bool oldLoad) {
    engine::CapsuleCollider* capsule = Collider();
    if (capsule == nullptr) {
        engine::Log::Error("The tornado has no capsule collider; its radius cannot be set");
        return;
    }
    // The capsule's own radius is the fallback, so a missing saved value changes nothing.
    capsule->radius =
        oldLoad ? anticheat::SecurePrefs::GetFloat(keys::ColliderSize, capsule->radius) : firstStepColliderRadius;
}

// Being const, this cannot refill the cached reference and so repeats the lookup on each call
// while it is empty. Without a capsule the result is 0, which also makes ReachedLastStepRadius
// false.
float TornadoGrowth::GetColliderSize() const {
    // A lost reference is looked up again: a pause must not save a radius of 0.
    const engine::CapsuleCollider* capsule =
        tornadoCollider != nullptr ? tornadoCollider.Get() : owner_.GetComponent<engine::CapsuleCollider>();
    return capsule != nullptr ? capsule->radius : 0.0f;
}

void TornadoGrowth::SetColliderSize(float radius) {
    if (engine::CapsuleCollider* capsule = Collider()) capsule->radius = radius;
}

bool TornadoGrowth::ReachedLastStepRadius() const { return GetColliderSize() >= lastStepColliderRadius; }

// The first size is set before the first wait, and the end is tested after it, so the full size
// stands for a frame before the loop ends. From 1 to 19, t = 0.5 gives 10. Unlike Grow, it has no
// pause check.
engine::Routine TornadoGrowth::RescaleColliderSizeToCurrent(float initScale, float targetScale) {
    const float rescaleSpeed = 1.0f;
    float t = 0.0f;
    while (true) {
        t += engine::Time::deltaTime() * rescaleSpeed;
        SetColliderSize(initScale + std::clamp(t, 0.0f, 1.0f) * (targetScale - initScale));
        co_await engine::NextFrame{};
        if (t >= 1.0f) break;
    }
    SetColliderSize(targetScale);
}

}  // namespace vc::game
