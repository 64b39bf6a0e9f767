/*
 * Stores particles, ages and moves them, and reports those whose time runs out. Particles enter
 * through the emit and set calls, which check values and capacity before Append pushes one element
 * onto each parallel array. Simulate then runs Move or Swirl over those arrays, and when either
 * counts an expiry, CollectExpired takes the dead out and the handlers are called. Index i must
 * mean the same particle in every array, so adding, removing and truncating touch all eight
 * together. The moving_ flag lets a step leave positions alone while nothing has a velocity.
 */
#include "platform/engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vc::engine {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Why a particle cannot be stored, or null when it can. A zero remaining lifetime is
// allowed: such a particle expires on the next step.
const char* Unusable(const glm::vec3& position, const glm::vec3& velocity, const glm::vec3& rotation, float size,
                     float startLifetime, float remaining) {
    // The checks run in order and the first failure is the one reported, so a particle with
    // several bad values logs a single reason.
    if (!Finite(position)) return "a non-finite position";
    if (!Finite(velocity)) return "a non-finite velocity";
    if (!Finite(rotation)) return "a non-finite rotation";
    // Finiteness is tested apart from the sign because a NaN compares false with everything and
    // would pass size < 0 alone.
    if (!std::isfinite(size) || size < 0.0f) return "a negative or non-finite size";
    if (!std::isfinite(startLifetime) || startLifetime <= 0.0f) return "a start lifetime that is not positive";
    if (!std::isfinite(remaining) || remaining < 0.0f) return "a negative or non-finite remaining lifetime";
    return nullptr;
}

const char* Unusable(const Particle& p) {
    return Unusable(p.position, p.velocity, p.rotation3D, p.startSize, p.startLifetime, p.remainingLifetime);
}

void Refuse(const char* operation, const char* reason) {
    Log::Error(std::string("ParticleSystem::") + operation + " refused a particle with " + reason);
}

}  // namespace

// A capacity of zero is accepted and empties the system. A negative one is refused and leaves both
// the old limit and the particles alone.
bool ParticleSystem::SetMaxParticles(int capacity) {
    if (capacity < 0) {
        Log::Error("ParticleSystem::SetMaxParticles refused a negative capacity " + std::to_string(capacity));
        return false;
    }
    maxParticles_ = capacity;
    // Truncate resizes, so calling it with more than the live count would create blank particles;
    // this test prevents that. It also keeps FreeSlots from going negative.
    if (particleCount() > capacity) Truncate(capacity);
    return true;
}

bool ParticleSystem::SetSimulationSpeed(float speed) {
    // Zero passes: Simulate then works out a step of 0 and returns before anything ages.
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::Error("ParticleSystem::SetSimulationSpeed refused " + std::to_string(speed) + "; the speed stays " +
                   std::to_string(simulationSpeed_));
        return false;
    }
    simulationSpeed_ = speed;
    return true;
}

// Only Update looks at playing_, so a direct call to Simulate still advances a stopped system.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { Truncate(0); }

// Dropping the flag after zeroing lets Move skip the position arithmetic. When the flag is already
// down, the fill is skipped as well.
void ParticleSystem::HoldStill() {
    if (moving_) std::fill(velocities_.begin(), velocities_.end(), glm::vec3(0.0f));
    moving_ = false;
}

// Goes through the params overload with a count of 1, so the value checks and the refusal count
// are shared; one particle stored means success.
bool ParticleSystem::Emit(const glm::vec3& position, const glm::vec3& velocity, const glm::u8vec4& color, float size,
                          float lifetime) {
    ParticleEmitParams params;
    params.position = position;
    params.velocity = velocity;
    params.startColor = color;
    params.startSize = size;
    params.startLifetime = lifetime;
    return Emit(params, 1) == 1;
}

