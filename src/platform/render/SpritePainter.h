#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include <imgui.h>
#include <glm/vec4.hpp>

#include "platform/uikit/Rect.h"

namespace vc::render {

// An sRGB colour from 0xRRGGBB and an alpha, the way the art is written down.
glm::vec4 Rgb(std::uint32_t rgb, float alpha = 1.0f);
// The colour scaled towards black (factor < 1) or white (factor > 1), alpha kept.
glm::vec4 Shade(const glm::vec4& color, float factor);
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t);

// What sprite art draws with: an ImGui draw list, the rect the sprite fills (top-down), the
// centred square that icons keep their shape in, the tint every colour is multiplied by and a
// font for lettering. Sprite code speaks in the art's own colours and in fractions of the box.
class SpritePainter {
public:
    SpritePainter(ImDrawList& list, const uikit::Rect& rect, const glm::vec4& tint, ImFont* font);

    ImDrawList& list() const { return list_; }
    const uikit::Rect& rect() const { return rect_; }
    const glm::vec4& tint() const { return tint_; }
    // The side of the centred square.
    float side() const { return box_.width; }

    // The art's colour times the tint, packed.
    ImU32 Color(const glm::vec4& own) const;
    // A point of the centred square, (0, 0) its top left and (1, 1) its bottom right.
    ImVec2 At(float u, float v) const;
    // A length as a fraction of the square's side.
    float Len(float fraction) const { return fraction * box_.width; }

    // A rounded rect whose colour runs from top to bottom (equal colours: flat).
    void RoundedRect(ImVec2 min, ImVec2 max, float radius, const glm::vec4& top, const glm::vec4& bottom,
                     ImDrawFlags corners = 0) const;
    // A button-like block: a darker lip along the bottom under a face that lightens upwards.
    void Block(ImVec2 min, ImVec2 max, float radius, const glm::vec4& color) const;
    void Circle(ImVec2 centre, float radius, const glm::vec4& color) const;
    // A disc shaded from its top to its bottom.
    void ShadedCircle(ImVec2 centre, float radius, const glm::vec4& top, const glm::vec4& bottom) const;
    // The part of a disc between two heights (screen y), e.g. a planet's cloud band.
    void DiscBand(ImVec2 centre, float radius, float yTop, float yBottom, const glm::vec4& color) const;
    // A filled polygon in either winding. It need not be convex when every point can be seen
    // from `kernel` (one of the points), as a star's inner corner sees all of a star.
    void Polygon(std::span<const ImVec2> points, const glm::vec4& color, std::size_t kernel = 0) const;
    // The same, shaded from `top` at the highest point to `bottom` at the lowest.
    void GradedPolygon(std::span<const ImVec2> points, const glm::vec4& top, const glm::vec4& bottom,
                       std::size_t kernel = 0) const;
    void Line(std::span<const ImVec2> points, const glm::vec4& color, float thickness, bool closed = false) const;
    // An arc from angle a0 to a1 (radians, clockwise on screen from +x), stroked.
    void Arc(ImVec2 centre, float radius, float a0, float a1, const glm::vec4& color, float thickness) const;
    // Glyphs whose inked box is centred on the point; `bold` thickens them by drawing twice.
    void Text(std::string_view text, ImVec2 centre, float size, const glm::vec4& color, bool bold = false) const;

    // Vertices added from `first` on (drawn in untinted white) get their colour from their
    // height: `top` at y0 to `bottom` at y1, keeping each vertex's coverage, so the
    // anti-aliased fringe stays soft.
    void GradeVertically(int first, float y0, float y1, const glm::vec4& top, const glm::vec4& bottom) const;
    // The same along any direction: `from` colour at point `a`, `to` colour at point `b`.
    void GradeAlong(int first, ImVec2 a, ImVec2 b, const glm::vec4& from, const glm::vec4& to) const;
    // Vertices added from `first` on get their colour from how far out they are on an ellipse
    // about the centre with the given radii: `inner` at the centre, `outer` on the ellipse.
    void GradeRadially(int first, ImVec2 centre, ImVec2 radii, const glm::vec4& inner, const glm::vec4& outer) const;
    int VertexCount() const { return list_.VtxBuffer.Size; }

private:
    void FillPolygon(std::span<const ImVec2> points, ImU32 packed, std::size_t kernel) const;

    ImDrawList& list_;
    uikit::Rect rect_;
    uikit::Rect box_;
    glm::vec4 tint_;
    ImFont* font_;
};

}  // namespace vc::render
