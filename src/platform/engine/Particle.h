#pragma once
#include <glm/glm.hpp>

namespace vc::engine {

// One particle as game code reads and writes it. The particle system stores these as
// separate arrays; this is the copy handed in and out.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    // Euler angles in degrees; carried for the renderer, not simulated.
    glm::vec3 rotation3D{0.0f};
    glm::u8vec4 startColor{255, 255, 255, 255};
    float startSize = 1.0f;
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    // Free for game code: which voxel, which chunk, what it pays.
    int tag = 0;
};

// The values of one emission, reused across many calls so an emit allocates nothing.
struct ParticleEmitParams {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec3 rotation3D{0.0f};
    glm::u8vec4 startColor{255, 255, 255, 255};
    float startSize = 1.0f;
    float startLifetime = 1.0f;
    int tag = 0;
};

}  // namespace vc::engine