int ParticleSystem::Emit(const ParticleEmitParams& params, int count) {
    if (count <= 0) return 0;
    // The start lifetime is passed twice because a new particle has its whole lifetime remaining.
    // The values are checked once for the whole group, so a bad one refuses every copy and logs a
    // single error.
    if (const char* reason = Unusable(params.position, params.velocity, params.rotation3D, params.startSize,
                                      params.startLifetime, params.startLifetime)) {
        Refuse("Emit", reason);
        return 0;
    }
    // With 1000 slots, 990 live and a count of 25, ten particles are stored and refusedEmissions_
    // grows by 15. Particles refused for bad values are logged but not added to that counter.
    const int fitting = std::min(count, FreeSlots());
    refusedEmissions_ += count - fitting;
    Particle particle;
    particle.position = params.position;
    particle.velocity = params.velocity;
    particle.rotation3D = params.rotation3D;
    particle.startColor = params.startColor;
    particle.startSize = params.startSize;
    particle.startLifetime = params.startLifetime;
    particle.remainingLifetime = params.startLifetime;
    particle.tag = params.tag;
    for (int i = 0; i < fitting; ++i) Append(particle);
    return fitting;
}

// The settings are public fields that can change at any time, so they are checked on each call
// rather than when they are set.
int ParticleSystem::Emit(int count) {
    if (count <= 0) return 0;
    if (!std::isfinite(shape.radius) || shape.radius < 0.0f) {
        Log::Error("ParticleSystem::Emit refused to emit: the shape radius must be zero or more");
        return 0;
    }
    // The centre is read once, so the whole group is scattered around the same point.
    const glm::vec3 centre = gameObject().transform().Position();
    if (const char* reason = Unusable(centre, glm::vec3(0.0f), glm::vec3(0.0f), main.startSize, main.startLifetime,
                                      main.startLifetime)) {
        Refuse("Emit", reason);
        return 0;
    }
    const int fitting = std::min(count, FreeSlots());
    refusedEmissions_ += count - fitting;
    Particle particle;
    particle.startColor = main.startColor;
    particle.startSize = main.startSize;
    particle.startLifetime = main.startLifetime;
    particle.remainingLifetime = main.startLifetime;
    for (int i = 0; i < fitting; ++i) {
        // Uniform over the disc: the square root keeps the centre from crowding.
        const float angle = Random::Range(0.0f, 6.28318531f);
        // A draw of 0.25 gives half the radius, and that inner disc holds a quarter of the area.
        // The disc lies flat in x and z at the height of the object.
        const float r = shape.radius * std::sqrt(Random::value());
        particle.position = centre + glm::vec3(r * std::cos(angle), 0.0f, r * std::sin(angle));
        Append(particle);
    }
    return fitting;
}

// Each entry stands alone: a bad one is logged and skipped and the rest still go in, unlike
// SetParticles, which rejects the whole list.
int ParticleSystem::EmitBatch(std::span<const Particle> particles) {
    int emitted = 0;
    for (const Particle& particle : particles) {
        if (const char* reason = Unusable(particle)) {
            Refuse("EmitBatch", reason);
            continue;
        }
        // The loop goes on when full so that every remaining usable entry is counted as refused
        // and every unusable one is still logged.
        if (FreeSlots() <= 0) {
            ++refusedEmissions_;
            continue;
        }
        Append(particle);
        ++emitted;
    }
    return emitted;
}

// Sizing out to the live count first means the span overload fills it exactly, and old contents
// beyond that are dropped.
int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.resize(positions_.size());
    return GetParticles(std::span<Particle>(out));
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    const std::size_t n = std::min(out.size(), positions_.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = Read(i);
    return static_cast<int>(n);
}

