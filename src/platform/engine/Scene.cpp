#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace vc::engine {
namespace {
bool ByInstanceId(const GameObject* a, const GameObject* b) { return a->GetInstanceID() < b->GetInstanceID(); }
}  // namespace

Scene::~Scene() { DestroyAllNow(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (object && !object->IsDestroyed() && object->transform().Parent() == nullptr) roots.push_back(object.get());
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
        if (object && !object->IsDestroyed()) out.push_back(object.get());
    }
}

void Scene::AppendTicking(std::vector<GameObject*>& out) const {
    for (GameObject* object : ticking_) {
        if (!object->IsDestroyed() && object->tickingComponents_ > 0) out.push_back(object);
    }
}

void Scene::AddTicking(GameObject* object) {
    const auto at = std::lower_bound(ticking_.begin(), ticking_.end(), object, ByInstanceId);
    if (at != ticking_.end() && *at == object) return;
    ticking_.insert(at, object);
}

void Scene::DropTicking(GameObject* object) {
    const auto at = std::lower_bound(ticking_.begin(), ticking_.end(), object, ByInstanceId);
    if (at != ticking_.end() && *at == object) ticking_.erase(at);
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    GameObject* adopted = object.get();
    adopted->sceneIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(object));
    if (adopted->IsDestroyed()) dead_.push_back(adopted);
    if (adopted->tickingComponents_ > 0) AddTicking(adopted);
    return adopted;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    const int index = object->sceneIndex_;
    if (object->scene_ != this || index < 0 || index >= static_cast<int>(objects_.size()) ||
        objects_[static_cast<std::size_t>(index)].get() != object) {
        return nullptr;
    }
    // A hole keeps every other object's place; it is closed with the next compaction.
    std::unique_ptr<GameObject> released = std::move(objects_[static_cast<std::size_t>(index)]);
    ++holes_;
    if (released->IsDestroyed()) std::erase(dead_, object);
    DropTicking(object);
    released->scene_ = nullptr;
    released->sceneIndex_ = -1;
    return released;
}

void Scene::DestroyAllNow() {
    // Roots first: destroying a root takes its children with it.
    for (GameObject* root : GetRootGameObjects()) Object::DestroyImmediate(root);
    // By index on the live size: OnDestroy may spawn objects into this scene, which must
    // die with it and would otherwise move the list under the loop.
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i]) Object::DestroyImmediate(objects_[i].get());
    }
}

void Scene::SweepDestroyed() {
    // Each object destroyed since the last sweep is freed where it stands, leaving a hole, so a
    // frame pays for what it destroyed and not for a walk over the whole city.
    // Taken out first: a destructor may destroy more, which wait for the next sweep.
    std::vector<GameObject*> dead;
    dead.swap(dead_);
    for (GameObject* object : dead) {
        // The ticking list holds plain pointers: the dead leave it before they are freed.
        DropTicking(object);
        objects_[static_cast<std::size_t>(object->sceneIndex_)].reset();
        ++holes_;
    }
    dead.clear();
    if (dead_.empty()) dead_.swap(dead);
    // The holes are closed once they make up an eighth of the list, a few steps per object freed.
    if (holes_ == 0 || static_cast<std::size_t>(holes_) * 8 < objects_.size()) return;
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = static_cast<int>(i);
    holes_ = 0;
    // Objects left without a per-frame component go with the same pass.
    std::erase_if(ticking_, [](const GameObject* object) { return object->tickingComponents_ == 0; });
}

}  // namespace vc::engine
