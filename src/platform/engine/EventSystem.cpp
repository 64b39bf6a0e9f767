/*
 * Remembers one selected object for the whole process through a Ref, so the selection doesn't keep
 * that object alive.
 */
#include "platform/engine/EventSystem.h"

#include "platform/engine/Object.h"

namespace vc::engine {
namespace {
Ref<GameObject>& Selected() {
    static Ref<GameObject> selected;
    return selected;
}
}  // namespace

GameObject* EventSystem::currentSelectedGameObject() { return Selected().Get(); }

void EventSystem::SetSelectedGameObject(GameObject* selected) { Selected() = selected; }

}  // namespace vc::engine
