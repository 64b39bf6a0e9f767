#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Time.h"

namespace vc::engine {

class Component;
class GameObject;

// Owns the scenes, clocks and frame-routine scheduler, and runs one frame at a time.
// Exactly one engine is current at a time; game code reaches it through Current().
//
// One frame: scene loads advance; pending Start calls; fixed steps from an accumulator
// (FixedUpdate, then the physics hooks); the input hooks; Update; frame routines;
// LateUpdate; the late hooks (the renderer reads the scene there); then destruction.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    TimeState& GetTime() { return time_; }
    SceneManager& Scenes() { return scenes_; }
    Scheduler& Routines() { return scheduler_; }

    // Advances the game by one frame that took realDeltaSeconds of real time.
    void Frame(double realDeltaSeconds);

    // Delivered to every active component, as a phone delivers them to the app.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    bool IsQuitting() const { return quitting_; }

    using Hook = std::function<void()>;
    // Later subsystems plug in here: physics after each fixed step, input before Update,
    // drawing and detectors after LateUpdate.
    void AddFixedStepHook(Hook hook) { fixedStepHooks_.push_back(std::move(hook)); }
    void AddInputHook(Hook hook) { inputHooks_.push_back(std::move(hook)); }
    void AddLateHook(Hook hook) { lateHooks_.push_back(std::move(hook)); }

    // Engine plumbing used by objects and components.
    void QueueDestroy(Object* object);
    void QueueStart(Component* component);
    void NoteDestroyed() { destroyedSinceSweep_ = true; }
    void NoteComponentDestroyed(GameObject& owner);

private:
    enum class Phase { FixedUpdate, Update, LateUpdate };
    void RunPendingStarts();
    void RunPhase(Phase phase);
    void ProcessDestroyQueue();
    void SweepDestroyed();
    template <class Call>
    void ForEachActiveComponent(Call&& call);

    TimeState time_;
    Scheduler scheduler_;
    SceneManager scenes_;
    double fixedAccumulator_ = 0.0;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<GameObject*> frameObjects_;
    // Live objects that lost a component since the last sweep, each once.
    std::vector<Ref<GameObject>> componentSweeps_;
    std::vector<Hook> fixedStepHooks_;
    std::vector<Hook> inputHooks_;
    std::vector<Hook> lateHooks_;
    bool destroyedSinceSweep_ = false;
    bool quitting_ = false;
};

}  // namespace vc::engine
