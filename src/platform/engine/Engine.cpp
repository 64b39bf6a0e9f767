#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace vc::engine {
namespace {
Engine* current = nullptr;
// Catch-up limit per frame on top of the capped frame time, so rounding never piles up.
constexpr int kMaxFixedStepsPerFrame = 20;
}  // namespace

Engine::Engine() {
    if (current != nullptr) {
        Log::Error("An engine is already running; a second one cannot be started");
        std::abort();
    }
    current = this;
    time_.startRealtime = Clock::Current().MonotonicSeconds();
}

Engine::~Engine() {
    scenes_.UnloadAll();
    scheduler_.KillAll();
    current = nullptr;
}

Engine& Engine::Current() {
    if (current == nullptr) {
        Log::Error("No engine is running: create a vc::engine::Engine before using scenes, time or routines");
        std::abort();
    }
    return *current;
}

Engine* Engine::TryCurrent() { return current; }

void Engine::Frame(double realDeltaSeconds) {
    // A broken frame time (NaN, infinite, negative) counts as no time at all.
    const double realDelta = std::isfinite(realDeltaSeconds) ? std::max(0.0, realDeltaSeconds) : 0.0;
    const double capped = std::min(realDelta, static_cast<double>(time_.maximumDeltaTime));
    time_.unscaledDeltaTime = static_cast<float>(realDelta);
    time_.deltaTime = static_cast<float>(capped * static_cast<double>(time_.timeScale));
    time_.unscaledTime += realDelta;
    time_.time += static_cast<double>(time_.deltaTime);
    ++time_.frameCount;
    scheduler_.SetTime(time_.time, time_.unscaledTime);

    scenes_.AdvanceLoads();
    RunPendingStarts();

    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    const double step = static_cast<double>(time_.fixedDeltaTime);
    int steps = 0;
    // A tiny tolerance keeps 1/60 s frames from drifting a step late through rounding.
    while (step > 0.0 && fixedAccumulator_ + 1e-9 >= step && steps < kMaxFixedStepsPerFrame) {
        time_.inFixedTimeStep = true;
        time_.fixedTime += step;
        RunPhase(Phase::FixedUpdate);
        for (auto& hook : fixedStepHooks_) hook();
        time_.inFixedTimeStep = false;
        fixedAccumulator_ -= step;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0.0;

    for (auto& hook : inputHooks_) hook();
    RunPendingStarts();
    RunPhase(Phase::Update);
    scheduler_.Tick(time_.time, time_.unscaledTime);
    RunPhase(Phase::LateUpdate);
    for (auto& hook : lateHooks_) hook();

    ProcessDestroyQueue();
    if (destroyedSinceSweep_) {
        destroyedSinceSweep_ = false;
        SweepDestroyed();
    }
    scenes_.ReleaseRetiredScenes();
}

namespace {
// The per-component check of the frame passes. Most objects are roots, so their own flag
// answers without the call and the walk up the parents.
bool IsLiveAndActive(const GameObject& object) {
    if (object.IsDestroyed() || !object.ActiveSelf()) return false;
    return object.transform().Parent() == nullptr || object.ActiveInHierarchy();
}
}  // namespace

template <class Call>
void Engine::ForEachActiveComponent(Call&& call) {
    // The pass takes the reused list for itself: a call may start another pass (an
    // application call sent from Update), which must not refill the list under this one.
    std::vector<GameObject*> objects;
    objects.swap(frameObjects_);
    objects.clear();
    scenes_.CollectObjects(objects);
    for (GameObject* object : objects) {
        if (!IsLiveAndActive(*object)) continue;
        // Components added during the call wait for the next pass.
        const int count = object->ComponentCount();
        for (int i = 0; i < count; ++i) {
            Component* component = object->ComponentAt(i);
            if (component->IsDestroyed() || !component->Enabled()) continue;
            call(*component);
            if (!IsLiveAndActive(*object)) break;
        }
    }
    frameObjects_.swap(objects);
}

void Engine::RunPhase(Phase phase) {
    // Only objects with a per-frame component are visited, so a city of still chunks costs
    // nothing here. The pass takes the reused list for itself, as ForEachActiveComponent does.
    std::vector<GameObject*> objects;
    objects.swap(frameObjects_);
    objects.clear();
    scenes_.CollectTicking(objects);
    for (GameObject* object : objects) {
        if (!IsLiveAndActive(*object)) continue;
        const int count = object->ComponentCount();
        for (int i = 0; i < count; ++i) {
            Component* component = object->ComponentAt(i);
            if (!component->ticksEveryFrame_ || component->IsDestroyed() || !component->Enabled() ||
                !component->HasStarted()) {
                continue;
            }
            switch (phase) {
                case Phase::FixedUpdate: component->FixedUpdate(); break;
                case Phase::Update: component->Update(); break;
                case Phase::LateUpdate: component->LateUpdate(); break;
            }
            if (!IsLiveAndActive(*object)) break;
        }
    }
    frameObjects_.swap(objects);
}

void Engine::RunPendingStarts() {
    // Start may enable or create more components; they are started in the same pass.
    while (!pendingStarts_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStarts_);
        for (const Ref<Component>& ref : batch) {
            Component* component = ref.Get();
            if (component == nullptr || component->HasStarted() || !component->IsActiveAndEnabled()) continue;
            component->RunStart();
        }
    }
}

void Engine::NoteComponentDestroyed(GameObject& owner) {
    if (owner.componentsToSweep_) return;
    owner.componentsToSweep_ = true;
    componentSweeps_.emplace_back(&owner);
}

void Engine::SweepDestroyed() {
    // Only the objects that lost a component are looked at, not every object of the scenes.
    for (const Ref<GameObject>& ref : componentSweeps_) {
        if (GameObject* object = ref.Get()) object->SweepDestroyedComponents();
    }
    componentSweeps_.clear();
    for (Scene* scene : scenes_.LoadedScenes()) scene->SweepDestroyed();
}

void Engine::QueueStart(Component* component) { pendingStarts_.emplace_back(component); }

void Engine::QueueDestroy(Object* object) { destroyQueue_.emplace_back(object); }

void Engine::ProcessDestroyQueue() {
    // OnDestroy may destroy more objects; keep going until nothing is left.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (const Ref<Object>& ref : batch) {
            if (Object* object = ref.Get()) object->DestroyNow();
        }
    }
}

void Engine::SendApplicationPause(bool paused) {
    ForEachActiveComponent([paused](Component& component) { component.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachActiveComponent([focused](Component& component) { component.OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    if (quitting_) return;
    quitting_ = true;
    ForEachActiveComponent([](Component& component) { component.OnApplicationQuit(); });
}

}  // namespace vc::engine
