#pragma once
#include <glm/vec2.hpp>

#include "platform/uikit/Rect.h"

namespace vc::uikit {

// Where the laid-out interface is shown: a uniform scale and a shift, in screen pixels. Both keep
// rectangles axis-aligned, so a shown rect is still a Rect.
struct VisualTransform {
    float scale = 1.0f;
    glm::vec2 offset{0.0f};

    glm::vec2 Apply(glm::vec2 point) const { return point * scale + offset; }
    Rect Apply(const Rect& rect) const {
        const glm::vec2 min = Apply(rect.Min());
        return Rect{min.x, min.y, rect.width * scale, rect.height * scale};
    }
    // Only for a scale above 0.
    glm::vec2 Invert(glm::vec2 point) const { return (point - offset) / scale; }
    bool IsIdentity() const { return scale == 1.0f && offset == glm::vec2(0.0f); }
    // This transform applied after the inner one.
    VisualTransform After(const VisualTransform& inner) const {
        return VisualTransform{scale * inner.scale, inner.offset * scale + offset};
    }
};

}  // namespace vc::uikit
