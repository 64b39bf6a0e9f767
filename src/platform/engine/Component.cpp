#include "platform/engine/Component.h"

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace vc::engine {

Transform& Component::transform() const { return owner_->transform(); }

bool Component::IsActiveAndEnabled() const {
    return !IsDestroyed() && enabled_ && owner_ != nullptr && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_ || IsDestroyed()) return;
    enabled_ = enabled;
    if (!awoken_ || owner_ == nullptr || !owner_->ActiveInHierarchy()) return;
    if (enabled && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
        if (!started_) {
            if (Engine* engine = Engine::TryCurrent()) engine->QueueStart(this);
        }
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Component::HandleActivation(bool nowActive) {
    if (!awoken_) return;
    if (nowActive) {
        if (enabled_ && !enableCalled_) {
            enableCalled_ = true;
            OnEnable();
            if (!started_) {
                if (Engine* engine = Engine::TryCurrent()) engine->QueueStart(this);
            }
        }
        return;
    }
    if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
    // Switching an object off ends the routines its components run.
    StopAllCoroutines();
}

void Component::RunStart() {
    started_ = true;
    Start();
}

RoutineHandle Component::StartCoroutine(Routine routine, std::string tag) {
    // Switching an object off ends its routines, so none may start while it is off: it would
    // run on with nothing left to end it.
    if (owner_ != nullptr && !owner_->ActiveInHierarchy()) {
        Log::Error(
            fmt::format("Frame routine couldn't be started because the game object \"{}\" is inactive", owner_->name));
        return {};
    }
    return Engine::Current().Routines().StartOwned(std::move(routine), std::move(tag), OwnerToken(), LifeKey());
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Current().Routines().Kill(handle); }

void Component::StopAllCoroutines() {
    if (Engine* engine = Engine::TryCurrent()) {
        if (const void* key = LifeKey()) engine->Routines().KillOwner(key);
    }
}

void Component::DestroyNow() {
    if (!BeginDestroy()) return;
    MarkDestroyRequested();
    if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
    if (awoken_) OnDestroy();
    StopAllCoroutines();
    ExpireLifetime();
    if (Engine* engine = Engine::TryCurrent()) {
        engine->NoteDestroyed();
        // An object being destroyed takes its components with it; only a live one needs a sweep.
        if (owner_ != nullptr && !owner_->IsBeingDestroyed()) engine->NoteComponentDestroyed(*owner_);
    }
}

}  // namespace vc::engine
