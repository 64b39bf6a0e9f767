#pragma once
#include <glm/vec2.hpp>

namespace vc::uikit {

// An axis-aligned rectangle in screen pixels, origin at the bottom left, y up (the same
// space as engine::Screen and touch positions).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Empty() const { return !(width > 0.0f) || !(height > 0.0f); }

    // Half-open, so a point on the edge two neighbours share belongs to exactly one of them.
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// The overlap of two rectangles; an empty rectangle (zero size) when they do not overlap.
Rect Intersect(const Rect& a, const Rect& b);

}  // namespace vc::uikit
