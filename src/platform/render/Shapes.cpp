#include "platform/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace vc::render {

float FunnelRadius(float v) {
    // A narrow foot on the ground that widens steadily towards the cloud.
    const float t = std::clamp(v, 0.0f, 1.0f);
    return 0.08f + 0.92f * std::pow(t, 1.25f);
}

float DustRadius(float v) {
    // Widest on the ground, drawing in as the dust rises, like a cloud thrown off sideways.
    const float t = std::clamp(v, 0.0f, 1.0f);
    return 0.45f + 0.55f * std::pow(1.0f - t, 1.5f);
}

namespace {

// A surface of revolution about +y: `rings` + 1 circles from v = 0 to 1, of radius radiusAt(v).
template <class RadiusAt>
FunnelShape Revolve(int segments, int rings, RadiusAt radiusAt) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    FunnelShape shape;
    for (int ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / static_cast<float>(rings);
        const float radius = radiusAt(v);
        for (int segment = 0; segment <= segments; ++segment) {
            const float u = static_cast<float>(segment) / static_cast<float>(segments);
            const float angle = u * glm::two_pi<float>();
            shape.positions.emplace_back(std::cos(angle) * radius, v, std::sin(angle) * radius);
            shape.uvs.emplace_back(u, v);
        }
    }
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t ring = 0; ring < static_cast<std::uint32_t>(rings); ++ring) {
        for (std::uint32_t segment = 0; segment < static_cast<std::uint32_t>(segments); ++segment) {
            const std::uint32_t a = ring * columns + segment;
            const std::uint32_t b = a + columns;
            for (std::uint32_t index : {a, b, a + 1, a + 1, b, b + 1}) shape.indices.push_back(index);
        }
    }
    return shape;
}

}  // namespace

FunnelShape Funnel(int segments, int rings) { return Revolve(segments, rings, FunnelRadius); }

FunnelShape DustSkirt(int segments, int rings) { return Revolve(segments, rings, DustRadius); }

}  // namespace vc::render
