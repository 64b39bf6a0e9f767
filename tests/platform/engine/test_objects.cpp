/*
 * Exercises the life of engine objects: creation, activation, frame calls, destruction,
 * references, component lookup, layers and the routines that components own. Tests build objects
 * in a fixture's engine, step it with RunFrames or engine.Frame, and compare what the hooks left
 * in the shared trace, in counters or in the log. Order matters throughout: some hooks run inside
 * the call that creates, switches or destroys an object, while Start, updates and deferred
 * destruction wait for a frame. Trace entries pile up until a test clears them, so an expected
 * list may include entries from earlier steps.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace vc::engine {
namespace {

using test::Recorder;
using test::Trace;

class ObjectsTest : public test::EngineTest {};

// Appends "label:routine" once per step, for ever.
Routine EveryFrame(Trace& trace, std::string label) {
    // The loop has no exit, so the routine ends only when its coroutine frame is destroyed from
    // outside. The label is taken by value and lives in that frame, while the trace is a reference
    // and has to outlive the routine.
    for (;;) {
        trace.push_back(label + ":routine");
        co_await NextFrame{};
    }
}

// Counts steps and tells when its frame has been freed.
struct FrameProbe {
    explicit FrameProbe(int& counter) : freed(&counter) {}
    // A copy would have a destructor of its own and count the same frame as freed twice.
    FrameProbe(const FrameProbe&) = delete;
    FrameProbe& operator=(const FrameProbe&) = delete;
    ~FrameProbe() { ++*freed; }
    // Points at the caller's counter without owning it, so the counter must still exist when the
    // frame is freed.
    int* freed;
};

// Both arguments are references kept in the coroutine frame, so a test has to end the routine
// before its local counters go out of scope.
Routine CountSteps(int& steps, int& freed) {
    // A local of the coroutine lives in its frame. Since the loop below has no end, the destructor
    // runs, and freed goes up, just when the suspended frame is destroyed.
    FrameProbe probe(freed);
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

// A recorder that starts an every-frame routine in Start.
class RoutineRecorder : public Recorder {
public:
    using Recorder::Recorder;
    void Start() override {
        // The base call comes first so that "label:Start" is in the trace before the routine's
        // first step, which StartCoroutine runs at once.
        Recorder::Start();
        StartCoroutine(EveryFrame(Out(), Label()));
    }
};

// Runs a test-supplied action from one of its hooks.
class Scripted : public Component {
public:
    // Each action may be left empty. The hooks test for that before the call, as calling an empty
    // std::function throws.
    std::function<void(Scripted&)> onUpdate;
    std::function<void(Scripted&)> onLateUpdate;
    std::function<void(Scripted&)> onDisable;
    std::function<void(Scripted&)> onDestroy;
    int updates = 0;
    int destroys = 0;
    int disables = 0;

    void Update() override {
        // Counted before the action runs, so an action sees 1 during the component's first Update.
        // Tests use this to pick the frame in which they act.
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override {
        ++disables;
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        // Counted ahead of the action, so the call is on record even if the action destroys this
        // component again.
        ++destroys;
        if (onDestroy) onDestroy(*this);
    }
};

// Counts its calls, for objects made in bulk.
class Counter : public Component {
public:
    void Update() override { ++updates; }
    void OnDestroy() override { ++destroys; }
    int updates = 0;
    int destroys = 0;
};

// ---- life cycle -------------------------------------------------------------------------

TEST_F(ObjectsTest, AwakeAndOnEnableRunAtCreationAndStartBeforeTheFirstUpdate) {
    GameObject* object = GameObject::Create("hero");
    auto* recorder = object->AddComponent<Recorder>(trace, "hero");
    // No frame has run yet, so these two entries come from inside AddComponent itself.
    EXPECT_EQ(trace, (Trace{"hero:Awake", "hero:OnEnable"}));
    EXPECT_TRUE(recorder->HasAwoken());
    EXPECT_FALSE(recorder->HasStarted());

    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"hero:Awake", "hero:OnEnable", "hero:Start", "hero:FixedUpdate", "hero:Update",
                            "hero:LateUpdate"}));
    EXPECT_TRUE(recorder->HasStarted());

    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"hero:FixedUpdate", "hero:Update", "hero:LateUpdate"})) << "Start runs only once";
}

TEST_F(ObjectsTest, OneFrameRunsFixedStepsThenInputThenUpdateThenRoutinesThenLateUpdateThenDestruction) {
    GameObject* object = GameObject::Create("a");
    object->AddComponent<RoutineRecorder>(trace, "a");
    // The hooks write to the same trace as the component, which lets one list show how engine
    // hooks and component calls are interleaved.
    engine.AddFixedStepHook([this] { trace.push_back("fixed hook"); });
    engine.AddInputHook([this] { trace.push_back("input hook"); });
    engine.AddLateHook([this] { trace.push_back("late hook"); });
    // This frame uses up Start and the routine's first step, so after the clear the trace holds
    // one ordinary frame and nothing else.
    RunFrames(1);
    trace.clear();

    // Two fixed steps fit in a 0.04 s frame; the object goes at the end of it.
    Object::Destroy(object);
    engine.Frame(0.04);
    EXPECT_EQ(trace, (Trace{"a:FixedUpdate", "fixed hook", "a:FixedUpdate", "fixed hook", "input hook", "a:Update",
                            "a:routine", "a:LateUpdate", "late hook", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(ObjectsTest, StartRunsBeforeFixedUpdateAndTheFirstRoutineStepRunsInsideStart) {
    GameObject::Create("a")->AddComponent<RoutineRecorder>(trace, "a");
    RunFrames(1);
    // "a:routine" appears twice: the first step runs up to its first co_await inside Start, and
    // the second comes at the routine stage of the same frame, after Update.
    EXPECT_EQ(trace, (Trace{"a:Awake", "a:OnEnable", "a:Start", "a:routine", "a:FixedUpdate", "a:Update", "a:routine",
                            "a:LateUpdate"}));
}

TEST_F(ObjectsTest, ComponentsAddedDuringUpdateStartNextFrameBeforeTheirFirstUpdate) {
    GameObject* host = GameObject::Create("host");
    auto* spawner = host->AddComponent<Scripted>();
    spawner->onUpdate = [this](Scripted& self) {
        // Without this guard each later frame would add another pair of recorders, and the counts
        // of one Update at the end would fail.
        if (self.updates == 1) {
            self.gameObject().AddComponent<Recorder>(trace, "late");
            Spawn("fresh");
        }
    };
    RunFrames(1);
    EXPECT_EQ(spawner->updates, 1);
    EXPECT_EQ(trace, (Trace{"late:Awake", "late:OnEnable", "fresh:Awake", "fresh:OnEnable"}))
        << "a component added while iterating neither starts nor updates in that frame";

    trace.clear();
    RunFrames(1);
    // Both entries must be found before their positions are compared: a negative index for a
    // missing Start would satisfy the less-than checks below without proving anything.
    ASSERT_GE(IndexOf("late:Start"), 0);
    ASSERT_GE(IndexOf("fresh:Start"), 0);
    EXPECT_LT(IndexOf("late:Start"), IndexOf("late:FixedUpdate"));
    EXPECT_LT(IndexOf("fresh:Start"), IndexOf("fresh:FixedUpdate"));
    EXPECT_LT(IndexOf("late:FixedUpdate"), IndexOf("late:Update"));
    EXPECT_EQ(CountOf("late:Update"), 1);
    EXPECT_EQ(CountOf("fresh:Update"), 1);
}

TEST_F(ObjectsTest, ApplicationCallsReachActiveEnabledComponentsOnly) {
    Spawn("on");
    GameObject* off = Spawn("off");
    // Both objects were active when made and have already been through OnEnable, so what keeps the
    // calls below from them is their present state. One is switched off as an object, the other
    // only in its component.
    off->SetActive(false);
    GameObject* disabled = Spawn("disabled");
    disabled->GetComponent<Recorder>()->SetEnabled(false);
    trace.clear();

    // Losing focus shows up as "Blur". The two pause calls differ just in their argument, true
    // giving "Pause" and false "Resume".
    engine.SendApplicationFocus(false);
    engine.SendApplicationPause(true);
    engine.SendApplicationPause(false);
    engine.SendApplicationQuit();
    engine.SendApplicationQuit();
    EXPECT_EQ(trace, (Trace{"on:Blur", "on:Pause", "on:Resume", "on:Quit"})) << "quit is delivered once";
    EXPECT_TRUE(engine.IsQuitting());
}

// ---- enabling and activation --------------------------------------------------------------

TEST_F(ObjectsTest, SetEnabledCallsOnEnableAndOnDisableOnlyOnRealChanges) {
    GameObject* object = Spawn("c");
    auto* recorder = object->GetComponent<Recorder>();
    RunFrames(1);
    trace.clear();

    recorder->SetEnabled(false);
    // The repeat changes nothing and must add no second OnDisable. The pair of SetEnabled(true)
    // calls further down checks the same for OnEnable.
    recorder->SetEnabled(false);
    EXPECT_EQ(trace, (Trace{"c:OnDisable"}));
    EXPECT_FALSE(recorder->IsActiveAndEnabled());
    RunFrames(2);
    EXPECT_EQ(trace, (Trace{"c:OnDisable"})) << "a disabled component gets no frame calls";

    recorder->SetEnabled(true);
    recorder->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"c:OnDisable", "c:OnEnable", "c:FixedUpdate", "c:Update", "c:LateUpdate"}))
        << "re-enabling does not start again";
}

TEST_F(ObjectsTest, ComponentDisabledBeforeItsFirstFrameStartsWhenEnabled) {
    GameObject* object = GameObject::Create("c");
    auto* recorder = object->AddComponent<Recorder>(trace, "c");
    // Switched off after OnEnable but before any frame, so Start is still owed. Two frames pass
    // without it, and the first frame after re-enabling delivers it ahead of FixedUpdate.
    recorder->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(trace, (Trace{"c:Awake", "c:OnEnable", "c:OnDisable"}));
    EXPECT_FALSE(recorder->HasStarted());

    recorder->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable", "c:Start", "c:FixedUpdate",
                            "c:Update", "c:LateUpdate"}));
}

TEST_F(ObjectsTest, SetActiveSwitchesComponentsAndChildrenButNotChildrenSwitchedOffThemselves) {
    GameObject* parent = Spawn("parent");
    GameObject* child = Spawn("child", &parent->transform());
    GameObject* sleeper = Spawn("sleeper", &parent->transform());
    // Sets the child's own switch, which is separate from the parent's. When the parent comes back
    // on, this object has to stay off.
    sleeper->SetActive(false);
    RunFrames(1);
    trace.clear();

    parent->SetActive(false);
    EXPECT_EQ(trace, (Trace{"parent:OnDisable", "child:OnDisable"}));
    // A child has two states: its own switch, still on here, and the effective one, which is off
    // because its parent is off.
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    RunFrames(2);
    // The two entries are the OnDisable calls already checked above, so an unchanged size means
    // the two frames added nothing.
    EXPECT_EQ(trace.size(), 2u) << "nothing under a switched-off object runs";

    trace.clear();
    parent->SetActive(false);
    EXPECT_TRUE(trace.empty()) << "switching off twice calls nothing";
    parent->SetActive(true);
    EXPECT_EQ(trace, (Trace{"parent:OnEnable", "child:OnEnable"}));
    EXPECT_FALSE(sleeper->ActiveInHierarchy()) << "a child switched off itself stays off";
    // Counts only what came after the last clear. The object was active when spawned, so its real
    // Awake entry is long gone from the trace.
    EXPECT_EQ(CountOf("sleeper:Awake"), 0);
}

TEST_F(ObjectsTest, ComponentsOfInactiveObjectsAreNotAwokenUntilActivated) {
    GameObject* parent = GameObject::Create("parent");
    // Switched off before anything is attached, so AddComponent finds the object inactive and
    // holds Awake back.
    parent->SetActive(false);
    auto* own = parent->AddComponent<Recorder>(trace, "own");
    auto* off = parent->AddComponent<Recorder>(trace, "off");
    off->SetEnabled(false);
    GameObject* child = Spawn("child", &parent->transform());
    RunFrames(3);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(own->HasAwoken());
    EXPECT_FALSE(child->GetComponent<Recorder>()->HasAwoken());

    parent->SetActive(true);
    // Waking goes through the parent's components in the order they were added, each with its
    // Awake and OnEnable together, and then down to the child.
    EXPECT_EQ(trace, (Trace{"own:Awake", "own:OnEnable", "off:Awake", "child:Awake", "child:OnEnable"}))
        << "a disabled component wakes but is not enabled";
    RunFrames(1);
    EXPECT_EQ(CountOf("own:Start"), 1);
    EXPECT_EQ(CountOf("child:Start"), 1);
    // Awake depends on the object being active, but Start also needs the component enabled, so
    // this one is awake and still not started.
    EXPECT_EQ(CountOf("off:Start"), 0);
    EXPECT_EQ(CountOf("own:Awake"), 1);
}

TEST_F(ObjectsTest, NeverActivatedComponentsGetNoOnDisableOrOnDestroy) {
    GameObject* object = GameObject::Create("dormant");
    object->SetActive(false);
    object->AddComponent<Recorder>(trace, "dormant");
    // OnDisable and OnDestroy are owed only to components that had their Awake. This one was added
    // to an inactive object, so it goes without a single call.
    Object::DestroyImmediate(object);
    EXPECT_TRUE(trace.empty());
}

TEST_F(ObjectsTest, ReparentingUnderAnInactiveObjectSwitchesOffAndBack) {
    GameObject* shelf = GameObject::Create("shelf");
    shelf->SetActive(false);
    GameObject* item = Spawn("item");
    RunFrames(1);
    trace.clear();

    // Changing the parent recomputes the effective state at once, with no frame needed: under the
    // inactive shelf the item goes off, and back at the root it comes on again.
    item->transform().SetParent(&shelf->transform());
    EXPECT_EQ(trace, (Trace{"item:OnDisable"}));
    item->transform().SetParent(nullptr);
    EXPECT_EQ(trace, (Trace{"item:OnDisable", "item:OnEnable"}));

    // A never-woken object wakes when it is moved out from under a switched-off parent.
    GameObject* boxed = Spawn("boxed", &shelf->transform());
    EXPECT_EQ(CountOf("boxed:Awake"), 0);
    boxed->transform().SetParent(nullptr);
    EXPECT_EQ(CountOf("boxed:Awake"), 1);
    EXPECT_EQ(CountOf("boxed:OnEnable"), 1);
}

// A duplicate manager removes itself from its own Awake.
class SelfRemoving : public Recorder {
public:
    using Recorder::Recorder;
    void Awake() override {
        Recorder::Awake();
        // Runs while AddComponent is still in progress, so the engine has to notice after Awake
        // that the component is gone and leave out OnEnable and Start.
        Object::DestroyImmediate(this);
    }
};

TEST_F(ObjectsTest, ComponentDestroyingItselfInAwakeGetsNoOnEnableOrStart) {
    GameObject* object = GameObject::Create("host");
    auto* kept = object->AddComponent<Recorder>(trace, "kept");
    // Held in a Ref rather than a raw pointer: a Ref reads null for a destroyed component as well
    // as for a null result, so the check holds whichever AddComponent returns.
    Ref<SelfRemoving> removed = object->AddComponent<SelfRemoving>(trace, "dup");
    EXPECT_EQ(removed, nullptr);
    EXPECT_EQ(object->GetComponent<SelfRemoving>(), nullptr);
    RunFrames(2);
    EXPECT_EQ(CountOf("dup:Awake"), 1);
    EXPECT_EQ(CountOf("dup:OnDestroy"), 1);
    EXPECT_EQ(CountOf("dup:OnEnable"), 0);
    EXPECT_EQ(CountOf("dup:Start"), 0);
    EXPECT_EQ(CountOf("dup:Update"), 0);
    EXPECT_EQ(CountOf("kept:Update"), 2);
    EXPECT_EQ(object->ComponentCount(), 1);
    // Recorder is also the base of the removed class, so this shows that a lookup by base type
    // does not find the dead component either.
    EXPECT_EQ(object->GetComponent<Recorder>(), kept);
}

// ---- destruction ----------------------------------------------------------------------------

TEST_F(ObjectsTest, DeferredDestroyKeepsTheObjectUsableUntilTheEndOfTheFrame) {
    GameObject* target = Spawn("target");
    GameObject* killer = GameObject::Create("killer");
    auto* script = killer->AddComponent<Scripted>();
    Ref<GameObject> ref = target;
    Ref<Recorder> componentRef = target->GetComponent<Recorder>();
    bool seenInLateUpdate = false;
    bool seenInLateHook = false;
    script->onUpdate = [&](Scripted& self) {
        // Acts in the second frame, so the first can finish undisturbed and give the object count
        // used as a baseline.
        if (self.updates == 2) Object::Destroy(ref.Get());
    };
    script->onLateUpdate = [&](Scripted& self) {
        if (self.updates != 2) return;
        // LateUpdate runs after the request made in Update. The target must then be marked for
        // destruction, yet still alive, reachable through the Ref and complete with its component
        // and name.
        seenInLateUpdate = ref != nullptr && ref->IsDestroyRequested() && !ref->IsDestroyed() &&
                           ref->GetComponent<Recorder>() != nullptr && ref->name == "target";
    };
    engine.AddLateHook([&] {
        // Late hooks run after LateUpdate and before destruction, which makes this the last point
        // in the frame where both references should still hold.
        if (script->updates == 2) seenInLateHook = ref != nullptr && componentRef != nullptr;
    });
    RunFrames(1);
    // Two objects exist here, target and killer. The count after the next frame must be 1, which
    // shows that the dead object has left the scene's storage and not just been marked.
    const int before = engine.Scenes().ActiveScene()->ObjectCount();
    RunFrames(1);
    EXPECT_TRUE(seenInLateUpdate);
    EXPECT_TRUE(seenInLateHook);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(componentRef, nullptr);
    EXPECT_EQ(CountOf("target:OnDisable"), 1);
    EXPECT_EQ(CountOf("target:OnDestroy"), 1);
    EXPECT_EQ(engine.Scenes().ActiveScene()->ObjectCount(), before - 1) << "the dead object is swept";
    RunFrames(2);
    // Two more frames show that a finished request is not carried out again.
    EXPECT_EQ(CountOf("target:OnDestroy"), 1);
}

TEST_F(ObjectsTest, DestroyBetweenFramesTakesEffectAtTheEndOfTheNextFrame) {
    GameObject* target = Spawn("target");
    Ref<GameObject> ref = target;
    Object::Destroy(target);
    // Outside a frame the request just waits: the object is marked but alive, and still gets one
    // full frame before it goes.
    EXPECT_NE(ref, nullptr);
    EXPECT_TRUE(target->IsDestroyRequested());
    EXPECT_FALSE(target->IsDestroyed());
    RunFrames(1);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(CountOf("target:OnDestroy"), 1);
}

TEST_F(ObjectsTest, DestroyImmediateTakesEffectAtOnce) {
    GameObject* target = Spawn("target");
    Ref<GameObject> ref = target;
    Ref<Component> componentRef = target->GetComponent<Recorder>();
    Object::DestroyImmediate(target);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(componentRef, nullptr);
    // There is no Start in the list, because no frame ran between creation and destruction. The
    // next frame must not deliver one late.
    EXPECT_EQ(trace, (Trace{"target:Awake", "target:OnEnable", "target:OnDisable", "target:OnDestroy"}));
    EXPECT_TRUE(engine.Scenes().ActiveScene()->GetAllGameObjects().empty());
    RunFrames(1);
    EXPECT_EQ(CountOf("target:Start"), 0);
    EXPECT_EQ(engine.Scenes().ActiveScene()->ObjectCount(), 0);
}

TEST_F(ObjectsTest, DestroyingAComponentLeavesItsObjectAndNeighbours) {
    GameObject* object = GameObject::Create("pair");
    auto* gone = object->AddComponent<Recorder>(trace, "gone");
    object->AddComponent<Recorder>(trace, "kept");
    RunFrames(1);
    trace.clear();
    Ref<Recorder> ref = gone;
    Object::Destroy(gone);
    EXPECT_EQ(object->GetComponent<Recorder>(), gone) << "still there until the end of the frame";
    RunFrames(1);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(object->ComponentCount(), 1);
    // Lookup returned the first recorder while it was only marked. Once it is destroyed, the same
    // call moves on to its neighbour.
    EXPECT_EQ(object->GetComponent<Recorder>()->Label(), "kept");
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"kept:FixedUpdate", "kept:Update", "kept:LateUpdate"}));
}

struct ParentDestroyCase {
    const char* name;
    bool immediate;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const ParentDestroyCase& c, std::ostream* os) { *os << c.name; }

class ParentDestroyTest : public test::EngineTest, public ::testing::WithParamInterface<ParentDestroyCase> {};

TEST_P(ParentDestroyTest, DestroyingAParentDestroysItsWholeSubtreeOnce) {
    GameObject* parent = Spawn("parent");
    GameObject* child = Spawn("child", &parent->transform());
    GameObject* grandchild = Spawn("grandchild", &child->transform());
    GameObject* sibling = Spawn("sibling");
    RunFrames(1);
    // Taken before the destruction, because raw pointers could not tell afterwards whether their
    // objects are still alive.
    Ref<GameObject> refs[] = {parent, child, grandchild};
    Ref<Recorder> grandchildComponent = grandchild->GetComponent<Recorder>();

    if (GetParam().immediate) {
        Object::DestroyImmediate(parent);
    } else {
        Object::Destroy(parent);
        // The grandchild is now due both by its own request and through its parent, and the count
        // of OnDestroy calls below must still be 1.
        Object::Destroy(grandchild);  // asked twice over: still destroyed once
        EXPECT_NE(refs[2], nullptr);
        RunFrames(1);
    }
    for (const auto& ref : refs) EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(grandchildComponent, nullptr);
    for (const char* name : {"parent", "child", "grandchild"}) {
        EXPECT_EQ(CountOf(std::string(name) + ":OnDestroy"), 1) << name;
    }
    EXPECT_EQ(CountOf("sibling:OnDestroy"), 0);
    RunFrames(1);
    // Comparing the whole list checks two things at once: the sibling survived, and nothing of the
    // subtree remains in the scene.
    ASSERT_EQ(engine.Scenes().ActiveScene()->GetAllGameObjects(), std::vector<GameObject*>{sibling});
}

// The last argument turns each case's name into the end of the test name, such as
// "Modes/ParentDestroyTest.DestroyingAParentDestroysItsWholeSubtreeOnce/Deferred". GoogleTest
// requires these endings to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Modes, ParentDestroyTest,
                         ::testing::Values(ParentDestroyCase{"Deferred", false}, ParentDestroyCase{"Immediate", true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ObjectsTest, DestroyingAChildDetachesItFromItsParent) {
    GameObject* parent = Spawn("parent");
    GameObject* child = Spawn("child", &parent->transform());
    Object::DestroyImmediate(child);
    // Checked before any frame runs, so the link to the parent must be cut by DestroyImmediate
    // itself and not by a later sweep.
    EXPECT_EQ(parent->transform().ChildCount(), 0);
    RunFrames(1);
    EXPECT_EQ(CountOf("parent:OnDestroy"), 0);
}

TEST_F(ObjectsTest, DestroyAskedTwiceOrFollowedByDestroyImmediateCallsOnDestroyOnce) {
    GameObject* a = Spawn("a");
    GameObject* b = Spawn("b");
    Object::Destroy(a);
    Object::Destroy(a);
    Object::Destroy(b);
    // Overtakes the deferred request for b made just above. The frames that follow must find b
    // already dead and skip it.
    Object::DestroyImmediate(b);
    // Here b is destroyed but no frame has run since, so the call has to recognise a dead object
    // and leave its callbacks alone.
    Object::DestroyImmediate(b);
    EXPECT_EQ(CountOf("b:OnDestroy"), 1);
    RunFrames(2);
    EXPECT_EQ(CountOf("a:OnDestroy"), 1);
    EXPECT_EQ(CountOf("b:OnDestroy"), 1);
    // Passing null is allowed in both calls and does nothing. The random test further down depends
    // on this when it picks an object that is already dead.
    Object::Destroy(nullptr);
    Object::DestroyImmediate(nullptr);
}

struct ReentryCase {
    const char* name;
    bool fromOnDisable;  // otherwise from OnDestroy
    bool destroyObject;  // otherwise the component itself
};
void PrintTo(const ReentryCase& c, std::ostream* os) { *os << c.name; }

class DestroyReentryTest : public test::EngineTest, public ::testing::WithParamInterface<ReentryCase> {};

// Game code tidies up in OnDisable and OnDestroy, sometimes by destroying again what is already dying.
TEST_P(DestroyReentryTest, DestroyImmediateFromADestructionCallbackRunsEachCallbackOnce) {
    const ReentryCase& c = GetParam();
    GameObject* object = GameObject::Create("dying");
    auto* script = object->AddComponent<Scripted>();
    // Copies the case into the action, which re-enters destruction from within a callback of the
    // same component. The engine must see that it is already being destroyed, or the callback
    // would call itself without end.
    auto again = [c](Scripted& self) {
        if (c.destroyObject) {
            Object::DestroyImmediate(&self.gameObject());
        } else {
            Object::DestroyImmediate(&self);
        }
    };
    if (c.fromOnDisable) {
        script->onDisable = again;
    } else {
        script->onDestroy = again;
    }
    Ref<GameObject> ref = object;
    Object::DestroyImmediate(object);
    EXPECT_EQ(ref, nullptr);
    // The counters are read through the raw pointer before the next frame, since the end of a
    // frame sweeps dead objects away.
    EXPECT_EQ(script->disables, 1);
    EXPECT_EQ(script->destroys, 1);
    RunFrames(1);
}

// The four cases cover both callbacks combined with both targets: the component itself, and the
// object that is already taking it down.
INSTANTIATE_TEST_SUITE_P(Callbacks, DestroyReentryTest,
                         ::testing::Values(ReentryCase{"OnDisableDestroysComponent", true, false},
                                           ReentryCase{"OnDisableDestroysObject", true, true},
                                           ReentryCase{"OnDestroyDestroysComponent", false, false},
                                           ReentryCase{"OnDestroyDestroysObject", false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ObjectsTest, DestroyingAndSpawningWhileIteratingIsSafe) {
    constexpr int kStart = 40;
    std::vector<Ref<GameObject>> objects;
    // The fixed seed makes the sequence of picks repeatable, so a failure can be reproduced.
    RandomGenerator random(1234);
    int spawned = 0;
    for (int i = 0; i < kStart; ++i) {
        GameObject* object = GameObject::Create("original");
        object->AddComponent<Counter>();
        auto* chaos = object->AddComponent<Scripted>();
        // The action runs long after this loop has ended, so capturing by reference works only
        // because it uses nothing but objects, random and spawned, which are declared outside the
        // loop.
        chaos->onUpdate = [&](Scripted& self) {
            // Every object spawns, destroys one other object later or earlier in the list
            // (deferred or at once), and sometimes itself or a component of its own.
            const int pick = random.Range(0, static_cast<int>(objects.size()));
            // May be null, if the chosen object died earlier, or the very object this action
            // belongs to. Both are wanted here.
            GameObject* victim = objects[static_cast<size_t>(pick)].Get();
            if (random.Range(0, 2) == 0) {
                Object::Destroy(victim);
            } else {
                Object::DestroyImmediate(victim);
            }
            if (random.Range(0, 4) == 0) {
                GameObject* fresh = GameObject::Create("spawned");
                ++spawned;
                // Spawned objects get a Counter but no Scripted, so they can be victims but do not
                // act. Only the original 40 cause changes, and fewer of them as they die.
                fresh->AddComponent<Counter>();
                objects.emplace_back(fresh);
            }
            if (random.Range(0, 8) == 0) Object::Destroy(&self.gameObject());
            if (random.Range(0, 8) == 0) Object::DestroyImmediate(self.GetComponent<Counter>());
            // The victim may have been this very object, destroyed at once a few lines above.
            // Adding to a destroyed object is refused with an error, so that case is left out.
            if (random.Range(0, 8) == 0 && !self.gameObject().IsDestroyed()) self.gameObject().AddComponent<Counter>();
        };
        objects.emplace_back(object);
    }

    for (int frame = 0; frame < 30; ++frame) {
        RunFrames(1);
        for (const auto& ref : objects) {
            if (GameObject* object = ref.Get()) {
                // The frame has ended, so each deferred request has been carried out. A survivor
                // that is still marked would mean one was missed.
                EXPECT_FALSE(object->IsDestroyRequested());
                for (Counter* counter : object->GetComponents<Counter>()) {
                    // A counter gets at most one Update per frame: after the third frame, where
                    // frame is 2, it may show up to 3, or fewer if it was added later.
                    EXPECT_LE(counter->updates, frame + 1);
                    EXPECT_EQ(counter->destroys, 0);
                }
            }
        }
    }
    int alive = 0;
    // Each object made in this test was also put in the list, so the live references must match
    // the scene exactly. A higher scene count would mean dead objects were left behind.
    for (const auto& ref : objects) alive += ref ? 1 : 0;
    EXPECT_EQ(static_cast<int>(engine.Scenes().ActiveScene()->GetAllGameObjects().size()), alive);
    EXPECT_EQ(engine.Scenes().ActiveScene()->ObjectCount(), alive) << "every dead object is swept";
    // Guards the test itself: if the random picks never spawned anything, the checks above would
    // say nothing about spawning during iteration.
    EXPECT_GT(spawned, 0);
}

TEST_F(ObjectsTest, ObjectDestroyedAtOnceLaterInTheFrameGetsNoUpdateWhileADeferredOneDoes) {
    // Created first so that its Update comes before the others and can still affect what they get
    // in the same frame.
    GameObject* killer = GameObject::Create("killer");
    auto* script = killer->AddComponent<Scripted>();
    GameObject* atOnce = Spawn("atOnce");
    GameObject* deferred = Spawn("deferred");
    Ref<GameObject> atOnceRef = atOnce;
    Ref<GameObject> deferredRef = deferred;
    RunFrames(1);
    trace.clear();
    script->onUpdate = [&](Scripted&) {
        // Takes effect while the frame is going through its objects, so the frame must check that
        // each one is still alive before calling it. The object marked on the next line still gets
        // its Update and LateUpdate.
        Object::DestroyImmediate(atOnceRef.Get());
        Object::Destroy(deferredRef.Get());
        Spawn("newcomer");
    };
    RunFrames(1);
    EXPECT_EQ(CountOf("atOnce:Update"), 0);
    EXPECT_EQ(CountOf("deferred:Update"), 1);
    EXPECT_EQ(CountOf("deferred:LateUpdate"), 1);
    EXPECT_EQ(CountOf("newcomer:Update"), 0);
    EXPECT_EQ(CountOf("newcomer:LateUpdate"), 0);
}

TEST_F(ObjectsTest, ApplicationCallsFromInsideUpdateAfterSpawningAreSafe) {
    GameObject* host = GameObject::Create("host");
    auto* script = host->AddComponent<Scripted>();
    Spawn("after");
    RunFrames(1);
    trace.clear();
    script->onUpdate = [this](Scripted& self) {
        if (self.updates != 2) return;
        // Enough new objects to outgrow any list the engine kept from the last pass.
        for (int i = 0; i < 200; ++i) GameObject::Create("crowd" + std::to_string(i))->AddComponent<Counter>();
        // Starts a second pass over the components while the Update pass is under way. If both
        // shared one list, the outer pass would lose its place, and "after" might miss its Update
        // or get it twice.
        engine.SendApplicationPause(true);
    };
    RunFrames(1);
    EXPECT_EQ(CountOf("after:Pause"), 1);
    EXPECT_EQ(CountOf("after:Update"), 1) << "the frame goes on over the objects it collected";
}

TEST_F(ObjectsTest, ComponentAddedToADyingObjectFromOnDestroyDiesWithIt) {
    GameObject* object = GameObject::Create("dying");
    auto* script = object->AddComponent<Scripted>();
    Ref<Counter> added;
    // By now the object is on its way out but not yet dead. Whether AddComponent returns null or a
    // component that dies with its object, the Ref reads null afterwards.
    script->onDestroy = [&added](Scripted& self) { added = self.gameObject().AddComponent<Counter>(); };
    Object::DestroyImmediate(object);
    EXPECT_EQ(added, nullptr);
    RunFrames(1);
    EXPECT_TRUE(engine.Scenes().ActiveScene()->GetAllGameObjects().empty());
    EXPECT_EQ(engine.Scenes().ActiveScene()->ObjectCount(), 0);
}

// ---- identity and layers ----------------------------------------------------------------------

TEST_F(ObjectsTest, InstanceIdsAreUniqueAndNeverReused) {
    std::set<int> ids;
    int made = 0;
    for (int i = 0; i < 50; ++i) {
        GameObject* object = GameObject::Create("o");
        ids.insert(object->GetInstanceID());
        ids.insert(object->AddComponent<Counter>()->GetInstanceID());
        ids.insert(object->AddComponent<Counter>()->GetInstanceID());
        made += 3;
        // Destroys every second object, 25 in all, so there are plenty of retired ids that a
        // faulty allocator could hand out again.
        if (i % 2 == 0) Object::DestroyImmediate(object);
    }
    // The frame sweeps the dead objects before the last ten are made, giving any reuse of ids a
    // chance to show.
    RunFrames(1);
    for (int i = 0; i < 10; ++i) {
        ids.insert(GameObject::Create("late")->GetInstanceID());
        ++made;
    }
    // A set drops duplicates, so its size equals the number made only if all ids differ: 50 times
    // 3, plus 10, is 160.
    EXPECT_EQ(static_cast<int>(ids.size()), made);
    EXPECT_EQ(ids.count(0), 0u);
}

struct LayerCase {
    int layer;
    bool accepted;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << "layer " << c.layer; }

class LayerTest : public test::EngineTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, LayersOutsideZeroToThirtyOneAreRefusedWithAnError) {
    const LayerCase& c = GetParam();
    GameObject* parent = GameObject::Create("crate");
    GameObject* child = GameObject::Create("lid", &parent->transform());
    // Parent and child start on different valid layers, so a refused call can be recognised by 5
    // and 6 staying as they were.
    ASSERT_TRUE(parent->SetLayer(5));
    ASSERT_TRUE(child->SetLayer(6));

    EXPECT_EQ(parent->SetLayer(c.layer), c.accepted);
    EXPECT_EQ(parent->Layer(), c.accepted ? c.layer : 5);
    parent->SetLayerRecursively(c.layer);
    // With layer 8 the recursive call brings the child from 6 to 8. With 32 it is refused as a
    // whole, so the child keeps 6 as well.
    EXPECT_EQ(child->Layer(), c.accepted ? c.layer : 6);
    if (c.accepted) {
        EXPECT_EQ(log.Count(LogType::Error), 0);
    } else {
        // The message has to name the object and the rejected value. Both calls above were made on
        // "crate", so that is the name to look for.
        EXPECT_TRUE(log.Contains(LogType::Error, "A game object's layer must be in 0..31, not " +
                                                     std::to_string(c.layer) + " (object \"crate\")"));
    }
}

// Both ends of the range are tried along with their outside neighbours, -1 and 32. The extreme int
// values would show up a check that shifts or does arithmetic on the number before testing it.
INSTANTIATE_TEST_SUITE_P(Values, LayerTest,
                         ::testing::Values(LayerCase{0, true}, LayerCase{31, true}, LayerCase{8, true},
                                           LayerCase{-1, false}, LayerCase{32, false}, LayerCase{1000, false},
                                           LayerCase{INT_MIN, false}, LayerCase{INT_MAX, false}));

// ---- looking components up ---------------------------------------------------------------------

TEST_F(ObjectsTest, GetComponentFindsByTypeAndSkipsDestroyedAndInactiveChildren) {
    GameObject* root = GameObject::Create("root");
    auto* counter = root->AddComponent<Counter>();
    auto* first = root->AddComponent<Recorder>(trace, "first");
    auto* second = root->AddComponent<Recorder>(trace, "second");
    EXPECT_EQ(root->GetComponent<Counter>(), counter);
    // Every component matches Component, so the result is the one added first.
    EXPECT_EQ(root->GetComponent<Component>(), counter) << "found through its base type";
    EXPECT_EQ(root->GetComponents<Recorder>(), (std::vector<Recorder*>{first, second}));
    EXPECT_EQ(root->GetComponent<Scripted>(), nullptr);

    Object::DestroyImmediate(first);
    EXPECT_EQ(root->GetComponent<Recorder>(), second);
    EXPECT_EQ(root->GetComponents<Recorder>().size(), 1u);

    GameObject* hidden = GameObject::Create("hidden", &root->transform());
    auto* deep = hidden->AddComponent<Scripted>();
    hidden->SetActive(false);
    // Inactive objects are skipped unless the argument is true, as on the next line. The component
    // itself is alive and enabled; only its object is switched off.
    EXPECT_EQ(root->GetComponentInChildren<Scripted>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Scripted>(true), deep);
    hidden->SetActive(true);
    EXPECT_EQ(root->GetComponentInChildren<Scripted>(), deep);
    EXPECT_EQ(root->GetComponentInChildren<Counter>(), counter) << "its own components come first";
}

TEST_F(ObjectsTest, RefsReadNullWhenEmptyOrDestroyedAndCompareByObject) {
    Ref<GameObject> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, nullptr);
    GameObject* object = GameObject::Create("x");
    auto* counter = object->AddComponent<Counter>();
    Ref<GameObject> a = object;
    Ref<GameObject> b = object;
    // A Ref to a derived type converts to a Ref to its base and follows the same object, so it
    // must read null as well once that object is destroyed.
    Ref<Component> base = Ref<Counter>(counter);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == object);
    EXPECT_EQ(base.Get(), counter);
    EXPECT_EQ(a->name, "x");
    Object::DestroyImmediate(object);
    EXPECT_FALSE(a);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(base, nullptr);
    // Comparison goes by what each Ref reads now. The first once pointed to an object and the
    // second never did, but both read null, so they are equal.
    EXPECT_TRUE(a == empty) << "a destroyed object equals null";
}

// ---- routines and their owners -------------------------------------------------------------------

TEST_F(ObjectsTest, RoutineDiesWhenItsComponentIsDestroyedAtOnce) {
    GameObject* object = GameObject::Create("runner");
    auto* owner = object->AddComponent<Counter>();
    int steps = 0;
    int freed = 0;
    const RoutineHandle handle = owner->StartCoroutine(CountSteps(steps, freed));
    // StartCoroutine runs the first step before it returns. Two frames then bring the count to 3,
    // where it stays after the owner is destroyed.
    EXPECT_EQ(steps, 1);
    RunFrames(2);
    EXPECT_EQ(steps, 3);
    Object::DestroyImmediate(owner);
    // Checked before any further frame, so destroying the owner must free the coroutine frame at
    // once and not merely stop resuming it.
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(engine.Routines().IsRunning(handle));
    RunFrames(2);
    EXPECT_EQ(steps, 3);
}

TEST_F(ObjectsTest, RoutineRunsUntilTheEndOfTheFrameOfADeferredDestroy) {
    GameObject* object = GameObject::Create("runner");
    auto* owner = object->AddComponent<Counter>();
    int steps = 0;
    int freed = 0;
    owner->StartCoroutine(CountSteps(steps, freed));
    Object::Destroy(object);
    RunFrames(1);
    // One step comes from StartCoroutine and one from the routine stage of the frame, which runs
    // before deferred destruction.
    EXPECT_EQ(steps, 2) << "it still stepped in the frame of the request";
    EXPECT_EQ(freed, 1);
    RunFrames(2);
    EXPECT_EQ(steps, 2);
}

TEST_F(ObjectsTest, RoutinesEndWhenTheirObjectOrAnAncestorIsSwitchedOffAndDoNotResume) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    auto* own = parent->AddComponent<Counter>();
    auto* below = child->AddComponent<Counter>();
    int ownSteps = 0;
    int ownFreed = 0;
    int belowSteps = 0;
    int belowFreed = 0;
    own->StartCoroutine(CountSteps(ownSteps, ownFreed));
    below->StartCoroutine(CountSteps(belowSteps, belowFreed));
    RunFrames(1);
    // Switching off the parent ends the child's routine too, although the child's own switch is
    // still on. Both frames are freed inside this call.
    parent->SetActive(false);
    EXPECT_EQ(ownFreed, 1);
    EXPECT_EQ(belowFreed, 1);
    parent->SetActive(true);
    RunFrames(3);
    // One step at the start and one in the single frame before the switch-off make 2. Three frames
    // after switching on again add none, so the routines were ended and not paused.
    EXPECT_EQ(ownSteps, 2);
    EXPECT_EQ(belowSteps, 2);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(ObjectsTest, DisablingOnlyTheComponentKeepsItsRoutinesRunning) {
    auto* owner = GameObject::Create("runner")->AddComponent<Counter>();
    int steps = 0;
    int freed = 0;
    owner->StartCoroutine(CountSteps(steps, freed));
    // This is where routines differ from updates: a disabled component gets no Update, but its
    // routines go on, giving 1 step at the start plus 2 frames.
    owner->SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(freed, 0);
    // The counters live on this stack; the routine must not outlive them.
    Object::DestroyImmediate(owner);
    EXPECT_EQ(freed, 1);
}

TEST_F(ObjectsTest, RoutineCannotStartOnASwitchedOffObject) {
    GameObject* object = GameObject::Create("sleeping");
    auto* owner = object->AddComponent<Counter>();
    object->SetActive(false);
    int steps = 0;
    int freed = 0;
    // The count stays 0, so calling CountSteps does not run its body. The first step belongs to
    // StartCoroutine, which refuses here and returns a null handle.
    const RoutineHandle handle = owner->StartCoroutine(CountSteps(steps, freed));
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "Frame routine couldn't be started because the game object \"sleeping\" is inactive"));
    object->SetActive(true);
    RunFrames(2);
    // A refused routine is not kept for later, so activating the object does not start it.
    EXPECT_EQ(steps, 0);
}

TEST_F(ObjectsTest, StopCoroutineAndStopAllCoroutinesEndOnlyTheOwnersRoutines) {
    auto* a = GameObject::Create("a")->AddComponent<Counter>();
    auto* b = GameObject::Create("b")->AddComponent<Counter>();
    int steps[3] = {};
    int freed[3] = {};
    const RoutineHandle first = a->StartCoroutine(CountSteps(steps[0], freed[0]));
    // The second argument is optional. Giving it here shows that StopAllCoroutines also ends a
    // routine started that way.
    a->StartCoroutine(CountSteps(steps[1], freed[1]), "tagged");
    b->StartCoroutine(CountSteps(steps[2], freed[2]));
    a->StopCoroutine(first);
    EXPECT_EQ(freed[0], 1);
    a->StopAllCoroutines();
    EXPECT_EQ(freed[1], 1);
    RunFrames(1);
    EXPECT_EQ(freed[2], 0);
    // The other component's routine was left alone: one step at the start and one in the frame.
    EXPECT_EQ(steps[2], 2);
    // The counters live on this stack; the routine must not outlive them.
    Object::DestroyImmediate(&b->gameObject());
    EXPECT_EQ(freed[2], 1);
}

}  // namespace
}  // namespace vc::engine

namespace vc::engine {
namespace {

class ObjectsTeardownTest : public test::EngineTest {};

// Spawns a child under its own object while that object is being destroyed.
class SpawnsChildOnDestroy final : public Component {
public:
    // Points at a Ref held by the test. It must be set before the component is destroyed, as
    // OnDestroy writes through it without a check.
    Ref<GameObject>* spawned = nullptr;
    void OnDestroy() override { *spawned = GameObject::Create("late child", &transform()); }
};

TEST_F(ObjectsTeardownTest, AChildMadeDuringItsParentsDestructionIsMadeAtTheRoot) {
    GameObject* parent = GameObject::Create("parent");
    Ref<GameObject> spawned;
    // The address of a local works because the parent is destroyed on the next line, while that
    // local still exists.
    parent->AddComponent<SpawnsChildOnDestroy>()->spawned = &spawned;
    Object::DestroyImmediate(parent);
    // An assertion that stops the test, since the next line dereferences the Ref.
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->transform().Parent(), nullptr);
    // The engine does not drop the child or attach it to a dying parent. It makes it at the root
    // and reports the refused parent as one error.
    EXPECT_EQ(log.Count(LogType::Error), 1);
    RunFrames(1);
    EXPECT_NE(spawned, nullptr) << "it lives on at the root";
}

TEST_F(ObjectsTeardownTest, ComponentsCannotBeAddedToADestroyedObject) {
    GameObject* object = Spawn("doomed");
    Object::DestroyImmediate(object);
    // The object is dead but no frame has swept it yet. The refusal has to come back as a null
    // result with an error in the log, before any component is attached.
    EXPECT_EQ(object->AddComponent<test::Recorder>(trace, "late"), nullptr);
    EXPECT_EQ(CountOf("late.Awake"), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "A component can't be added to \"doomed\": the object is destroyed"));
}

TEST_F(ObjectsTeardownTest, AFlattenedParentLeavesScaleAndPositionFinite) {
    GameObject* flat = GameObject::Create("flat");
    // A y scale of 0 cannot be inverted. Working out the child's values relative to this parent by
    // plain division would give 2 / 0 for its y scale, which is infinite.
    flat->transform().localScale = {1.0f, 0.0f, 1.0f};
    GameObject* child = GameObject::Create("child");
    child->transform().localPosition = {1.0f, 2.0f, 3.0f};
    child->transform().localScale = {2.0f, 2.0f, 2.0f};
    child->transform().SetParent(&flat->transform());
    const glm::vec3 scale = child->transform().localScale;
    const glm::vec3 position = child->transform().localPosition;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_TRUE(std::isfinite(scale[axis])) << axis;
        EXPECT_TRUE(std::isfinite(position[axis])) << axis;
    }
    // The axes that are not flattened must come out as usual: on x the parent's scale is 1, so the
    // child keeps 2.
    EXPECT_FLOAT_EQ(scale.x, 2.0f);
}

TEST_F(ObjectsTeardownTest, ABrokenFrameTimeCountsAsNoTime) {
    // An infinite or NaN step added to a running total would spoil it for good, since no later
    // addition brings either back to a finite number.
    engine.Frame(std::numeric_limits<double>::infinity());
    engine.Frame(std::nan(""));
    EXPECT_EQ(engine.GetTime().unscaledTime, 0.0);
    EXPECT_EQ(engine.GetTime().time, 0.0);
    engine.Frame(0.5);
    // A valid frame afterwards counts in full: 0 + 0.5 is exactly 0.5, so the two broken frames
    // left nothing behind.
    EXPECT_DOUBLE_EQ(engine.GetTime().unscaledTime, 0.5);
}

}  // namespace
}  // namespace vc::engine
