#pragma once
#include <glm/glm.hpp>

namespace vc::engine {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
    // Touching faces count as overlapping, so a collider resting on a box is reported.
    bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
               min.z <= other.max.z && other.min.z <= max.z;
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The world-space form of a collider, as the overlap tests see it: a box, or a capsule (a
// segment swept by a radius; a sphere when both ends meet).
struct PhysicsShape {
    enum class Kind { Box, Capsule };
    Kind kind = Kind::Box;
    Bounds box;
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    float radius = 0.0f;

    static PhysicsShape Box(const Bounds& box);
    static PhysicsShape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);
    static PhysicsShape Sphere(const glm::vec3& center, float radius) { return Capsule(center, center, radius); }

    // The box around the shape.
    Bounds Enclosing() const;
};

float SqrDistancePointBox(const glm::vec3& point, const Bounds& box);
// Squared distance between the closest points of a segment and a box (0 when they touch).
float SqrDistanceSegmentBox(const glm::vec3& a, const glm::vec3& b, const Bounds& box);
float SqrDistanceSegmentSegment(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1);
// Squared gap between two boxes (0 when they overlap or touch).
float SqrDistanceBoxBox(const Bounds& a, const Bounds& b);

bool ShapesOverlap(const PhysicsShape& first, const PhysicsShape& second);

}  // namespace vc::engine
