// Cost of one frame of the tornado's swirling particle system: every particle orbits the
// axis, is pulled in, rises and ages. Items are particles advanced per second; the counter
// ns_per_particle is the cost of one particle for one frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Particle.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"

namespace {

using vc::engine::Engine;
using vc::engine::GameObject;
using vc::engine::Particle;
using vc::engine::ParticleEmitParams;
using vc::engine::ParticleSystem;
using vc::engine::Random;

constexpr float kFrame = 1.0f / 60.0f;

ParticleSystem& SwirlingSystem(int count) {
    GameObject* object = GameObject::Create("tornadoVoxelFX");
    auto* system = object->AddComponent<ParticleSystem>();
    system->SetMaxParticles(count);
    system->swirl.enabled = true;
    system->swirl.orbitalSpeed = 4.0f;
    system->swirl.radialSpeed = -0.5f;
    system->swirl.upwardSpeed = 3.0f;
    system->swirl.minRadius = 1.5f;
    return *system;
}

// Voxel-like particles scattered around the axis, with lifetimes spread over one swirl
// lifetime so a steady share expires every frame.
void Fill(ParticleSystem& system, int count, float lifetime) {
    Random::InitState(7);
    ParticleEmitParams params;
    for (int i = 0; i < count; ++i) {
        const float angle = Random::Range(0.0f, 6.28318531f);
        const float r = Random::Range(2.0f, 12.0f);
        params.position = glm::vec3(r * std::cos(angle), Random::Range(0.0f, 4.0f), r * std::sin(angle));
        params.startColor = glm::u8vec4(static_cast<std::uint8_t>(i & 255), 120, 60, 255);
        params.startLifetime = lifetime;
        params.tag = i;
        system.Emit(params);
        Particle p = system.GetParticle(system.particleCount() - 1);
        p.remainingLifetime = Random::Range(0.01f, lifetime);
        system.SetParticle(system.particleCount() - 1, p);
    }
}

void Report(benchmark::State& state, std::int64_t count) {
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["ns_per_particle"] = benchmark::Counter(static_cast<double>(state.iterations() * count) * 1e-9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["particles"] = static_cast<double>(count);
}

// Motion only: lifetimes far beyond the run, so the live set never changes.
void BM_SwirlFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    ParticleSystem& system = SwirlingSystem(count);
    Fill(system, count, 1.0e9f);
    for (auto _ : state) {
        system.Simulate(kFrame);
        benchmark::DoNotOptimize(system.Positions().data());
    }
    Report(state, count);
}
BENCHMARK(BM_SwirlFrame)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The game's steady state: 5 s lifetimes, every expired particle pays through the handler,
// which emits its replacement so the live count holds.
void BM_SwirlFrameWithPayout(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    ParticleSystem& system = SwirlingSystem(count);
    Fill(system, count, 5.0f);
    std::int64_t paid = 0;
    ParticleEmitParams replacement;
    replacement.startLifetime = 5.0f;
    replacement.position = glm::vec3(8.0f, 0.0f, 0.0f);
    system.onParticleExpired.Add([&](const Particle& p) {
        paid += p.tag >= 0 ? 1 : 0;
        system.Emit(replacement);
    });
    for (auto _ : state) {
        system.Simulate(kFrame);
        benchmark::DoNotOptimize(system.Positions().data());
    }
    Report(state, count);
    state.counters["paid_per_frame"] =
        static_cast<double>(paid) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}
BENCHMARK(BM_SwirlFrameWithPayout)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace
