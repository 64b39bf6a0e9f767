#pragma once
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"

namespace vc::engine {

class Collider;
class GameObject;
class Transform;

// Behaviour attached to a game object. The engine calls the virtual hooks in the frame
// order of Engine::Frame; every hook defaults to nothing.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Each physics step, for every collider that stays inside a trigger on this object.
    virtual void OnTriggerStay(Collider& /*other*/) {}

    // Runs a frame routine owned by this component: it ends when the component is
    // destroyed or its object is switched off.
    RoutineHandle StartCoroutine(Routine routine, std::string tag = {});
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const;

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    friend class Engine;
    friend class PhysicsWorld;

    // Called by the owning object when it is switched on or off.
    void HandleActivation(bool nowActive);
    void RunStart();

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    // Set when the component's type has a per-frame call (FixedUpdate, Update, LateUpdate),
    // so the frame passes visit only objects that have one.
    bool ticksEveryFrame_ = false;
    // Set when the component's type has its own OnTriggerStay, so contacts go only where heard.
    bool hearsContacts_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
};

}  // namespace vc::engine
