/*
 * Paints shapes by walking the pixels each may touch and handing a coverage to Blend, which does
 * all the writing once the constructor has filled the background. Rectangles pass full coverage,
 * lines and circles work it out from a distance, and polygons count samples. Every call mixes with
 * the current pixels, so the order of calls decides what ends up on top.
 */
#include "platform/raster/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace vc::raster {
namespace {

// The pixels a shape reaching `pad` beyond [lo, hi] can touch, clamped to the canvas.
struct PixelSpan {
    int from = 0;
    int to = 0;  // exclusive
};

// With lo 2.3, hi 4.6 and pad 1 this gives 1 to 7, so pixels 1 to 6. The bound may be generous,
// since pixels the shape misses get no coverage. A shape wholly off the canvas gives an empty
// span, because the end is kept from falling below the start.
PixelSpan Span(float lo, float hi, float pad, int size) {
    const int from = std::max(0, static_cast<int>(std::floor(lo - pad)));
    const int to = std::min(size, static_cast<int>(std::ceil(hi + pad)) + 1);
    return {from, std::max(from, to)};
}

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    // The nearest point's place along the segment, 0 at a and 1 at b. The clamp measures points
    // beyond an end to that end, which rounds the ends of lines. A segment without length would
    // divide by zero, so it is measured as the point a.
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Twice the signed area of the triangle (a, b, p): which side of a->b the point lies on.
float Side(glm::vec2 a, glm::vec2 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

glm::vec2 PixelCentre(int x, int y) { return {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}; }

// A point is inside when no two edges see it on opposite sides, which is why the corners may run
// either way round. A zero, a point exactly on an edge's line, counts for neither side.
bool InsideConvex(std::span<const glm::vec2> corners, glm::vec2 p) {
    bool anyPositive = false, anyNegative = false;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const float side = Side(corners[i], corners[(i + 1) % corners.size()], p);
        anyPositive = anyPositive || side > 0.0f;
        anyNegative = anyNegative || side < 0.0f;
    }
    return !(anyPositive && anyNegative);
}

}  // namespace

Canvas::Canvas(int width, int height, Colour background) {
    image_.width = std::max(width, 0);
    image_.height = std::max(height, 0);
    // The casts come before the products, so a large canvas does not overflow int. A negative size
    // has become 0 and leaves no pixels, and Blend's bounds check then drops everything.
    image_.rgba.resize(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height) * 4);
    for (std::size_t i = 0; i < image_.rgba.size(); i += 4) {
        image_.rgba[i] = background.r;
        image_.rgba[i + 1] = background.g;
        image_.rgba[i + 2] = background.b;
        image_.rgba[i + 3] = background.a;
    }
}

void Canvas::Blend(int x, int y, Colour colour, float coverage) {
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    // Coverage is clamped here, so callers may pass raw values below 0 or above 1.
    const float weight = std::clamp(coverage, 0.0f, 1.0f) * static_cast<float>(colour.a) / 255.0f;
    if (weight <= 0.0f) return;
    unsigned char* pixel = &image_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                                         static_cast<std::size_t>(x)) *
                                        4];
    // At weight 0.25, 200 over 100 gives 125. The result lies between the two inputs, so it fits a
    // byte.
    const auto mix = [weight](unsigned char under, std::uint8_t over) {
        return static_cast<unsigned char>(
            std::lround(static_cast<float>(under) * (1.0f - weight) + static_cast<float>(over) * weight));
    };
    pixel[0] = mix(pixel[0], colour.r);
    pixel[1] = mix(pixel[1], colour.g);
    pixel[2] = mix(pixel[2], colour.b);
    // Alpha moves towards opaque by the same weight: an opaque pixel stays at 255, a transparent
    // one gains alpha as it is painted.
    pixel[3] = mix(pixel[3], 255);
}

void Canvas::FillRect(int x, int y, int width, int height, Colour colour) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, image_.width), y1 = std::min(y + height, image_.height);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) Blend(px, py, colour);
    }
}

