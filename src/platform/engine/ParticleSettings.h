#pragma once
#include <glm/glm.hpp>

namespace vc::engine {

// What an emission without explicit values uses (Emit(count)).
struct ParticleMainSettings {
    float startLifetime = 5.0f;
    float startSize = 1.0f;
    glm::u8vec4 startColor{255, 255, 255, 255};
};

// Emission shape: a horizontal disc around the system's object.
struct ParticleShapeSettings {
    float radius = 1.0f;
};

// Motion around a vertical axis, as a tornado carries what it takes: particles orbit the
// axis, are pulled towards it down to minRadius, and rise.
struct ParticleSwirlSettings {
    bool enabled = false;
    // When set the axis stands at the system's object each step, so the swirl follows a
    // moving tornado; otherwise at axisPosition.
    bool axisFollowsTransform = true;
    glm::vec3 axisPosition{0.0f};
    // Radians per second about +y (right-hand rule).
    float orbitalSpeed = 0.0f;
    // Units per second away from the axis; negative pulls towards the floor below.
    float radialSpeed = 0.0f;
    // Units per second along +y.
    float upwardSpeed = 0.0f;
    // The floor an inward pull gathers particles onto, so they never collapse onto the axis.
    float minRadius = 0.0f;
    // The floor of the inward pull widens by this much per unit of height above the axis's
    // foot, so the pulled particles hug a cone (a funnel that opens upwards) rather than a pipe.
    float floorWidening = 0.0f;
    // When set, the distances and speeds above are in the units of the system's object: they
    // grow with its scale (its x scale across the axis, its y scale along it), so a swirl made
    // for one size of tornado fits every size.
    bool scaleWithTransform = false;
};

}  // namespace vc::engine
