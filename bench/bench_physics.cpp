// One physics step with the tornado's capsule trigger standing in a city of static chunk-sized
// boxes while small colliders fly around it. The city grows around the same neighbourhood, so
// equal figures for 600 and 6000 chunks show the step pays for what is near, not the city.
// Arguments: static boxes, trigger radius, moving colliders are triggers (0/1).
//
// BM_PhysicsAsPlayed is what play meets: every chunk a still trigger that only waits to be met,
// under the world's object as the game's chunks are, a few hundred flying voxels (moving
// triggers that look for nothing), some of them destroyed and replaced every frame, and whole
// engine frames, so the sweep of the destroyed and the world matrices of nested objects count.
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

// A chunk's or a flying voxel's collider: met by the tornado, looking for nothing itself.
class WaitsToBeMet final : public BoxCollider {
public:
    WaitsToBeMet() { isTrigger = true; }
    bool ReportsContacts() const override { return false; }
};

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

GameObject* MakeFlyingVoxel(int index) {
    GameObject* voxel = GameObject::Create("voxel" + std::to_string(index));
    voxel->SetLayer(8);
    voxel->AddComponent<WaitsToBeMet>();
    return voxel;
}

void BM_PhysicsAsPlayed(benchmark::State& state) {
    vc::engine::Log::SetEchoToStderr(false);
    Engine engine;
    const auto chunks = static_cast<int>(state.range(0));
    const auto radius = static_cast<float>(state.range(1));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(chunks) / 3.0)));

    GameObject* world = GameObject::Create("World");
    world->transform().localPosition = {-0.5f, 0.0f, -0.5f};
    for (int i = 0; i < chunks; ++i) {
        GameObject* chunk = GameObject::Create("chunk" + std::to_string(i), &world->transform());
        chunk->SetLayer(12);
        const int column = i / 3;
        chunk->transform().localPosition = {static_cast<float>(column % side) * 16.0f + 8.0f,
                                            static_cast<float>(i % 3) * 16.0f + 8.0f,
                                            static_cast<float>(column / side) * 16.0f + 8.0f};
        auto* box = chunk->AddComponent<WaitsToBeMet>();
        box->size = glm::vec3(16.0f);
        box->SetStatic(true);
    }
    const float middle = static_cast<float>(side) * 8.0f;
    const glm::vec3 tornadoAt{middle, 0.0f, middle};

    GameObject* tornado = GameObject::Create("tornado");
    tornado->transform().localPosition = tornadoAt;
    auto* capsule = tornado->AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = radius;
    capsule->height = 60.0f;
    auto* sink = tornado->AddComponent<Sink>();

    std::vector<GameObject*> voxels;
    int made = 0;
    for (; made < kMovers; ++made) voxels.push_back(MakeFlyingVoxel(made));

    const double step = static_cast<double>(engine.GetTime().fixedDeltaTime);
    engine.Frame(step);
    PhysicsWorld& physics = PhysicsWorld::Current();
    physics.ResetStats();
    double angle = 0.0;
    constexpr int kReplacedPerFrame = 4;
    for (auto _ : state) {
        // A few voxels arrive (destroyed at the frame's end) and as many new ones take off.
        for (int i = 0; i < kReplacedPerFrame; ++i) {
            const std::size_t at = static_cast<std::size_t>(made) % voxels.size();
            vc::engine::Object::Destroy(voxels[at]);
            voxels[at] = MakeFlyingVoxel(made++);
        }
        angle += 0.05;
        for (std::size_t i = 0; i < voxels.size(); ++i) {
            const double a = angle + static_cast<double>(i) * 0.0314;
            const double r = 5.0 + static_cast<double>(i % 50);
            voxels[i]->transform().localPosition = {tornadoAt.x + static_cast<float>(r * std::cos(a)),
                                                    2.0f + static_cast<float>(i % 40),
                                                    tornadoAt.z + static_cast<float>(r * std::sin(a))};
        }
        engine.Frame(step);
    }
    benchmark::DoNotOptimize(sink->hits);
    const auto steps = static_cast<double>(physics.GetStats().steps);
    state.counters["contacts/step"] = static_cast<double>(physics.GetStats().contactsReported) / steps;
    state.counters["pairTests/step"] = static_cast<double>(physics.GetStats().pairTests) / steps;
    state.counters["colliders"] = physics.ColliderCount();
}

BENCHMARK(BM_PhysicsAsPlayed)
    ->ArgNames({"chunks", "radius"})
    ->ArgsProduct({{600, 2800, 6000}, {10, 40}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"chunks", "radius", "triggerMovers"})
    ->ArgsProduct({{600, 6000}, {10, 40}, {0}})
    ->ArgsProduct({{600, 6000}, {10, 40}, {1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
