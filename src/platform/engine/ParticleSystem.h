#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Particle.h"
#include "platform/engine/ParticleSettings.h"

namespace vc::engine {

// A CPU particle system. Particles live in parallel arrays (structure of arrays) so a frame
// over tens of thousands of them walks memory in straight lines. Simulation happens in
// Update with the frame's game time times simulationSpeed, while playing.
//
// Particles are unordered: removal swaps the last particle into the hole, so indices are
// only valid until the next change.
class ParticleSystem : public Component {
public:
    static constexpr int kDefaultMaxParticles = 1000;

    ParticleSystem() = default;

    ParticleMainSettings main;
    ParticleShapeSettings shape;
    ParticleSwirlSettings swirl;

    // Raised once for every particle whose lifetime runs out, after it has left the system,
    // with its last values. Handlers may emit, remove or clear particles.
    Notification<const Particle&> onParticleExpired;

    // Capacity. Lowering it below the live count drops the excess without expiry calls.
    int maxParticles() const { return maxParticles_; }
    bool SetMaxParticles(int capacity);

    float simulationSpeed() const { return simulationSpeed_; }
    // Refuses negative and non-finite speeds; 0 freezes the particles.
    bool SetSimulationSpeed(float speed);

    int particleCount() const { return static_cast<int>(positions_.size()); }
    // Emissions refused because the system was full, since creation.
    std::int64_t refusedEmissions() const { return refusedEmissions_; }

    bool isPlaying() const { return playing_; }
    void Play() { playing_ = true; }
    // Stops simulating; the particles stay where they are unless clear is asked for.
    void Stop(bool clear = false);
    // Removes every particle without expiry calls.
    void Clear();
    // Zeroes every particle's velocity: they stay where they are (a swirl still carries them)
    // until one is given a velocity again. Costs nothing while they already stand still.
    void HoldStill();

    // One particle; false when full or when a value is unusable (logged).
    bool Emit(const glm::vec3& position, const glm::vec3& velocity, const glm::u8vec4& color, float size,
              float lifetime);
    // `count` particles with the same values; returns how many fitted.
    int Emit(const ParticleEmitParams& params, int count = 1);
    // `count` particles from the main settings on the shape's disc around the object.
    int Emit(int count);
    // Appends whole particles as given (their remaining lifetime included); returns how many fitted.
    int EmitBatch(std::span<const Particle> particles);

    // Copies the live particles into out (resized); returns the count.
    int GetParticles(std::vector<Particle>& out) const;
    // Copies up to out.size() live particles; returns how many were written.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live particles; those beyond the capacity are refused and counted.
    int SetParticles(std::span<const Particle> particles);
    Particle GetParticle(int index) const;
    bool SetParticle(int index, const Particle& particle);
    // Swap-removal in constant time; false for an index out of range.
    bool RemoveParticle(int index);

    // Direct array access for hot loops in game code. Spans are invalidated by any emission
    // or removal.
    std::span<glm::vec3> Positions() { return positions_; }
    // Written velocities move their particles from the next step on.
    std::span<glm::vec3> Velocities() {
        moving_ = true;
        return velocities_;
    }
    std::span<glm::u8vec4> Colors() { return colors_; }
    std::span<float> Sizes() { return sizes_; }
    std::span<float> RemainingLifetimes() { return remaining_; }
    std::span<glm::vec3> Rotations() { return rotations_; }
    std::span<int> Tags() { return tags_; }
    std::span<const glm::vec3> Positions() const { return positions_; }
    std::span<const glm::vec3> Velocities() const { return velocities_; }
    std::span<const glm::vec3> Rotations() const { return rotations_; }
    std::span<const glm::u8vec4> Colors() const { return colors_; }
    std::span<const float> Sizes() const { return sizes_; }
    std::span<const float> RemainingLifetimes() const { return remaining_; }
    std::span<const int> Tags() const { return tags_; }

    // Advances the particles by deltaSeconds of game time times simulationSpeed, whether
    // playing or not. A call from inside an expiry handler is refused.
    void Simulate(float deltaSeconds);

    void Update() override;

private:
    Particle Read(std::size_t index) const;
    int FreeSlots() const { return maxParticles_ - particleCount(); }
    void Append(const Particle& particle);
    void Truncate(int count);
    // Each moves by the velocity and ages; Swirl also carries particles around the axis. Both
    // return how many particles' time ran out, so a step without expiries skips the search.
    std::size_t Move(float dt);
    std::size_t Swirl(float dt, glm::vec3 axis, glm::vec2 scale);
    void CollectExpired(std::vector<Particle>& expired);

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> velocities_;
    std::vector<glm::vec3> rotations_;
    std::vector<glm::u8vec4> colors_;
    std::vector<float> sizes_;
    std::vector<float> remaining_;
    std::vector<float> startLifetimes_;
    std::vector<int> tags_;
    // Reused between frames so expiring particles allocate nothing in the steady state.
    std::vector<Particle> expiredScratch_;

    int maxParticles_ = kDefaultMaxParticles;
    float simulationSpeed_ = 1.0f;
    std::int64_t refusedEmissions_ = 0;
    bool playing_ = true;
    bool simulating_ = false;
    // False while every velocity is zero: a step then only ages the particles. Still particles
    // (taken voxels waiting in the tornado) are most of a busy level's.
    bool moving_ = false;
};

}  // namespace vc::engine
