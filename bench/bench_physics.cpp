// One physics step with the tornado's capsule trigger standing in a city of static chunk-sized
// boxes while small colliders fly around it. The city grows around the same neighbourhood, so
// equal figures for 600 and 6000 chunks show the step pays for what is near, not the city.
// Arguments: static boxes, trigger radius, moving colliders are triggers (0/1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/Collider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PhysicsWorld.h"

namespace {

using vc::engine::BoxCollider;
using vc::engine::CapsuleCollider;
using vc::engine::Collider;
using vc::engine::Engine;
using vc::engine::GameObject;
using vc::engine::PhysicsWorld;

constexpr int kCityWidth = 40;
constexpr int kMovers = 200;
const glm::vec3 kTornadoAt{160.0f, 0.0f, 160.0f};

// Keeps what it meets from being optimised away and counts it.
class Sink final : public vc::engine::Component {
public:
    void OnTriggerStay(Collider& other) override { hits += other.gameObject().Layer(); }
    std::int64_t hits = 0;
};

void BM_PhysicsStep(benchmark::State& state) {
    vc::engine::Log::SetEchoToStderr(false);
    Engine engine;
    const auto chunks = static_cast<int>(state.range(0));
    const auto radius = static_cast<float>(state.range(1));
    const bool moversAreTriggers = state.range(2) != 0;

    for (int i = 0; i < chunks; ++i) {
        GameObject* chunk = GameObject::Create("chunk" + std::to_string(i));
        chunk->SetLayer(12);
        chunk->transform().localPosition = {static_cast<float>(i % kCityWidth) * 16.0f + 8.0f, 8.0f,
                                            static_cast<float>(i / kCityWidth) * 16.0f + 8.0f};
        auto* box = chunk->AddComponent<BoxCollider>();
        box->size = glm::vec3(16.0f);
        box->SetStatic(true);
    }

    GameObject* tornado = GameObject::Create("tornado");
    tornado->transform().localPosition = kTornadoAt;
    auto* capsule = tornado->AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = radius;
    capsule->height = 60.0f;
    auto* sink = tornado->AddComponent<Sink>();

    std::vector<GameObject*> movers;
    for (int i = 0; i < kMovers; ++i) {
        GameObject* mover = GameObject::Create("mover" + std::to_string(i));
        mover->SetLayer(8);
        auto* box = mover->AddComponent<BoxCollider>();
        box->isTrigger = moversAreTriggers;
        movers.push_back(mover);
    }

    PhysicsWorld& world = PhysicsWorld::Current();
    world.ResetStats();
    double angle = 0.0;
    for (auto _ : state) {
        // The movers swirl around the tornado, crossing cells as they go.
        angle += 0.05;
        for (int i = 0; i < kMovers; ++i) {
            const double a = angle + static_cast<double>(i) * 0.0314;
            const double r = 5.0 + static_cast<double>(i % 50);
            movers[static_cast<std::size_t>(i)]->transform().localPosition = {
                kTornadoAt.x + static_cast<float>(r * std::cos(a)), 2.0f + static_cast<float>(i % 20),
                kTornadoAt.z + static_cast<float>(r * std::sin(a))};
        }
        world.Step();
    }
    benchmark::DoNotOptimize(sink->hits);
    const auto steps = static_cast<double>(world.GetStats().steps);
    state.counters["contacts/step"] = static_cast<double>(world.GetStats().contactsReported) / steps;
    state.counters["pairTests/step"] = static_cast<double>(world.GetStats().pairTests) / steps;
    state.counters["rehash/step"] = static_cast<double>(world.GetStats().movingRehashes) / steps;
    state.counters["staticRehash"] = static_cast<double>(world.GetStats().staticRehashes);
}

BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"chunks", "radius", "triggerMovers"})
    ->ArgsProduct({{600, 6000}, {10, 40}, {0}})
    ->ArgsProduct({{600, 6000}, {10, 40}, {1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