// Returns -1 for a rejected list, which differs from the 0 that an empty list or a zero capacity
// gives. The old particles go without expiry calls.
int ParticleSystem::SetParticles(std::span<const Particle> particles) {
    // Checked first so a bad entry leaves the live set as it was.
    for (const Particle& particle : particles) {
        if (const char* reason = Unusable(particle)) {
            Refuse("SetParticles", reason);
            return -1;
        }
    }
    // Truncating to zero also lowers moving_, and Append raises it again if a new particle has a
    // velocity.
    Truncate(0);
    const std::size_t fitting = std::min(particles.size(), static_cast<std::size_t>(maxParticles_));
    refusedEmissions_ += static_cast<std::int64_t>(particles.size() - fitting);
    for (std::size_t i = 0; i < fitting; ++i) Append(particles[i]);
    return static_cast<int>(fitting);
}

// An index out of range logs an error and yields a default Particle, so a caller can't tell
// failure from the result alone.
Particle ParticleSystem::GetParticle(int index) const {
    if (index < 0 || index >= particleCount()) {
        Log::Error("ParticleSystem::GetParticle: index " + std::to_string(index) + " is out of range");
        return Particle{};
    }
    return Read(static_cast<std::size_t>(index));
}

Particle ParticleSystem::Read(std::size_t i) const {
    Particle p;
    p.position = positions_[i];
    p.velocity = velocities_[i];
    p.rotation3D = rotations_[i];
    p.startColor = colors_[i];
    p.startSize = sizes_[i];
    p.remainingLifetime = remaining_[i];
    p.startLifetime = startLifetimes_[i];
    p.tag = tags_[i];
    return p;
}

// Overwrites in place, so the count and the other indices stay valid. Nothing is written until
// both the index and the values have passed.
bool ParticleSystem::SetParticle(int index, const Particle& particle) {
    if (index < 0 || index >= particleCount()) {
        Log::Error("ParticleSystem::SetParticle: index " + std::to_string(index) + " is out of range");
        return false;
    }
    if (const char* reason = Unusable(particle)) {
        Refuse("SetParticle", reason);
        return false;
    }
    const auto i = static_cast<std::size_t>(index);
    positions_[i] = particle.position;
    velocities_[i] = particle.velocity;
    // The flag is only raised here. Lowering it for a zero velocity would need a scan of all the
    // others, and a flag left up merely costs some arithmetic.
    if (particle.velocity != glm::vec3(0.0f)) moving_ = true;
    rotations_[i] = particle.rotation3D;
    colors_[i] = particle.startColor;
    sizes_[i] = particle.startSize;
    remaining_[i] = particle.remainingLifetime;
    startLifetimes_[i] = particle.startLifetime;
    tags_[i] = particle.tag;
    return true;
}

// With five particles, removing index 1 moves the one at index 4 into its place. A caller looping
// upwards must therefore look at the same index again. No expiry handler is called.
bool ParticleSystem::RemoveParticle(int index) {
    if (index < 0 || index >= particleCount()) return false;
    const auto i = static_cast<std::size_t>(index);
    const std::size_t last = positions_.size() - 1;
    if (i != last) {
        positions_[i] = positions_[last];
        velocities_[i] = velocities_[last];
        rotations_[i] = rotations_[last];
        colors_[i] = colors_[last];
        sizes_[i] = sizes_[last];
        remaining_[i] = remaining_[last];
        startLifetimes_[i] = startLifetimes_[last];
        tags_[i] = tags_[last];
    }
    positions_.pop_back();
    velocities_.pop_back();
    rotations_.pop_back();
    colors_.pop_back();
    sizes_.pop_back();
    remaining_.pop_back();
    startLifetimes_.pop_back();
    tags_.pop_back();
    return true;
}

// Checks neither capacity nor values; callers must have done both. Missing the flag here would
// leave a moving particle standing still in Move.
void ParticleSystem::Append(const Particle& p) {
    positions_.push_back(p.position);
    velocities_.push_back(p.velocity);
    if (p.velocity != glm::vec3(0.0f)) moving_ = true;
    rotations_.push_back(p.rotation3D);
    colors_.push_back(p.startColor);
    sizes_.push_back(p.startSize);
    remaining_.push_back(p.remainingLifetime);
    startLifetimes_.push_back(p.startLifetime);
    tags_.push_back(p.tag);
}

