#pragma once
#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace vc::worldgen {

// What travels a route: vehicles on the roads, walkers on pavements and through parks, flying
// things above the roofs. The game names them "VehicleRoute", "CreatureRoute" and "AirRoute".
enum class RouteKind { Vehicle, Creature, Air };

std::string_view RouteKindName(RouteKind kind);

// One route of a level in world units. A vehicle loop ends where it starts, so a mover that
// jumps back to the first point is already there; the others are run back and forth.
struct CityRoute {
    RouteKind kind = RouteKind::Vehicle;
    bool reversible = false;
    std::vector<glm::vec3> points;
};

// Routes are written to hundredths; a route keeps its points at that precision from the start,
// so what is tested is what the file holds.
glm::vec3 RoundedToHundredths(const glm::vec3& point);

}  // namespace vc::worldgen