void Canvas::StrokeRect(int x, int y, int width, int height, int thickness, Colour colour) {
    const int t = std::clamp(thickness, 0, std::min(width, height) / 2 + 1);
    FillRect(x, y, width, t, colour);
    FillRect(x, y + height - t, width, t, colour);
    // The side bars start below the top band and stop above the bottom one, so a translucent
    // colour is not blended twice in the corners. With t = 2 and height 10 they cover the 6 rows
    // between.
    FillRect(x, y + t, t, height - 2 * t, colour);
    FillRect(x + width - t, y + t, t, height - 2 * t, colour);
}

void Canvas::HatchRect(int x, int y, int width, int height, int spacing, int stripeWidth, Colour colour) {
    // The value divides below, so it must not be 0.
    spacing = std::max(spacing, 2);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, image_.width), y1 = std::min(y + height, image_.height);
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            // Stripes rise to the right, anchored at the rectangle so each bar looks the same.
            const int phase = ((px - x) + (py - y)) % spacing;
            // The loops start at or after x and y, so phase is not negative. With spacing 8 and
            // stripeWidth 3, offset (5, 4) has phase 1 and is painted, while (3, 1) has phase 4
            // and is left.
            if (phase < stripeWidth) Blend(px, py, colour);
        }
    }
}

void Canvas::Line(glm::vec2 from, glm::vec2 to, float width, Colour colour) {
    const float half = std::max(width, 0.0f) * 0.5f;
    const PixelSpan xs = Span(std::min(from.x, to.x), std::max(from.x, to.x), half + 1.0f, image_.width);
    const PixelSpan ys = Span(std::min(from.y, to.y), std::max(from.y, to.y), half + 1.0f, image_.height);
    for (int py = ys.from; py < ys.to; ++py) {
        for (int px = xs.from; px < xs.to; ++px) {
            const float distance = DistanceToSegment(PixelCentre(px, py), from, to);
            // The edge fades over one pixel: at width 2 coverage is full up to 0.5 from the line,
            // one half at 1 and gone at 1.5. The span's padding of half + 1 covers that reach.
            Blend(px, py, colour, half + 0.5f - distance);
        }
    }
}

void Canvas::Polyline(std::span<const glm::vec2> points, float width, Colour colour) {
    // Neighbouring segments share a point, and their round ends fill the joint. Fewer than two
    // points draw nothing.
    for (std::size_t i = 1; i < points.size(); ++i) Line(points[i - 1], points[i], width, colour);
}

void Canvas::FillCircle(glm::vec2 centre, float radius, Colour colour) {
    const PixelSpan xs = Span(centre.x - radius, centre.x + radius, 1.0f, image_.width);
    const PixelSpan ys = Span(centre.y - radius, centre.y + radius, 1.0f, image_.height);
    for (int py = ys.from; py < ys.to; ++py) {
        for (int px = xs.from; px < xs.to; ++px) {
            const float distance = glm::length(PixelCentre(px, py) - centre);
            // The same one-pixel fade as in Line: a radius of 3 is full up to 2.5 and gone at 3.5.
            Blend(px, py, colour, radius + 0.5f - distance);
        }
    }
}

void Canvas::FillConvex(std::span<const glm::vec2> corners, Colour colour) {
    // Fewer corners enclose no area, and corners[0] below needs at least one.
    if (corners.size() < 3) return;
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2 c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    const PixelSpan xs = Span(lo.x, hi.x, 1.0f, image_.width);
    const PixelSpan ys = Span(lo.y, hi.y, 1.0f, image_.height);
    // Four by four samples per pixel smooth the edges; shapes drawn this way are small markers.
    constexpr int kSamples = 4;
    for (int py = ys.from; py < ys.to; ++py) {
        for (int px = xs.from; px < xs.to; ++px) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel in each direction,
                    // evenly around its centre.
                    const glm::vec2 p = PixelCentre(px, py) +
                                        (glm::vec2(static_cast<float>(sx), static_cast<float>(sy)) + 0.5f) /
                                            static_cast<float>(kSamples) -
                                        0.5f;
                    if (InsideConvex(corners, p)) ++inside;
                }
            }
            Blend(px, py, colour, static_cast<float>(inside) / (kSamples * kSamples));
        }
    }
}

}  // namespace vc::raster
