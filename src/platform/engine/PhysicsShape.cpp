/*
 * Builds box and capsule shapes and decides whether two of them overlap. ShapesOverlap first
 * compares the enclosing boxes stored in the shapes, then measures the squared distance between
 * the cores and compares it with the squared radius. Working in squares avoids roots throughout.
 */
#include "platform/engine/PhysicsShape.h"

#include <algorithm>
#include <array>

namespace vc::engine {

PhysicsShape PhysicsShape::Box(const Bounds& box) {
    PhysicsShape shape;
    shape.kind = Kind::Box;
    shape.box = box;
    return shape;
}

// A negative radius becomes zero. The box is filled in here because ShapesOverlap relies on it:
// ends at (0,0,0) and (0,2,0) with radius 0.5 give (-0.5,-0.5,-0.5) to (0.5,2.5,0.5). Changing the
// ends or radius later would leave it stale.
PhysicsShape PhysicsShape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    PhysicsShape shape;
    shape.kind = Kind::Capsule;
    shape.a = a;
    shape.b = b;
    shape.radius = std::max(0.0f, radius);
    shape.box = Bounds{glm::min(a, b) - glm::vec3(shape.radius), glm::max(a, b) + glm::vec3(shape.radius)};
    return shape;
}

Bounds PhysicsShape::Enclosing() const { return box; }

// Clamping gives the nearest point of the box; a point inside is its own nearest, so the result is
// 0.
float SqrDistancePointBox(const glm::vec3& point, const Bounds& box) {
    const glm::vec3 closest = glm::clamp(point, box.min, box.max);
    const glm::vec3 d = point - closest;
    return glm::dot(d, d);
}

float SqrDistanceSegmentBox(const glm::vec3& a, const glm::vec3& b, const Bounds& box) {
    const glm::vec3 dir = b - a;
    // Where the segment crosses a face plane the gap on that axis changes form; between two
    // such crossings the squared distance is one quadratic, minimised exactly below.
    std::array<float, 8> cuts{};
    int cutCount = 0;
    // Room for eight cuts: the two ends plus at most two face planes on each of three axes.
    cuts[static_cast<std::size_t>(cutCount++)] = 0.0f;
    cuts[static_cast<std::size_t>(cutCount++)] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // An axis the segment doesn't move along has no crossings, and dividing by its zero
        // direction must be avoided.
        if (dir[i] == 0.0f) continue;
        for (float plane : {box.min[i], box.max[i]}) {
            const float t = (plane - a[i]) / dir[i];
            if (t > 0.0f && t < 1.0f) cuts[static_cast<std::size_t>(cutCount++)] = t;
        }
    }
    std::sort(cuts.begin(), cuts.begin() + cutCount);

    float best = std::min(SqrDistancePointBox(a, box), SqrDistancePointBox(b, box));
    for (int k = 0; k + 1 < cutCount; ++k) {
        const float t0 = cuts[static_cast<std::size_t>(k)];
        const float t1 = cuts[static_cast<std::size_t>(k + 1)];
        if (t1 <= t0) continue;
        // No face plane is crossed inside the interval, so the midpoint shows which side of the
        // box the whole interval is on.
        const glm::vec3 mid = a + dir * ((t0 + t1) * 0.5f);
        // gap_i(t) = c_i + d_i * t on this interval.
        float sumCd = 0.0f;
        float sumDd = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float c = 0.0f;
            float d = 0.0f;
            if (mid[i] < box.min[i]) {
                c = box.min[i] - a[i];
                d = -dir[i];
            } else if (mid[i] > box.max[i]) {
                c = a[i] - box.max[i];
                d = dir[i];
            }
            sumCd += c * d;
            sumDd += d * d;
        }
        // The gap doesn't change here, either because the stretch is inside the box or because it
        // runs parallel to the nearest part, so one sample is enough.
        if (sumDd <= 0.0f) {
            best = std::min(best, SqrDistancePointBox(mid, box));
            continue;
        }
        // For a unit box at the origin and a segment from (3,1,0.5) to (1,3,0.5), sumCd is -4 and
        // sumDd is 8, so t is 0.5 and the squared distance at (2,2,0.5) is 2.
        const float t = std::clamp(-sumCd / sumDd, t0, t1);
        best = std::min(best, SqrDistancePointBox(a + dir * t, box));
    }
    return best;
}

float SqrDistanceSegmentSegment(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0, const glm::vec3& q1) {
    const glm::vec3 u = p1 - p0;
    const glm::vec3 v = q1 - q0;
    const glm::vec3 w = p0 - q0;
    const float uu = glm::dot(u, u);
    const float vv = glm::dot(v, v);
    const float uv = glm::dot(u, v);
    const float uw = glm::dot(u, w);
    const float vw = glm::dot(v, w);
    constexpr float kTiny = 1e-12f;

    float s = 0.0f;
    float t = 0.0f;
    // Segments that have shrunk to points are handled apart, since their squared length would
    // otherwise be a divisor.
    if (uu <= kTiny && vv <= kTiny) {
        s = t = 0.0f;
    } else if (uu <= kTiny) {
        t = std::clamp(vw / vv, 0.0f, 1.0f);
    } else if (vv <= kTiny) {
        s = std::clamp(-uw / uu, 0.0f, 1.0f);
    } else {
        const float denom = uu * vv - uv * uv;
        // Parallel segments: any s works, so start from the first end and fix t from it.
        s = denom > kTiny ? std::clamp((uv * vw - vv * uw) / denom, 0.0f, 1.0f) : 0.0f;
        // Best t for the chosen s. If it falls off the second segment, t is pinned to that end and
        // s is solved again, because the earlier s belonged to a point outside the segment.
        t = (uv * s + vw) / vv;
        if (t < 0.0f) {
            t = 0.0f;
            s = std::clamp(-uw / uu, 0.0f, 1.0f);
        } else if (t > 1.0f) {
            t = 1.0f;
            s = std::clamp((uv - uw) / uu, 0.0f, 1.0f);
        }
    }
    const glm::vec3 d = (p0 + u * s) - (q0 + v * t);
    return glm::dot(d, d);
}

// On each axis at most one difference is positive for boxes that are apart; ranges 0 to 1 and 3 to
// 4 leave a gap of 2.
float SqrDistanceBoxBox(const Bounds& a, const Bounds& b) {
    const glm::vec3 gap = glm::max(glm::vec3(0.0f), glm::max(a.min - b.max, b.min - a.max));
    return glm::dot(gap, gap);
}

bool ShapesOverlap(const PhysicsShape& first, const PhysicsShape& second) {
    // The enclosing boxes reject most pairs before the exact test.
    if (!first.box.Intersects(second.box)) return false;
    using Kind = PhysicsShape::Kind;
    // For two boxes the enclosing test was already exact.
    if (first.kind == Kind::Box && second.kind == Kind::Box) return true;
    if (first.kind == Kind::Capsule && second.kind == Kind::Capsule) {
        // Capsules meet when their segments come within the sum of both radii; touching counts.
        const float reach = first.radius + second.radius;
        return SqrDistanceSegmentSegment(first.a, first.b, second.a, second.b) <= reach * reach;
    }
    // One of each kind is left, in either order, so they are sorted out before the segment is
    // measured against the box.
    const PhysicsShape& capsule = first.kind == Kind::Capsule ? first : second;
    const PhysicsShape& box = first.kind == Kind::Capsule ? second : first;
    return SqrDistanceSegmentBox(capsule.a, capsule.b, box.box) <= capsule.radius * capsule.radius;
}

}  // namespace vc::engine
