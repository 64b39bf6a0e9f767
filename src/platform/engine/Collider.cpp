/*
 * Ties a collider's enable, disable and destroy hooks to its membership in the physics world. It
 * joins the world that is current when it is enabled; later notices go through a weak pointer and
 * do nothing once that world is gone.
 */
#include "platform/engine/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsWorld.h"

namespace vc::engine {

bool Collider::InPlay() const {
    if (IsDestroyed() || IsDestroyRequested() || !IsActiveAndEnabled()) return false;
    const GameObject& owner = gameObject();
    return !owner.IsDestroyRequested() && !owner.IsBeingDestroyed() && HasShape();
}

void Collider::SetStatic(bool isStatic) {
    if (static_ == isStatic) return;
    static_ = isStatic;
    if (auto world = world_.lock()) world->ChangeStatic(*this);
}

void Collider::MarkMoved() {
    if (auto world = world_.lock()) world->MarkMoved(*this);
}

void Collider::OnEnable() {
    if (auto world = PhysicsWorld::CurrentShared()) world->Register(*this);
}

void Collider::OnDisable() { Leave(); }

void Collider::OnDestroy() { Leave(); }

// Disabling and destroying both end here. Clearing world_ makes a second call harmless, as there
// is no world left to unregister from.
void Collider::Leave() {
    if (auto world = world_.lock()) world->Unregister(*this);
    world_.reset();
    slot_ = -1;
}

}  // namespace vc::engine
