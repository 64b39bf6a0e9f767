/*
 * Supplies the text name of a route kind and the rounding applied to route points.
 */
#include "worldgen/CityRoute.h"

#include <cmath>

namespace vc::worldgen {

std::string_view RouteKindName(RouteKind kind) {
    switch (kind) {
        case RouteKind::Vehicle: return "VehicleRoute";
        case RouteKind::Creature: return "CreatureRoute";
        case RouteKind::Air: return "AirRoute";
    }
    return "VehicleRoute";
}

// The scaling runs in double to keep digits that float would lose; 1.237 becomes 1.24, and halves
// go away from zero.
glm::vec3 RoundedToHundredths(const glm::vec3& point) {
    const auto round = [](float v) { return static_cast<float>(std::round(static_cast<double>(v) * 100.0) / 100.0); };
    return {round(point.x), round(point.y), round(point.z)};
}

}  // namespace vc::worldgen
