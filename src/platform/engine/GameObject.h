#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace vc::engine {

class Scene;

// A scene object: name, layer, active flag, transform and components. Scenes own game
// objects; game objects own their components.
class GameObject final : public Object {
public:
    // Creates an object in the active scene (under parent when given).
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    explicit GameObject(std::string objectName);
    ~GameObject() override;

    std::string name;
    std::string tag;

    int Layer() const { return layer_; }
    // Layers run 0..31; anything else is refused and the layer stays as it was.
    bool SetLayer(int layer);
    void SetLayerRecursively(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Scene* GetScene() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        // A destroyed object would never send the new component its OnDisable or OnDestroy.
        if (IsDestroyed() || IsBeingDestroyed()) {
            RefuseComponent();
            return nullptr;
        }
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        raw->ticksEveryFrame_ = HasFramePhase<T>();
        raw->hearsContacts_ = HearsContacts<T>();
        Attach(std::move(component));
        return raw;
    }

    // True when T (or a base between it and Component) declares a per-frame call: naming
    // &T::Update finds the class that declares it, so an inherited one is Component's own. A
    // call T hides from outside cannot be named here and counts as declared.
    template <class T>
    static constexpr bool HasFramePhase() {
        using Own = void (Component::*)();
        bool declares = false;
        if constexpr (requires { &T::FixedUpdate; }) {
            declares = declares || !std::is_same_v<decltype(&T::FixedUpdate), Own>;
        } else {
            declares = true;
        }
        if constexpr (requires { &T::Update; }) {
            declares = declares || !std::is_same_v<decltype(&T::Update), Own>;
        } else {
            declares = true;
        }
        if constexpr (requires { &T::LateUpdate; }) {
            declares = declares || !std::is_same_v<decltype(&T::LateUpdate), Own>;
        } else {
            declares = true;
        }
        return declares;
    }

    // True when T (or a base between it and Component) declares OnTriggerStay, as above.
    template <class T>
    static constexpr bool HearsContacts() {
        if constexpr (requires { &T::OnTriggerStay; }) {
            return !std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>;
        } else {
            return true;
        }
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (component->IsDestroyed()) continue;
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (component->IsDestroyed()) continue;
            if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
        }
        return found;
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || ActiveInHierarchy()) {
            if (T* own = GetComponent<T>()) return own;
        }
        for (Transform* child : transform_.Children()) {
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    Component* ComponentAt(int index) const { return components_[static_cast<size_t>(index)].get(); }

protected:
    void DestroyNow() override;

private:
    friend class Transform;
    friend class Scene;
    friend class Component;
    friend class Engine;
    friend class SceneManager;

    void Attach(std::unique_ptr<Component> component);
    void RefuseComponent() const;
    // Awake and OnEnable for components that have not woken yet, when the object is active.
    void WakeComponents();
    void OnParentChanged(GameObject* parent, bool wasActive);
    void Wake(Component& component);
    void ApplyActivation(bool nowActive);
    void PropagateActivation(bool wasActive);
    void SweepDestroyedComponents();

    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    Scene* scene_ = nullptr;
    // Position in the scene's list of objects.
    int sceneIndex_ = -1;
    // Components with a per-frame call; the object sits in its scene's ticking list while above 0.
    int tickingComponents_ = 0;
    int layer_ = 0;
    // A component of this live object was destroyed; the engine sweeps it out at the frame's end.
    bool componentsToSweep_ = false;
    bool activeSelf_ = true;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace vc::engine
