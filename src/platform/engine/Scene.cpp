#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace vc::engine {

Scene::~Scene() { DestroyAllNow(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (!object->IsDestroyed() && object->transform().Parent() == nullptr) roots.push_back(object.get());
    }
    return roots;
}

std::vector<GameObject*> Scene::GetAllGameObjects() const {
    std::vector<GameObject*> all;
    AppendLive(all);
    return all;
}

void Scene::AppendLive(std::vector<GameObject*>& out) const {
    for (const auto& object : objects_) {
        if (!object->IsDestroyed()) out.push_back(object.get());
    }
}

void Scene::AppendTicking(std::vector<GameObject*>& out) const {
    for (GameObject* object : ticking_) {
        if (!object->IsDestroyed() && object->tickingComponents_ > 0) out.push_back(object);
    }
}

void Scene::AddTicking(GameObject* object) {
    const auto at = std::lower_bound(
        ticking_.begin(), ticking_.end(), object,
        [](const GameObject* a, const GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    if (at != ticking_.end() && *at == object) return;
    ticking_.insert(at, object);
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    GameObject* adopted = object.get();
    objects_.push_back(std::move(object));
    if (adopted->IsDestroyed()) ++destroyedHeld_;
    if (adopted->tickingComponents_ > 0) AddTicking(adopted);
    return adopted;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& owned) { return owned.get() == object; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> released = std::move(*it);
    objects_.erase(it);
    if (released->IsDestroyed()) --destroyedHeld_;
    std::erase(ticking_, object);
    released->scene_ = nullptr;
    return released;
}

void Scene::DestroyAllNow() {
    // Roots first: destroying a root takes its children with it.
    for (GameObject* root : GetRootGameObjects()) Object::DestroyImmediate(root);
    // By index on the live size: OnDestroy may spawn objects into this scene, which must
    // die with it and would otherwise move the list under the loop.
    for (size_t i = 0; i < objects_.size(); ++i) Object::DestroyImmediate(objects_[i].get());
}

void Scene::SweepDestroyed() {
    // The dead are freed once they make up an eighth of the list, so each costs a few steps of
    // the pass over it: a frame that destroys a handful of objects does not walk the whole city.
    if (destroyedHeld_ == 0 || static_cast<std::size_t>(destroyedHeld_) * 8 < objects_.size()) return;
    // The ticking list holds plain pointers: drop the dead before they are freed, and the
    // objects that no longer have a per-frame component with them.
    std::erase_if(ticking_,
                  [](const GameObject* object) { return object->IsDestroyed() || object->tickingComponents_ == 0; });
    std::erase_if(objects_, [](const auto& object) { return object->IsDestroyed(); });
    destroyedHeld_ = 0;
}

}  // namespace vc::engine
