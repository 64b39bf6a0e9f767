/*
 * Creates the named object under its parent first and then runs the recipe on it; a prefab without
 * a recipe creates nothing.
 */
#include "platform/engine/Prefab.h"

#include "platform/engine/Log.h"

namespace vc::engine {

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.IsValid()) {
        Log::Error("The object you want to instantiate is null. (prefab \"" + prefab.name + "\")");
        return nullptr;
    }
    GameObject* copy = GameObject::Create(prefab.name, parent);
    prefab.build(*copy);
    return copy;
}

}  // namespace vc::engine
