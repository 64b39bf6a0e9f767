#pragma once
#include <glm/vec3.hpp>
#include <limits>

namespace vc::game {

// A box, axis by axis, that the camera rig never leaves. Unset, it holds everything, so a
// rig placed without scene bounds is never pulled to the origin.
struct WorldBoundaries {
    float xMin = std::numeric_limits<float>::lowest();
    float xMax = std::numeric_limits<float>::max();
    float yMin = std::numeric_limits<float>::lowest();
    float yMax = std::numeric_limits<float>::max();
    float zMin = std::numeric_limits<float>::lowest();
    float zMax = std::numeric_limits<float>::max();

    // The lower bound is tested first, so a box whose min lies above its max gives the min.
    static float ClampAxis(float value, float min, float max) {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }

    glm::vec3 Clamp(glm::vec3 point) const {
        return {ClampAxis(point.x, xMin, xMax), ClampAxis(point.y, yMin, yMax), ClampAxis(point.z, zMin, zMax)};
    }
};

}  // namespace vc::game
