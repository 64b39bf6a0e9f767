/*
 * Turns the shapes that sprite art asks for into vertices on an ImGui draw list, tinting colours
 * on the way. Flat shapes go straight to ImGui with their packed colour. Graded ones take three
 * steps: note the vertex count, draw the shape in opaque white, then recolour the vertices from
 * that count on by their position. The recolouring runs to the end of the buffer, so it has to
 * happen before anything else is drawn. Polygons are reordered before ImGui sees them, because its
 * convex fill depends on the starting point and the winding.
 */
#include "platform/render/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/render/SpriteArt.h"

namespace vc::render {
namespace {

constexpr float kPi = 3.14159265f;

// The finite check comes first because std::clamp would pass NaN through; infinities also become
// 0, not 1.
float Clamp01(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

// Twice the signed area in screen space (y down); positive is the winding ImGui's
// anti-aliased fill wants (clockwise as seen on screen).
float SignedArea(std::span<const ImVec2> points) {
    // Shoelace sum. The unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, twice its
    // area and positive, so it is clockwise on screen.
    float sum = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ImVec2& a = points[i];
        // The modulo pairs the last point with the first, closing the outline.
        const ImVec2& b = points[(i + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

}  // namespace

glm::vec4 Rgb(std::uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
            static_cast<float>(rgb & 0xFFu) / 255.0f, alpha};
}

glm::vec4 Shade(const glm::vec4& color, float factor) {
    // A factor of 0.5 halves the channels, while 1.25 moves them a quarter of the way to white, so
    // 0.4 becomes 0.55. From 2 upwards the result is plain white.
    if (factor <= 1.0f) return {glm::vec3(color) * factor, color.a};
    return {glm::mix(glm::vec3(color), glm::vec3(1.0f), std::min(factor - 1.0f, 1.0f)), color.a};
}

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return glm::mix(a, b, t); }

SpritePainter::SpritePainter(ImDrawList& list, const uikit::Rect& rect, const glm::vec4& tint, ImFont* font)
    : list_(list), rect_(rect), tint_(tint), font_(font) {
    // A 100 by 40 rect gives a square of side 40 that starts 30 px in from the left edge.
    const float side = std::min(rect.width, rect.height);
    box_ = uikit::Rect{rect.x + (rect.width - side) * 0.5f, rect.y + (rect.height - side) * 0.5f, side, side};
}

// The tint is applied here, alpha included, so callers pass untinted colours; a colour already
// tinted would be multiplied twice.
ImU32 SpritePainter::Color(const glm::vec4& own) const { return PackColor(own * tint_); }

ImVec2 SpritePainter::At(float u, float v) const { return {box_.x + u * box_.width, box_.y + v * box_.height}; }

void SpritePainter::RoundedRect(ImVec2 min, ImVec2 max, float radius, const glm::vec4& top, const glm::vec4& bottom,
                                ImDrawFlags corners) const {
    // Written as negated comparisons so that NaN corners are rejected along with empty or inverted
    // rects. It also keeps the upper bound of the clamp below from going negative.
    if (!(max.x > min.x) || !(max.y > min.y)) return;
    radius = std::clamp(radius, 0.0f, std::min(max.x - min.x, max.y - min.y) * 0.5f);
    if (top == bottom) {
        list_.AddRectFilled(min, max, Color(top), radius, corners);
        return;
    }
    // Taken before the shape is added, so that the grading leaves earlier vertices alone.
    const int first = VertexCount();
    list_.AddRectFilled(min, max, IM_COL32_WHITE, radius, corners);
    GradeVertically(first, min.y, max.y, top, bottom);
}

void SpritePainter::Block(ImVec2 min, ImVec2 max, float radius, const glm::vec4& color) const {
    const float height = max.y - min.y;
    if (!(height > 0.0f)) return;
    // The lip is 2..4 px: thicker reads as a different shape, thinner disappears at 40 px.
    const float lip = std::clamp(height * 0.07f, 2.0f, 4.0f);
    // The dark shape covers the full height and the face, shorter by the lip, goes over it,
    // leaving the strip at the bottom visible. At a height of 2 px or less the face is empty and
    // RoundedRect drops it, so only the dark shape remains.
    RoundedRect(min, max, radius, Shade(color, 0.70f), Shade(color, 0.62f));
    RoundedRect(min, ImVec2(max.x, max.y - lip), radius, color, Shade(color, 0.88f));
}

void SpritePainter::Circle(ImVec2 centre, float radius, const glm::vec4& color) const {
    if (!(radius > 0.0f)) return;
    list_.AddCircleFilled(centre, radius, Color(color));
}

void SpritePainter::ShadedCircle(ImVec2 centre, float radius, const glm::vec4& top, const glm::vec4& bottom) const {
    if (!(radius > 0.0f)) return;
    const int first = VertexCount();
    list_.AddCircleFilled(centre, radius, IM_COL32_WHITE);
    GradeVertically(first, centre.y - radius, centre.y + radius, top, bottom);
}

void SpritePainter::DiscBand(ImVec2 centre, float radius, float yTop, float yBottom, const glm::vec4& color) const {
    // Trimming to the disc's own extent means a band entirely above or below it ends up with
    // yBottom <= yTop and draws nothing.
    yTop = std::max(yTop, centre.y - radius);
    yBottom = std::min(yBottom, centre.y + radius);
    if (!(yBottom > yTop) || !(radius > 0.0f)) return;
    // The band's outline: down the right-hand arc, back up the left one.
    constexpr int kSteps = 10;
    std::vector<ImVec2> points;
    points.reserve(2 * (kSteps + 1));
    const auto halfWidth = [&](float y) {
        const float dy = (y - centre.y) / radius;
        // Half the chord at height y: with radius 10 and y 6 px from the centre, 10 * sqrt(1 -
        // 0.36) = 8. The max stops rounding at the poles from putting a negative number under the
        // root.
        return radius * std::sqrt(std::max(0.0f, 1.0f - dy * dy));
    };
    for (int i = 0; i <= kSteps; ++i) {
        const float y = yTop + (yBottom - yTop) * static_cast<float>(i) / kSteps;
        points.emplace_back(centre.x + halfWidth(y), y);
    }
    for (int i = kSteps; i >= 0; --i) {
        const float y = yTop + (yBottom - yTop) * static_cast<float>(i) / kSteps;
        points.emplace_back(centre.x - halfWidth(y), y);
    }
    Polygon(points, color);
}

void SpritePainter::Polygon(std::span<const ImVec2> points, const glm::vec4& color, std::size_t kernel) const {
    FillPolygon(points, Color(color), kernel);
}

void SpritePainter::GradedPolygon(std::span<const ImVec2> points, const glm::vec4& top, const glm::vec4& bottom,
                                  std::size_t kernel) const {
    if (points.empty()) return;
    float y0 = points[0].y;
    float y1 = points[0].y;
    for (const ImVec2& point : points) {
        y0 = std::min(y0, point.y);
        y1 = std::max(y1, point.y);
    }
    // If FillPolygon rejects the points, no vertices follow this index and the grading has nothing
    // to change.
    const int first = VertexCount();
    FillPolygon(points, IM_COL32_WHITE, kernel);
    GradeVertically(first, y0, y1, top, bottom);
}

void SpritePainter::FillPolygon(std::span<const ImVec2> points, ImU32 packed, std::size_t kernel) const {
    if (points.size() < 3 || kernel >= points.size()) return;
    // ImGui fans its triangles out from the first point, so the kernel point goes first, and its
    // anti-aliased fringe only faces outwards in one winding.
    std::vector<ImVec2> ordered;
    ordered.reserve(points.size());
    const bool reverse = SignedArea(points) < 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Reversing walks backwards from the kernel, which still comes first: with four points and
        // kernel 1 the steps 4, 3, 2, 1 pick points 1, 0, 3, 2. Counting down from the size keeps
        // the unsigned arithmetic from wrapping below zero.
        const std::size_t step = reverse ? points.size() - i : i;
        ordered.push_back(points[(kernel + step) % points.size()]);
    }
    list_.AddConvexPolyFilled(ordered.data(), static_cast<int>(ordered.size()), packed);
}

void SpritePainter::Line(std::span<const ImVec2> points, const glm::vec4& color, float thickness, bool closed) const {
    if (points.size() < 2 || !(thickness > 0.0f)) return;
    list_.AddPolyline(points.data(), static_cast<int>(points.size()), Color(color), closed ? ImDrawFlags_Closed : 0,
                      thickness);
}

void SpritePainter::Arc(ImVec2 centre, float radius, float a0, float a1, const glm::vec4& color,
                        float thickness) const {
    if (!(radius > 0.0f) || !(thickness > 0.0f)) return;
    // Enough segments that the arc stays round at 200 px; PathArcTo's own count is for small radii.
    const int segments = std::clamp(static_cast<int>(std::abs(a1 - a0) / (2.0f * kPi) * 40.0f), 6, 64);
    // The arc is appended to the list's current path, which PathStroke then draws and clears.
    // Points left pending in that path would be joined to the arc.
    list_.PathArcTo(centre, radius, a0, a1, segments);
    list_.PathStroke(Color(color), 0, thickness);
}

void SpritePainter::Text(std::string_view text, ImVec2 centre, float size, const glm::vec4& color, bool bold) const {
    if (font_ == nullptr || text.empty() || !(size > 0.0f) || font_->FontSize <= 0.0f) return;
    // The inked box of the glyphs, as AddText lays them out from (0, 0).
    const float scale = size / font_->FontSize;
    float penX = 0.0f;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    bool any = false;
    for (const char c : text) {
        // The cast through unsigned char keeps bytes above 127 from becoming huge indices where
        // char is signed.
        const ImFontGlyph* glyph = font_->FindGlyph(static_cast<ImWchar>(static_cast<unsigned char>(c)));
        if (glyph == nullptr) continue;
        if (glyph->Visible) {
            const float x0 = penX + glyph->X0 * scale;
            const float x1 = penX + glyph->X1 * scale;
            const float y0 = glyph->Y0 * scale;
            const float y1 = glyph->Y1 * scale;
            // The first visible glyph replaces the zeros; merging with them would stretch the box
            // to include the origin.
            minX = any ? std::min(minX, x0) : x0;
            maxX = any ? std::max(maxX, x1) : x1;
            minY = any ? std::min(minY, y0) : y0;
            maxY = any ? std::max(maxY, y1) : y1;
            any = true;
        }
        // Invisible glyphs such as spaces add no ink but still move the pen.
        penX += glyph->AdvanceX * scale;
    }
    if (!any) return;
    const float boldness = bold ? std::max(1.0f, size / 28.0f) : 0.0f;
    // The second, shifted copy widens the ink by `boldness`, so that is part of the centring. With
    // ink from 2 to 12 and a shift of 1, the origin sits 7.5 left of the centre and both copies
    // together span 5.5 to either side.
    const ImVec2 origin(centre.x - (minX + maxX + boldness) * 0.5f, centre.y - (minY + maxY) * 0.5f);
    const ImU32 packed = Color(color);
    list_.AddText(font_, size, origin, packed, text.data(), text.data() + text.size());
    if (bold) {
        list_.AddText(font_, size, ImVec2(origin.x + boldness, origin.y), packed, text.data(),
                      text.data() + text.size());
    }
}

void SpritePainter::GradeVertically(int first, float y0, float y1, const glm::vec4& top,
                                    const glm::vec4& bottom) const {
    GradeAlong(first, ImVec2(0.0f, y0), ImVec2(0.0f, y1), top, bottom);
}

void SpritePainter::GradeAlong(int first, ImVec2 a, ImVec2 b, const glm::vec4& from, const glm::vec4& to) const {
    const ImVec2 axis(b.x - a.x, b.y - a.y);
    const float length2 = axis.x * axis.x + axis.y * axis.y;
    for (int i = first; i < list_.VtxBuffer.Size; ++i) {
        ImDrawVert& vertex = list_.VtxBuffer.Data[i];
        // Projects the vertex onto the axis from a to b. For a = (0, 10), b = (0, 30) and a vertex
        // at y 15 this is 5 * 20 = 100, and 100 / 400 gives t = 0.25.
        const float along = (vertex.pos.x - a.x) * axis.x + (vertex.pos.y - a.y) * axis.y;
        // Vertices beyond either end, such as the fringe, take the end colour; when a and b
        // coincide, all of them take `from`.
        const float t = length2 > 0.0f ? Clamp01(along / length2) : 0.0f;
        // The white vertex's alpha is its coverage: full inside, zero at the fringe's outer edge.
        // Color applies the tint afterwards, so a shape drawn already tinted would have the tint's
        // alpha counted twice.
        const float coverage = static_cast<float>((vertex.col >> IM_COL32_A_SHIFT) & 0xFFu) / 255.0f;
        glm::vec4 color = glm::mix(from, to, t);
        color.a *= coverage;
        vertex.col = Color(color);
    }
}

void SpritePainter::GradeRadially(int first, ImVec2 centre, ImVec2 radii, const glm::vec4& inner,
                                  const glm::vec4& outer) const {
    // With a radius that is zero, negative or NaN, the vertices keep the colour they were drawn
    // in.
    if (!(radii.x > 0.0f) || !(radii.y > 0.0f)) return;
    for (int i = first; i < list_.VtxBuffer.Size; ++i) {
        ImDrawVert& vertex = list_.VtxBuffer.Data[i];
        // Dividing by the radii turns the ellipse into a unit circle: with radii (20, 10), a
        // vertex 10 px to the right has t = 0.5 and one 10 px below has t = 1.
        const float t = Clamp01(std::hypot((vertex.pos.x - centre.x) / radii.x, (vertex.pos.y - centre.y) / radii.y));
        const float coverage = static_cast<float>((vertex.col >> IM_COL32_A_SHIFT) & 0xFFu) / 255.0f;
        glm::vec4 color = glm::mix(inner, outer, t);
        color.a *= coverage;
        vertex.col = Color(color);
    }
}

}  // namespace vc::render
