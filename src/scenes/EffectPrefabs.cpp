/*
 * Builds the confetti prefab from a particle system and the burst that drives it, wired together
 * when the prefab's function runs on an object.
 */
#include "scenes/EffectPrefabs.h"

#include "game/ui/ConfettiBurst.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"

namespace vc::scenes {

engine::Prefab ConfettiEffect() {
    return engine::Prefab{"Confetti", [](engine::GameObject& confetti) {
                              auto* particles = confetti.AddComponent<engine::ParticleSystem>();
                              auto* burst = confetti.AddComponent<game::ConfettiBurst>();
                              // The capacity comes from the burst's piece count, so the burst has
                              // to be added first.
                              particles->SetMaxParticles(burst->pieces);
                              burst->particles = particles;
                          }};
}

}  // namespace vc::scenes
