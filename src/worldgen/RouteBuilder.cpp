/*
 * Fills each district's routes and creature spots in one pass over the city, drawing every kind
 * from its own dice.
 */
#include "worldgen/RouteBuilder.h"

#include "worldgen/AirRoutes.h"
#include "worldgen/CreatureRoutes.h"
#include "worldgen/Dice.h"
#include "worldgen/VehicleRoutes.h"
#include "worldgen/WalkMap.h"

namespace vc::worldgen {

void BuildRoutes(GeneratedCity& city, const Recipe& recipe) {
    // Built once from the finished plan and volume and shared by all districts.
    const WalkMap walks(city.plan, city.volume, city.groundTop);
    for (District& district : city.districts) {
        // One stream per level and kind, so a change to one kind leaves the others' routes alone.
        const auto index = static_cast<std::uint32_t>(district.level) * 4u;
        // Level 2 uses indices 8 to 11. A fifth kind would need a larger factor than 4, or it
        // would share a stream with the next level.
        Dice vehicleDice(city.seed, Stream::Routes, index);
        Dice walkDice(city.seed, Stream::Routes, index + 1u);
        Dice airDice(city.seed, Stream::Routes, index + 2u);
        Dice spotDice(city.seed, Stream::Routes, index + 3u);
        // This assignment replaces the list, so it has to come before the walks and air lanes are
        // appended.
        district.routes = BuildVehicleRoutes(city.plan, recipe.roads, district.area, city.groundTop, vehicleDice);
        for (CityRoute& route : BuildCreatureRoutes(city.plan, walks, recipe.roads, district.area, walkDice)) {
            district.routes.push_back(std::move(route));
        }
        for (CityRoute& route : BuildAirRoutes(city.volume, district.area, city.groundTop, airDice)) {
            district.routes.push_back(std::move(route));
        }
        district.creatureSpots = ChooseCreatureSpots(city.plan, walks, district.area, spotDice);
    }
}

}  // namespace vc::worldgen
