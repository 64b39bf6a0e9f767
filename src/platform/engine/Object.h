#pragma once
#include <memory>
#include <string>

namespace vc::engine {

// Shared by an object and every reference to it; expires when the object is destroyed.
struct ObjectLife {};

// Base of game objects and components: a name, an instance id and a lifetime that
// references can watch, so that "the object is gone" reads as null.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }

    // True from the moment the object is destroyed (callbacks have run); its memory is
    // released at the end of the frame.
    bool IsDestroyed() const { return life_ == nullptr; }
    // True once Destroy has been asked, before or after it took effect.
    bool IsDestroyRequested() const { return destroyRequested_; }
    // True while the destruction callbacks are running, and after.
    bool IsBeingDestroyed() const { return destroying_; }

    std::weak_ptr<const ObjectLife> Lifetime() const { return life_; }
    // The lifetime as a routine owner's token, and the address it points at (null once gone).
    std::weak_ptr<const void> OwnerToken() const { return life_; }
    const void* LifeKey() const { return life_.get(); }

    // Destruction happens at the end of the current frame.
    static void Destroy(Object* object);
    // Destruction happens now: callbacks run and references read null at once.
    static void DestroyImmediate(Object* object);

protected:
    // Runs the object's destruction callbacks and expires its lifetime.
    virtual void DestroyNow() = 0;
    void ExpireLifetime() { life_.reset(); }
    void MarkDestroyRequested() { destroyRequested_ = true; }
    // False when the destruction is already under way: an OnDisable or OnDestroy that
    // destroys its own object or component again must not run the callbacks a second time
    // (or recurse without end).
    bool BeginDestroy() {
        if (destroying_) return false;
        destroying_ = true;
        return true;
    }

private:
    friend class Engine;
    int instanceId_;
    bool destroyRequested_ = false;
    bool destroying_ = false;
    std::shared_ptr<ObjectLife> life_;
};

// A non-owning reference that reads as null once its object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}           // NOLINT(google-explicit-constructor): reads like a pointer
    Ref(T* object) : ptr_(object) {  // NOLINT(google-explicit-constructor)
        if (object != nullptr) life_ = object->Lifetime();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT(google-explicit-constructor)

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const ObjectLife> life_;
};

}  // namespace vc::engine
