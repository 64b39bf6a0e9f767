#pragma once
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"

namespace vc::engine {

// A template object: a name and the recipe that builds a fresh copy of it. Scenes hand
// prefabs to the components that spawn copies (placed objects, pools, effects).
struct Prefab {
    std::string name;
    // Fills a new, empty object: components, children, scale.
    std::function<void(GameObject&)> build;

    bool IsValid() const { return static_cast<bool>(build); }
};

// Makes a copy of the prefab under parent (or at the root), named after the prefab.
// Null, with an error in the log, for an empty prefab.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace vc::engine
