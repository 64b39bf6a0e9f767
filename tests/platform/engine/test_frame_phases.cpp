// The frame passes visit only objects with a per-frame component, in the order the objects
// were made, and keep doing so as components come and go and objects change scenes.
#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"

namespace vc::test {
namespace {

// A component with no per-frame call.
class Still final : public engine::Component {};

// One that ticks only through a base that declares Update.
class TickingBase : public engine::Component {
public:
    // Keeps a pointer to the caller's trace, which therefore has to outlive the component's
    // updates.
    explicit TickingBase(Trace& trace) : trace_(&trace) {}
    void Update() override { trace_->push_back(gameObject().name + ":Update"); }

private:
    Trace* trace_;
};
// Declares no Update of its own, so looking at this type alone would miss that it ticks.
class InheritsUpdate final : public TickingBase {
public:
    using TickingBase::TickingBase;
};

using FramePhasesTest = EngineTest;

// The entries of one hook, in order.
Trace Of(const Trace& trace, const std::string& hook) {
    // Picks entries by suffix: for "first:Update" and ":Update" the comparison starts at 12 - 7 =
    // 5. The size check comes first because the subtraction is unsigned and would wrap on a
    // shorter line.
    Trace only;
    for (const std::string& line : trace) {
        if (line.size() > hook.size() && line.compare(line.size() - hook.size(), hook.size(), hook) == 0) {
            only.push_back(line);
        }
    }
    return only;
}

TEST(FramePhases, OnlyTypesThatDeclareAFrameCallTick) {
    EXPECT_FALSE(engine::GameObject::HasFramePhase<Still>());
    EXPECT_FALSE(engine::GameObject::HasFramePhase<engine::Camera>());
    EXPECT_TRUE(engine::GameObject::HasFramePhase<Recorder>());
    EXPECT_TRUE(engine::GameObject::HasFramePhase<InheritsUpdate>()) << "declared by a base between it and Component";
}

// Update order follows the making of the objects, not the moment each one gained a ticking
// component.
TEST_F(FramePhasesTest, ObjectsUpdateInTheOrderTheyWereMadeWhenTheyStartTickingLater) {
    engine::GameObject* first = engine::GameObject::Create("first");
    first->AddComponent<Still>();
    Spawn("second");
    RunFrames(1);
    // The first object starts ticking after the second did: it still comes first.
    first->AddComponent<Recorder>(trace, "first");
    // Runs the newly added component through one frame, so that the trace cleared next leaves a
    // single settled frame to compare.
    RunFrames(1);
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(Of(trace, ":Update"), (Trace{"first:Update", "second:Update"}));
}

TEST_F(FramePhasesTest, AnObjectThatLosesItsLastTickingComponentLeavesAndCanComeBack) {
    engine::GameObject* object = engine::GameObject::Create("object");
    auto* recorder = object->AddComponent<Recorder>(trace, "object");
    object->AddComponent<Still>();
    RunFrames(1);
    engine::Object::Destroy(recorder);
    // The removal has these frames to take effect; the trace is cleared afterwards so that earlier
    // updates do not count.
    RunFrames(2);
    trace.clear();
    RunFrames(1);
    EXPECT_TRUE(Of(trace, ":Update").empty());
    // This component takes just the trace, since it reads the name from its object.
    object->AddComponent<InheritsUpdate>(trace);
    RunFrames(2);
    EXPECT_FALSE(Of(trace, ":Update").empty()) << "ticking again after a new per-frame component";
}

TEST_F(FramePhasesTest, ObjectsKeptAcrossSceneLoadsKeepTicking) {
    engine::GameObject* kept = Spawn("kept");
    engine.Scenes().DontDestroyOnLoad(kept);
    Spawn("scene");
    RunFrames(1);
    trace.clear();
    RunFrames(1);
    EXPECT_EQ(Of(trace, ":Update"), (Trace{"kept:Update", "scene:Update"})) << "persistent objects first";
}

TEST_F(FramePhasesTest, ADestroyedObjectIsNeverVisitedAgain) {
    engine::GameObject* doomed = Spawn("doomed");
    Spawn("other");
    RunFrames(1);
    engine::Object::Destroy(doomed);
    RunFrames(1);
    trace.clear();
    RunFrames(3);
    // rfind at position 0 gives npos unless the line starts with "doomed", so a call of any hook
    // on that object would fail here.
    for (const std::string& line : trace) EXPECT_EQ(line.rfind("doomed", 0), std::string::npos) << line;
}

TEST_F(FramePhasesTest, TheMainCameraIsTheFirstMadeEnabledTaggedOne) {
    engine::GameObject* a = engine::GameObject::Create("a");
    a->tag = "MainCamera";
    auto* first = a->AddComponent<engine::Camera>();
    engine::GameObject* b = engine::GameObject::Create("b");
    b->tag = "MainCamera";
    auto* second = b->AddComponent<engine::Camera>();
    // An enabled camera without the tag. It stays alive to the end, so the final null shows that
    // it is not used as a fallback.
    engine::GameObject::Create("c")->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(engine::Camera::main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(engine::Camera::main(), first) << "made first, so first again";
    // The camera component is still enabled here; its inactive object is what rules it out.
    a->SetActive(false);
    EXPECT_EQ(engine::Camera::main(), second);
    engine::Object::DestroyImmediate(b);
    // By now a is inactive, b is destroyed and c has no tag, which leaves no candidate.
    EXPECT_EQ(engine::Camera::main(), nullptr);
}

}  // namespace
}  // namespace vc::test