// Drops particles from the end without expiry calls. The count must lie between 0 and the live
// count.
void ParticleSystem::Truncate(int count) {
    const auto n = static_cast<std::size_t>(count);
    positions_.resize(n);
    velocities_.resize(n);
    rotations_.resize(n);
    colors_.resize(n);
    sizes_.resize(n);
    remaining_.resize(n);
    startLifetimes_.resize(n);
    tags_.resize(n);
    if (n == 0) moving_ = false;
}

void ParticleSystem::Update() {
    if (playing_) Simulate(Time::deltaTime());
}

// Steps of zero length return early, so a particle stored with no time left waits for the first
// step that really advances.
void ParticleSystem::Simulate(float deltaSeconds) {
    // A nested step would age particles again while the outer one is still reporting its expiries.
    if (simulating_) {
        Log::Error("ParticleSystem::Simulate was called from inside its own step; ignored");
        return;
    }
    if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.0f) {
        Log::Error("ParticleSystem::Simulate refused a step of " + std::to_string(deltaSeconds) + " s");
        return;
    }
    const float dt = deltaSeconds * simulationSpeed_;
    if (dt <= 0.0f || positions_.empty()) return;
    simulating_ = true;

    // Motion, swirl and ageing in one pass over each array, so a frame over tens of
    // thousands of particles reads every value once.
    std::size_t expiring = 0;
    if (swirl.enabled) {
        const glm::vec3 axis = swirl.axisFollowsTransform ? gameObject().transform().Position() : swirl.axisPosition;
        glm::vec2 scale(1.0f);
        if (swirl.scaleWithTransform) {
            // The absolute value keeps a mirrored object, whose scale is negative, from turning an
            // inward pull outward or a rise into a fall.
            const glm::vec3 lossy = glm::abs(gameObject().transform().LossyScale());
            scale = glm::vec2(lossy.x, lossy.y);
        }
        expiring = Swirl(dt, axis, scale);
    } else {
        expiring = Move(dt);
    }
    if (expiring == 0) {
        simulating_ = false;
        return;
    }

    // Expired particles leave the arrays before any handler runs, so a handler that emits,
    // removes or clears works on a consistent system and never sees a dead particle.
    std::vector<Particle> expired;
    // The buffer is taken out of the member for the handlers' duration. Handlers work from this
    // list of copies, so clearing the system in one handler doesn't cancel the calls still due.
    expired.swap(expiredScratch_);
    expired.clear();
    CollectExpired(expired);
    for (const Particle& particle : expired) onParticleExpired.Raise(particle);
    expired.clear();
    // The earlier swap left the member without storage, so this normally hands the grown buffer
    // back for the next step.
    if (expired.capacity() > expiredScratch_.capacity()) expiredScratch_.swap(expired);

    simulating_ = false;
}

// Counts a particle as expired at exactly zero too, matching the test in CollectExpired; the two
// must agree or expiries would be missed.
std::size_t ParticleSystem::Move(float dt) {
    const std::size_t n = positions_.size();
    float* left = remaining_.data();
    std::size_t expired = 0;
    if (!moving_) {
        // Adding zero velocities would leave every position as it is.
        for (std::size_t i = 0; i < n; ++i) {
            left[i] -= dt;
            expired += left[i] <= 0.0f ? 1u : 0u;
        }
        return expired;
    }
    glm::vec3* pos = positions_.data();
    const glm::vec3* vel = velocities_.data();
    for (std::size_t i = 0; i < n; ++i) {
        pos[i] += vel[i] * dt;
        left[i] -= dt;
        expired += left[i] <= 0.0f ? 1u : 0u;
    }
    return expired;
}

