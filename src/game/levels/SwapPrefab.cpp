/*
 * Swaps an object once for its replacement, or hands it to the physical layer when the tornado has
 * far outgrown it.
 */
#include "game/levels/SwapPrefab.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace vc::game {

void SwapPrefab::Swap(int tornadoScaleIndex) {
    if (didSwap) return;
    // Set before the outcome is known, so a failed copy is not tried again.
    didSwap = true;
    // With scaleIndex 1, tornado indices up to 3 swap the object and 4 or more only change its
    // layer.
    if (scaleIndex + 2 < tornadoScaleIndex) {
        gameObject().SetLayer(kPhysicalObjectLayer);
        return;
    }
    engine::GameObject* copy = engine::Instantiate(objectToSwapToo, transform().Parent());
    // Without its replacement the object stays: nothing in the city goes missing.
    if (copy == nullptr) return;
    copy->transform().localPosition = transform().localPosition;
    copy->transform().localScale = scale;
    StartCoroutine(DestroyAfterDelay());
}

engine::Routine SwapPrefab::DestroyAfterDelay() {
    co_await engine::WaitForSeconds{kDestroyDelaySeconds};
    engine::Object::Destroy(&gameObject());
}

}  // namespace vc::game
