#pragma once
#include <glm/vec3.hpp>
#include <limits>

namespace vc::engine {

// Pass as maxSpeed for a move without a speed limit.
inline constexpr float kNoSpeedLimit = std::numeric_limits<float>::infinity();

// Critically damped smoothing of `current` towards `target`: the value eases in without
// ever passing the target. `velocity` is the caller's smoothing state, carried from call to
// call. `smoothTime` is roughly the time to arrive; `maxSpeed` caps the speed (infinite or
// negative for none). A smoothing time of 0 or less arrives at once; a step of 0 or less
// (or a time that is not finite) leaves the value where it is.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float maxSpeed,
                     float deltaTime);

}  // namespace vc::engine
