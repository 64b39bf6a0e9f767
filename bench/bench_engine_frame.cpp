// Cost of one engine frame over a scene of idle objects: the walk over objects and components
// that every frame pays before game code does anything. Items are components visited per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using vc::engine::Component;
using vc::engine::Engine;
using vc::engine::GameObject;

// Three kinds so the frame dispatches through different overrides, as a real scene does.
class IdleA final : public Component {
public:
    void Update() override {}
};
class IdleB final : public Component {
public:
    void Update() override {}
};
class IdleC final : public Component {
public:
    void Update() override {}
};

void BuildScene(std::int64_t objects) {
    for (std::int64_t i = 0; i < objects; ++i) {
        GameObject* object = GameObject::Create("idle" + std::to_string(i));
        object->AddComponent<IdleA>();
        object->AddComponent<IdleB>();
        object->AddComponent<IdleC>();
    }
}

void BM_EmptyFrame(benchmark::State& state) {
    const std::int64_t objects = state.range(0);
    Engine engine;
    BuildScene(objects);
    // The first frame runs every Start; measure the steady state after it.
    engine.Frame(1.0 / 60.0);
    for (auto _ : state) {
        engine.Frame(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * objects * 3);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_EmptyFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same scene with two objects in three under a parent, where the active-in-hierarchy
// check walks up a level for every visit.
void BM_EmptyFrameNested(benchmark::State& state) {
    const std::int64_t objects = state.range(0);
    Engine engine;
    GameObject* parent = nullptr;
    for (std::int64_t i = 0; i < objects; ++i) {
        GameObject* object = GameObject::Create("idle" + std::to_string(i),
                                                i % 3 == 0 || parent == nullptr ? nullptr : &parent->transform());
        object->AddComponent<IdleA>();
        object->AddComponent<IdleB>();
        object->AddComponent<IdleC>();
        if (i % 3 == 0) parent = object;
    }
    engine.Frame(1.0 / 60.0);
    for (auto _ : state) {
        engine.Frame(1.0 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * objects * 3);
}
BENCHMARK(BM_EmptyFrameNested)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
