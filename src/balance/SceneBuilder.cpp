/*
 * Appends text, rectangles, lines and markers to the scene in call order, each with its role and
 * key. Text is measured through the TextMeasure given at construction, and its box is returned so
 * that callers can lay out around it.
 */
#include "balance/SceneBuilder.h"

#include <utility>

namespace vc::balance {

// Shortens from the end until the text and the ellipsis fit together. If even the ellipsis alone
// is too wide, the result is empty.
std::string SceneBuilder::Fit(const std::string& text, float maxWidth, float size, bool bold) const {
    if (TextWidth(text, size, bold) <= maxWidth) return text;
    static constexpr const char* kEllipsis = "\u2026";
    std::string cut = text;
    while (!cut.empty()) {
        // Drop whole UTF-8 sequences, never half of one: continuation bytes go with their lead.
        unsigned char dropped = 0;
        do {
            dropped = static_cast<unsigned char>(cut.back());
            // For "é", bytes C3 A9, A9 is a continuation byte so the loop goes on, and C3 ends it.
            cut.pop_back();
        } while (!cut.empty() && (dropped & 0xC0) == 0x80);
        if (TextWidth(cut + kEllipsis, size, bold) <= maxWidth) return cut + kEllipsis;
    }
    return {};
}

Box SceneBuilder::Text(std::string text, float x, float top, float size, Colour colour, Align align, bool bold,
                       std::string key) {
    const float width = TextWidth(text, size, bold);
    // With x = 100 and a width of 40, the left edge is 100, 80 or 60 for Left, Centre or Right.
    const float left = align == Align::Left ? x : align == Align::Centre ? x - width * 0.5f : x - width;
    const Box box{left, top, width, LineHeight(size)};
    scene_->items.push_back({Role::Text, std::move(key), TextShape{std::move(text), box, size, bold, colour}});
    return box;
}

void SceneBuilder::Rect(Role role, Box box, Colour fill, std::string key, Colour outline, int outlineWidth) {
    scene_->items.push_back({role, std::move(key), RectShape{box, fill, false, outline, outlineWidth}});
}

void SceneBuilder::HatchedRect(Role role, Box box, Colour stripes, Colour outline, std::string key) {
    scene_->items.push_back({role, std::move(key), RectShape{box, stripes, true, outline, 1}});
}

void SceneBuilder::Line(Role role, std::vector<glm::vec2> points, float width, Colour colour, std::string key) {
    scene_->items.push_back({role, std::move(key), LineShape{std::move(points), width, colour}});
}

void SceneBuilder::Marker(glm::vec2 centre, float radius, MarkerShape shape, Colour fill, std::string key) {
    scene_->items.push_back({Role::Purchase, std::move(key), MarkerShapeItem{centre, radius, shape, fill}});
}

}  // namespace vc::balance
