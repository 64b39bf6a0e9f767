#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace vc::render {

// A funnel standing on its tip at the origin, 1 high and 1 wide in radius at its open top,
// flaring as a tornado does. u runs once around (the last column repeats the first at u = 1),
// v from the tip (0) to the top (1).
struct FunnelShape {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
};
FunnelShape Funnel(int segments, int rings);

// The funnel's radius at height v in [0, 1].
float FunnelRadius(float v);

// The dust thrown up around the tornado's foot: a skirt 1 high, of radius 1 on the ground,
// drawing in towards its top; u and v as on the funnel.
FunnelShape DustSkirt(int segments, int rings);
float DustRadius(float v);

}  // namespace vc::render
