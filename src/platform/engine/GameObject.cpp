/*
 * Ties an object to its scene, its components and its place in the hierarchy. Create hands the
 * object to a scene, and Attach takes ownership of each component and wakes it if the object is
 * active; while a scene is being built, waking is left to WakeComponents. Activation changes run
 * down through the children that are switched on themselves. Destruction has two stages:
 * DestroyNow marks and unlinks, and SweepDestroyedComponents frees dead components later, so a
 * loop over the components doesn't lose entries under it.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace vc::engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& engine = Engine::Current();
    if (parent != nullptr && parent->gameObject().IsBeingDestroyed()) {
        // Its parent is going away; the object would be left pointing at freed memory.
        Log::Error(fmt::format("\"{}\" can't be created under \"{}\", which is being destroyed; it is made at the root",
                               name, parent->gameObject().name));
        parent = nullptr;
    }
    // A parent's scene wins over the active one, so the new object already shares its parent's
    // scene when SetParent links them.
    Scene* scene = parent != nullptr ? parent->gameObject().GetScene() : engine.Scenes().ActiveScene();
    GameObject* object = scene->Adopt(std::make_unique<GameObject>(std::move(name)));
    if (parent != nullptr) object->transform().SetParent(parent, false);
    return object;
}

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(fmt::format("A game object's layer must be in 0..31, not {} (object \"{}\")", layer, name));
        return false;
    }
    layer_ = layer;
    return true;
}

// A layer out of range is refused at the first object, before the children are reached, so the
// subtree is never left half changed.
void GameObject::SetLayerRecursively(int layer) {
    if (!SetLayer(layer)) return;
    for (Transform* child : transform_.Children()) child->gameObject().SetLayerRecursively(layer);
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->Parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_ || IsDestroyed()) return;
    // Taken before the flag changes, because callbacks are due only if the effective state flips:
    // under an inactive parent it is false before and after, and nothing is called.
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    PropagateActivation(wasActive);
}

void GameObject::PropagateActivation(bool wasActive) {
    const bool nowActive = ActiveInHierarchy();
    if (nowActive != wasActive) ApplyActivation(nowActive);
}

void GameObject::ApplyActivation(bool nowActive) {
    Engine* engine = Engine::TryCurrent();
    const bool building = engine != nullptr && engine->Scenes().IsBuildingScene();
    // An index loop, since the callbacks may attach components and make the vector reallocate.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& component = *components_[i];
        if (component.IsDestroyed()) continue;
        if (nowActive && !component.awoken_) {
            if (!building) Wake(component);
        } else {
            component.HandleActivation(nowActive);
        }
    }
    // Children follow only where they are switched on themselves.
    std::vector<Transform*> children = transform_.Children();
    // Walks a copy of the list, because a callback may re-parent or add children.
    for (Transform* child : children) {
        GameObject& childObject = child->gameObject();
        if (childObject.activeSelf_ && !childObject.IsDestroyed()) childObject.ApplyActivation(nowActive);
    }
}

// The caller must have taken wasActive before the parent changed; here the new parent already
// counts.
void GameObject::OnParentChanged(GameObject* parent, bool wasActive) {
    if (parent != nullptr && parent->scene_ != scene_ && scene_ != nullptr && parent->scene_ != nullptr) {
        // A child lives in its root's scene.
        std::vector<GameObject*> subtree;
        // The subtree is gathered first, so moving members doesn't disturb the scene's object list
        // during the walk.
        for (GameObject* candidate : scene_->GetAllGameObjects()) {
            if (candidate->transform().IsChildOf(transform_)) subtree.push_back(candidate);
        }
        Scene* from = scene_;
        Scene* to = parent->scene_;
        for (GameObject* member : subtree) to->Adopt(from->Release(member));
    }
    PropagateActivation(wasActive);
}

void GameObject::RefuseComponent() const {
    Log::Error(fmt::format("A component can't be added to \"{}\": the object is destroyed", name));
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.owner_ = this;
    components_.push_back(std::move(component));
    // Only the step from 0 to 1 registers the object with the scene; a second ticking component
    // just raises the count to 2.
    if (added.ticksEveryFrame_ && tickingComponents_++ == 0 && scene_ != nullptr) scene_->AddTicking(this);
    Engine* engine = Engine::TryCurrent();
    const bool building = engine != nullptr && engine->Scenes().IsBuildingScene();
    if (!building && ActiveInHierarchy()) Wake(added);
}

void GameObject::Wake(Component& component) {
    // Set before Awake runs, so that an activation change made inside Awake doesn't wake the
    // component again.
    component.awoken_ = true;
    component.Awake();
    if (component.IsDestroyed() || IsDestroyed()) return;
    // Checked afresh after Awake, which may have disabled the component, switched the object off,
    // or already led to OnEnable through a nested activation.
    if (component.enabled_ && ActiveInHierarchy() && !component.enableCalled_) {
        component.enableCalled_ = true;
        component.OnEnable();
        if (Engine* engine = Engine::TryCurrent(); engine != nullptr && !component.IsDestroyed()) {
            // Start isn't called here: the engine runs it from the queue, and skips a component
            // that is no longer active by then.
            engine->QueueStart(&component);
        }
    }
}

void GameObject::WakeComponents() {
    if (IsDestroyed() || !ActiveInHierarchy()) return;
    // Index loop: Awake may add components, which wake themselves as they are added.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& component = *components_[i];
        if (!component.awoken_ && !component.IsDestroyed()) Wake(component);
        if (IsDestroyed()) return;
    }
}

void GameObject::DestroyNow() {
    if (!BeginDestroy()) return;
    MarkDestroyRequested();
    // Repeat until no live child is left: a child's OnDestroy may re-parent or add others.
    for (bool destroyedAny = true; destroyedAny;) {
        destroyedAny = false;
        std::vector<Transform*> children = transform_.Children();
        for (Transform* child : children) {
            // Children already on their way out are passed over and don't count as progress;
            // otherwise one that stays in the list would keep this loop going for ever.
            if (child->gameObject().IsBeingDestroyed()) continue;
            Object::DestroyImmediate(&child->gameObject());
            destroyedAny = true;
        }
    }
    transform_.DropChildren();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* component = components_[i].get();
        if (!component->IsDestroyed()) Object::DestroyImmediate(component);
    }
    // The parent link is kept until now, so OnDestroy calls of the children and components can
    // still reach the ancestors.
    if (Transform* parent = transform_.Parent()) parent->DetachChild(&transform_);
    transform_.parent_ = nullptr;
    ExpireLifetime();
    if (scene_ != nullptr) scene_->NoteObjectDestroyed(this);
    // This only raises a flag; the engine sweeps at the end of the frame, after the destroy queue
    // is empty.
    if (Engine* engine = Engine::TryCurrent()) engine->NoteDestroyed();
}

void GameObject::SweepDestroyedComponents() {
    // Cleared so that the engine can list this object again when it next loses a component.
    componentsToSweep_ = false;
    std::erase_if(components_, [](const auto& component) { return component->IsDestroyed(); });
    // The frame passes skip an object whose count fell to 0; the scene drops it from its
    // ticking list when it next compacts.
    tickingComponents_ = static_cast<int>(
        std::count_if(components_.begin(), components_.end(), [](const auto& c) { return c->ticksEveryFrame_; }));
}

}  // namespace vc::engine
