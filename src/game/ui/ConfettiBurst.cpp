#include "game/ui/ConfettiBurst.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Particle.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vc::game {
namespace {

constexpr float kPi = 3.14159265358979f;
// A piece's start size in thousandths of a unit, kept in its tag so it can shrink at the end.
constexpr float kTagScale = 1000.0f;

}  // namespace

void ConfettiBurst::OnEnable() {
    if (!particles) particles = GetComponent<engine::ParticleSystem>();
    if (firstActivation) {
        firstActivation = false;
        return;
    }
    if (!particles) {
        engine::Log::Error(fmt::format("ConfettiBurst on \"{}\" has no particle system; the effect is switched off",
                                       gameObject().name));
        SwitchOff();
        return;
    }
    Burst();
}

void ConfettiBurst::OnDisable() {
    bursting_ = false;
    if (engine::ParticleSystem* system = particles.Get()) system->Clear();
}

void ConfettiBurst::Burst() {
    engine::ParticleSystem& system = *particles;
    system.Clear();
    system.Play();
    const engine::Transform& placed = transform();
    const glm::vec3 origin = placed.Position();
    const float scale = std::max(std::abs(placed.LossyScale().y), 0.01f);
    // Seen from afar the burst grows with the distance, so it fills the same part of the screen
    // whether the camera is close to the tornado or has pulled back over the whole city.
    worldScale_ = scale;
    if (const engine::Camera* camera = engine::Camera::main()) {
        const float distance = glm::distance(camera->transform().Position(), origin);
        worldScale_ *= std::clamp(distance / kReferenceDistance, 1.0f, kLargestGrowth);
    }
    // Each place bursts its own way, and the same way every run.
    dice_.seed(static_cast<std::uint32_t>(std::lround(origin.x * 31.0f + origin.y * 17.0f + origin.z * 7.0f)) ^
               0x5EEDu);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto between = [&](float from, float to) { return from + (to - from) * unit(dice_); };

    const float cone = std::clamp(coneDegrees, 0.0f, 90.0f) * kPi / 180.0f;
    const int count = std::clamp(pieces, 0, system.maxParticles());
    std::vector<engine::Particle> burst(static_cast<std::size_t>(count));
    for (engine::Particle& piece : burst) {
        const float tilt = cone * std::sqrt(unit(dice_));
        const float turn = between(0.0f, 2.0f * kPi);
        const glm::vec3 direction(std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn));
        piece.position =
            origin + glm::vec3(between(-1.0f, 1.0f), between(0.0f, 1.5f), between(-1.0f, 1.0f)) * worldScale_;
        piece.velocity = direction * between(launchSpeedMin, launchSpeedMax) * worldScale_;
        piece.rotation3D = glm::vec3(between(0.0f, 360.0f), between(0.0f, 360.0f), between(0.0f, 360.0f));
        piece.startColor = kPalette[static_cast<std::size_t>(dice_() % kPalette.size())];
        piece.startSize = pieceSize * worldScale_ * between(0.67f, 1.33f);
        piece.startLifetime = between(lifetimeMin, std::max(lifetimeMin, lifetimeMax));
        piece.remainingLifetime = piece.startLifetime;
        piece.tag = static_cast<int>(std::lround(piece.startSize * kTagScale));
    }
    system.EmitBatch(burst);
    bursting_ = true;
    age_ = 0.0f;
}

void ConfettiBurst::Update() {
    if (!bursting_) return;
    engine::ParticleSystem* system = particles.Get();
    const float dt = engine::Time::deltaTime();
    age_ += dt;
    // Every piece has landed; a system cleared from outside ends the burst too.
    if (system == nullptr || system->particleCount() == 0 || age_ > std::max(lifetimeMin, lifetimeMax) + 1.0f) {
        SwitchOff();
        return;
    }
    const std::span<glm::vec3> velocities = system->Velocities();
    const std::span<glm::vec3> rotations = system->Rotations();
    const std::span<float> sizes = system->Sizes();
    const std::span<const float> remaining = std::as_const(*system).RemainingLifetimes();
    const std::span<const int> tags = std::as_const(*system).Tags();
    const float side = std::exp(-sideDrag * dt);
    const float fall = std::exp(-fallDrag * dt);
    const float spin = spinDegrees * dt;
    for (std::size_t i = 0; i < velocities.size(); ++i) {
        glm::vec3& v = velocities[i];
        v.y -= gravity * worldScale_ * dt;
        // Rising, a piece flies free; falling, it flutters and sinks slowly.
        if (v.y < 0.0f) v.y *= fall;
        v.x *= side;
        v.z *= side;
        // Each piece tumbles its own way: the spin follows from its size tag, no state needed.
        const float wobble = 0.5f + 0.5f * static_cast<float>(tags[i] % 7) / 6.0f;
        rotations[i] += glm::vec3(spin * wobble, spin * (1.0f - 0.5f * wobble), spin * 0.3f);
        const float start = static_cast<float>(tags[i]) / kTagScale;
        sizes[i] = start * std::clamp(remaining[i] / kShrinkSeconds, 0.0f, 1.0f);
    }
}

void ConfettiBurst::SwitchOff() {
    bursting_ = false;
    gameObject().SetActive(false);
}

}  // namespace vc::game
