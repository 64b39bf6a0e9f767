#include "platform/engine/SmoothDamp.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace vc::engine {
namespace {

// exp(-x) by the rational approximation 1 / (1 + x + 0.48 x^2 + 0.235 x^3): close enough for
// smoothing, cheap, and never above 1 for x >= 0, so the motion cannot gain energy.
float DampingFactor(float x) { return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x); }

bool HasSpeedLimit(float maxSpeed) { return std::isfinite(maxSpeed) && maxSpeed >= 0.0f; }

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return current;
    if (!(smoothTime > 0.0f) || !std::isfinite(smoothTime)) {
        velocity = 0.0f;
        return target;
    }
    const float omega = 2.0f / smoothTime;
    const float damping = DampingFactor(omega * deltaTime);
    float change = current - target;
    if (HasSpeedLimit(maxSpeed)) {
        const float maxChange = maxSpeed * smoothTime;
        change = std::fmax(-maxChange, std::fmin(change, maxChange));
    }
    // The spring works on the (possibly shortened) distance, around a moved target.
    const float movedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * damping;
    float output = movedTarget + (change + temp) * damping;
    // Rounding or a long step can carry the value past the target; it stops there instead.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

glm::vec3 SmoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& velocity, float smoothTime, float maxSpeed,
                     float deltaTime) {
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime)) return current;
    if (!(smoothTime > 0.0f) || !std::isfinite(smoothTime)) {
        velocity = glm::vec3(0.0f);
        return target;
    }
    const float omega = 2.0f / smoothTime;
    const float damping = DampingFactor(omega * deltaTime);
    glm::vec3 change = current - target;
    if (HasSpeedLimit(maxSpeed)) {
        const float maxChange = maxSpeed * smoothTime;
        const float length = glm::length(change);
        if (length > maxChange && length > 0.0f) change *= maxChange / length;
    }
    const glm::vec3 movedTarget = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * damping;
    glm::vec3 output = movedTarget + (change + temp) * damping;
    // Past the target means the step from the target to the output points the way the
    // whole move pointed: stop on the target.
    if (glm::dot(target - current, output - target) > 0.0f) {
        output = target;
        velocity = glm::vec3(0.0f);
    }
    return output;
}

}  // namespace vc::engine
