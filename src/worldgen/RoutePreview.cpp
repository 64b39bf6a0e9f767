/*
 * Rasterises routes and spots straight into the RGB bytes of a preview picture. DrawRoutes
 * converts world points to pixels and passes each segment to Line, and for vehicles to Chevrons
 * too; all of them end in Plot, which does the clipping. Drawing puts z = 0 in the first row, so
 * FlipRows belongs after DrawRoutes, not before.
 */
#include "worldgen/RoutePreview.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace vc::worldgen {
namespace {

using Colour = std::array<std::uint8_t, 3>;

constexpr std::array<Colour, 4> kVehicleColours{{{235, 64, 52}, {255, 160, 20}, {250, 230, 40}, {200, 40, 160}}};
constexpr Colour kWalkColour{40, 150, 255};
constexpr Colour kAirColour{230, 60, 230};
constexpr Colour kSpotColour{255, 255, 255};

// Pixels outside the picture are dropped, so callers may draw across its borders.
void Plot(PreviewImage& image, int px, int py, Colour c) {
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return;
    const std::size_t p = GridSlot(px, py, image.width) * 3;
    image.rgb[p] = c[0];
    image.rgb[p + 1] = c[1];
    image.rgb[p + 2] = c[2];
}

// World x and z to pixels of a picture at `scale` (rows from z = 0).
glm::dvec2 Pixel(const glm::vec3& world, int scale) {
    return glm::dvec2(static_cast<double>(world.x), static_cast<double>(world.z)) * static_cast<double>(scale);
}

void Line(PreviewImage& image, glm::dvec2 a, glm::dvec2 b, Colour c) {
    // Two samples per pixel of length leave no gaps: 10 pixels give 20 steps. The minimum of 1
    // lets a zero-length segment plot its point without dividing by zero.
    const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) * 2.0)));
    for (int i = 0; i <= steps; ++i) {
        const glm::dvec2 p = a + (b - a) * (static_cast<double>(i) / steps);
        Plot(image, static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), c);
    }
}

// Small arrowheads along a segment, pointing the way it is driven.
void Chevrons(PreviewImage& image, glm::dvec2 a, glm::dvec2 b, int scale, Colour c) {
    const double length = glm::length(b - a);
    const double spacing = 10.0 * scale;
    // Leaves short segments bare, and also keeps a zero length out of the division below.
    if (length < spacing) return;
    const glm::dvec2 forward = (b - a) / length;
    const glm::dvec2 side{-forward.y, forward.x};
    const double size = 1.5 * scale;
    // At scale 4 the spacing is 40 pixels, so a 100-pixel segment gets tips at 20 and 60, with
    // arms reaching 6 pixels back and 6 to each side.
    for (double t = spacing / 2.0; t < length; t += spacing) {
        const glm::dvec2 tip = a + forward * t;
        Line(image, tip, tip - forward * size + side * size, c);
        Line(image, tip, tip - forward * size - side * size, c);
    }
}

}  // namespace

void DrawRoutes(PreviewImage& image, const GeneratedCity& city, int scale) {
    scale = std::max(scale, 1);
    for (const District& district : city.districts) {
        // Counts per district, so each district starts again at the first colour and a fifth loop
        // repeats it.
        int vehicles = 0;
        for (const CityRoute& route : district.routes) {
            Colour colour = kWalkColour;
            if (route.kind == RouteKind::Vehicle) colour = kVehicleColours[static_cast<std::size_t>(vehicles++) % 4];
            if (route.kind == RouteKind::Air) colour = kAirColour;
            // Written as i + 1 < size because size() - 1 would wrap round on an empty route.
            for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
                const glm::dvec2 a = Pixel(route.points[i], scale), b = Pixel(route.points[i + 1], scale);
                Line(image, a, b, colour);
                if (route.kind == RouteKind::Vehicle) Chevrons(image, a, b, scale, colour);
            }
        }
        for (const glm::vec3& spot : district.creatureSpots) {
            const glm::dvec2 p = Pixel(spot, scale);
            // The square is 2 * scale + 1 pixels wide, 9 at scale 4, centred on the spot.
            for (int dy = -scale; dy <= scale; ++dy) {
                for (int dx = -scale; dx <= scale; ++dx) {
                    Plot(image, static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy, kSpotColour);
                }
            }
        }
    }
}

void FlipRows(PreviewImage& image) {
    const std::size_t row = static_cast<std::size_t>(image.width) * 3;
    // Swaps rows from both ends until they meet; the middle row of an odd height stays where it
    // is.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(image.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top)),
                         image.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top + 1)),
                         image.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(bottom)));
    }
}

}  // namespace vc::worldgen
