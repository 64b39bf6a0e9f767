#pragma once
#include <cstdint>
#include <span>

#include <glm/vec2.hpp>

#include "platform/raster/Image.h"

namespace vc::raster {

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Colour&) const = default;
};

// "#rrggbb" written as 0xrrggbb.
constexpr Colour Hex(std::uint32_t rgb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb),
            alpha};
}

// A picture painted on the CPU: filled and hatched rectangles, anti-aliased lines, circles and
// convex polygons, each blended over what is already there. Coordinates are pixels from the
// top left; a pixel's centre is at +0.5. Whatever falls outside the canvas is dropped.
class Canvas {
public:
    Canvas(int width, int height, Colour background);

    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    const Image& Picture() const { return image_; }

    // Mixes `colour` into one pixel, weighted by its alpha times `coverage` (0 to 1).
    void Blend(int x, int y, Colour colour, float coverage = 1.0f);
    void FillRect(int x, int y, int width, int height, Colour colour);
    // An outline drawn inside the rectangle.
    void StrokeRect(int x, int y, int width, int height, int thickness, Colour colour);
    // Diagonal stripes across the rectangle, `spacing` pixels apart.
    void HatchRect(int x, int y, int width, int height, int spacing, int stripeWidth, Colour colour);
    void Line(glm::vec2 from, glm::vec2 to, float width, Colour colour);
    void Polyline(std::span<const glm::vec2> points, float width, Colour colour);
    void FillCircle(glm::vec2 centre, float radius, Colour colour);
    // Corners in order, either way round; the polygon must be convex.
    void FillConvex(std::span<const glm::vec2> corners, Colour colour);

private:
    Image image_;
};

}  // namespace vc::raster
