#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "support/LogCapture.h"

namespace vc::test {

// What the hooks of recording components wrote, in call order ("name:Hook").
using Trace = std::vector<std::string>;

// Writes every life-cycle hook it receives into a shared trace.
class Recorder : public engine::Component {
public:
    Recorder(Trace& trace, std::string label) : trace_(&trace), label_(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Note("Quit"); }

    const std::string& Label() const { return label_; }

protected:
    void Note(const std::string& hook) { trace_->push_back(label_ + ":" + hook); }
    Trace& Out() const { return *trace_; }

private:
    Trace* trace_;
    std::string label_;
};

// One engine per test. The log capture and the trace are declared first so they outlive
// the engine, whose shutdown still calls OnDisable and OnDestroy.
class EngineTest : public ::testing::Test {
protected:
    // One frame of exactly one fixed step unless told otherwise.
    void RunFrames(int count, double frameSeconds = 0.02) {
        for (int i = 0; i < count; ++i) engine.Frame(frameSeconds);
    }

    // An object in the active scene carrying one recorder labelled as the object.
    engine::GameObject* Spawn(const std::string& name, engine::Transform* parent = nullptr) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->AddComponent<Recorder>(trace, name);
        return object;
    }

    int CountOf(const std::string& entry) const {
        return static_cast<int>(std::count(trace.begin(), trace.end(), entry));
    }
    // Position of the first occurrence, or -1.
    int IndexOf(const std::string& entry) const {
        const auto it = std::find(trace.begin(), trace.end(), entry);
        return it == trace.end() ? -1 : static_cast<int>(it - trace.begin());
    }

    LogCapture log;
    Trace trace;
    engine::Engine engine;
};

}  // namespace vc::test