std::size_t ParticleSystem::Swirl(float dt, glm::vec3 axis, glm::vec2 scale) {
    // One rotation for the whole step: every particle turns by the same angle.
    const float angle = swirl.orbitalSpeed * dt;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The x scale serves both horizontal directions, so the swirl stays round even when the object
    // is scaled differently in z.
    const float radialStep = swirl.radialSpeed * scale.x * dt;
    const float rise = swirl.upwardSpeed * scale.y * dt;
    const float floorRadius = std::max(swirl.minRadius * scale.x, 0.0f);
    // Widening per unit of world height: the cone keeps its shape in the object's units.
    const float widening = scale.y > 0.0f ? swirl.floorWidening * scale.x / scale.y : 0.0f;
    const std::size_t n = positions_.size();
    glm::vec3* pos = positions_.data();
    const glm::vec3* vel = velocities_.data();
    float* left = remaining_.data();
    std::size_t expired = 0;
    // Without a radial step the distance from the axis needs no correction, so this loop saves a
    // square root per particle and ignores the floor radius.
    if (radialStep == 0.0f) {
        for (std::size_t i = 0; i < n; ++i) {
            left[i] -= dt;
            expired += left[i] <= 0.0f ? 1u : 0u;
            // Read once, written once: the compiler cannot tell the arrays apart.
            const glm::vec3 p = pos[i] + vel[i] * dt;
            const float dx = p.x - axis.x;
            const float dz = p.z - axis.z;
            // A turn about +y by the right-hand rule, the same as a positive yaw of a transform.
            pos[i] = glm::vec3(axis.x + dx * c + dz * s, p.y + rise, axis.z - dx * s + dz * c);
        }
        return expired;
    }
    for (std::size_t i = 0; i < n; ++i) {
        left[i] -= dt;
        expired += left[i] <= 0.0f ? 1u : 0u;
        const glm::vec3 p = pos[i] + vel[i] * dt;
        const float dx = p.x - axis.x;
        const float dz = p.z - axis.z;
        // A quarter turn (c = 0, s = 1) takes an x, z offset of (1, 0) to (0, -1).
        const float rx = dx * c + dz * s;
        const float rz = -dx * s + dz * c;
        const float r = std::sqrt(rx * rx + rz * rz);
        // With a floor radius of 2 and a widening of 0.5, a particle 4 above the axis point has a
        // floor of 4, while one 4 below it keeps 2.
        const float floorHere = std::max(floorRadius + widening * (p.y - axis.y), floorRadius);
        // An inward pull gathers the particles onto the floor: those outside come in at its
        // speed, those inside (taken near the axis, or left under a widening floor as they
        // rose) go out at the same speed. Written without branches so the loop stays straight.
        const float target = radialStep < 0.0f ? std::clamp(floorHere, r + radialStep, r - radialStep) : r + radialStep;
        // For a radial step of -0.5 and a floor of 2, a radius of 5 becomes 4.5, 2.2 settles on 2,
        // and 1 grows to 1.5. A particle practically on the axis has no direction to move in, so
        // it keeps its offset instead of dividing by almost zero.
        const float k = r > 1e-6f ? target / r : 1.0f;
        pos[i] = glm::vec3(axis.x + rx * k, p.y + rise, axis.z + rz * k);
    }
    return expired;
}

// The index stays put after a removal because the former last particle now sits there unchecked.
// Remaining times of 0.5, -0.1, 0.3 and 0 end as 0.5 and 0.3, with two collected.
void ParticleSystem::CollectExpired(std::vector<Particle>& expired) {
    std::size_t i = 0;
    while (i < remaining_.size()) {
        if (remaining_[i] > 0.0f) {
            ++i;
            continue;
        }
        Particle p = Read(i);
        // The step usually overshoots below zero; handlers are given a plain 0.
        p.remainingLifetime = 0.0f;
        expired.push_back(p);
        RemoveParticle(static_cast<int>(i));
    }
}

}  // namespace vc::engine
