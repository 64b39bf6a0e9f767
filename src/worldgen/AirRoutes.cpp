#include "worldgen/AirRoutes.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace vc::worldgen {
namespace {

constexpr int kLowestAboveGround = 25;
constexpr int kHighestAboveGround = 45;
// Room between the tallest roof and the lowest lane, for what flies there to pass over it.
constexpr int kClearance = 6;
// Lanes over a tall district still spread over this many heights, so they do not meet.
constexpr int kSpread = 12;

}  // namespace

int DistrictSkyline(const CityVolume& volume, const LevelArea& area) {
    int top = volume.MinY();
    for (int z = area.z0 * kChunkSize; z < area.z1 * kChunkSize; ++z) {
        for (int x = area.x0 * kChunkSize; x < area.x1 * kChunkSize; ++x) top = std::max(top, volume.TopSolidY(x, z));
    }
    return top + 1;
}

std::vector<CityRoute> BuildAirRoutes(const CityVolume& volume, const LevelArea& area, int groundTop, Dice& dice) {
    const float x0 = static_cast<float>(area.x0 * kChunkSize), x1 = static_cast<float>(area.x1 * kChunkSize);
    const float z0 = static_cast<float>(area.z0 * kChunkSize), z1 = static_cast<float>(area.z1 * kChunkSize);
    const float width = x1 - x0, depth = z1 - z0;
    const int lowest = std::max(groundTop + kLowestAboveGround, DistrictSkyline(volume, area) + kClearance);
    const int count = dice.Between(4, 6);
    std::vector<CityRoute> routes;
    for (int i = 0; i < count; ++i) {
        // Across in x, across in z, and corner to corner, in turn; each from a random place.
        const auto along = [&](float from, float span) {
            return from + span * static_cast<float>(0.15 + 0.7 * dice.Unit());
        };
        glm::vec3 start, end;
        switch (i % 3) {
            case 0:
                start = {x0, 0.0f, along(z0, depth)};
                end = {x1, 0.0f, along(z0, depth)};
                break;
            case 1:
                start = {along(x0, width), 0.0f, z0};
                end = {along(x0, width), 0.0f, z1};
                break;
            default:
                start = {x0, 0.0f, along(z0, depth)};
                end = {x1, 0.0f, along(z0, depth)};
                if (dice.Chance(0.5)) std::swap(start.x, end.x);
                start.z = i % 2 == 0 ? z0 : z1;
                end.z = i % 2 == 0 ? z1 : z0;
                break;
        }
        if (dice.Chance(0.5)) std::swap(start, end);
        const float y =
            static_cast<float>(dice.Between(lowest, std::max(lowest + kSpread, groundTop + kHighestAboveGround)));
        start.y = end.y = y;
        // A gentle bend: the middle pushed sideways by up to a tenth of the length, kept inside.
        const glm::vec3 line = end - start;
        const glm::vec3 side = glm::normalize(glm::vec3(-line.z, 0.0f, line.x));
        const float push = glm::length(line) * static_cast<float>(dice.Unit() * 0.2 - 0.1);
        glm::vec3 middle = (start + end) * 0.5f + side * push;
        middle.x = std::clamp(middle.x, x0, x1);
        middle.z = std::clamp(middle.z, z0, z1);
        middle.y = y + static_cast<float>(dice.Between(0, 3));
        routes.push_back({RouteKind::Air,
                          true,
                          {RoundedToHundredths(start), RoundedToHundredths(middle), RoundedToHundredths(end)}});
    }
    return routes;
}

}  // namespace vc::worldgen
