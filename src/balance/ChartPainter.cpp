/*
 * Turns a laid-out ChartScene into an image and loads the fonts that both measure and draw its
 * text. PaintChart walks the items in order and picks a painting step by the shape each one holds,
 * so later items cover earlier ones; role and key play no part. Rectangles are snapped to whole
 * pixels on the way, while lines, markers and text pass their fractional positions to the canvas.
 * ChartFonts hands out the same face for measuring and for drawing, which keeps the layout's
 * widths true to the painted text.
 */
#include "balance/ChartPainter.h"

#include <array>
#include <cmath>

namespace vc::balance {
namespace {

struct PixelBox {
    int x, y, width, height;
};

// Edges round to whole pixels, so neighbouring boxes meet without a seam or an overlap.
PixelBox Snap(const Box& box) {
    // The size comes from the rounded edges, not from a rounded width: x 10.4 and width 5.3 give
    // edges 10 and 16, so 6 pixels, and a neighbour starting at 15.7 begins at 16 too.
    const int x0 = static_cast<int>(std::lround(box.x)), y0 = static_cast<int>(std::lround(box.y));
    const int x1 = static_cast<int>(std::lround(box.Right())), y1 = static_cast<int>(std::lround(box.Bottom()));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Keeps a fifth of each channel's distance from white, in integer division: a channel of 33
// becomes 255 - 222 / 5 = 211.
Colour Pale(Colour colour) {
    const auto mix = [](std::uint8_t c) { return static_cast<std::uint8_t>(255 - (255 - c) / 5); };
    return {mix(colour.r), mix(colour.g), mix(colour.b), 255};
}

void PaintRect(raster::Canvas& canvas, const RectShape& rect) {
    const PixelBox box = Snap(rect.box);
    if (rect.hatched) {
        // The ground goes down before the stripes, which would otherwise be covered by it.
        canvas.FillRect(box.x, box.y, box.width, box.height, Pale(rect.fill));
        canvas.HatchRect(box.x, box.y, box.width, box.height, 6, 3, rect.fill);
    } else {
        canvas.FillRect(box.x, box.y, box.width, box.height, rect.fill);
    }
    if (rect.outlineWidth > 0) canvas.StrokeRect(box.x, box.y, box.width, box.height, rect.outlineWidth, rect.outline);
}

void PaintShape(raster::Canvas& canvas, glm::vec2 c, float r, MarkerShape shape, Colour colour) {
    switch (shape) {
        case MarkerShape::Circle: canvas.FillCircle(c, r, colour); return;
        case MarkerShape::Triangle: {
            // Y grows downwards, so the tip is above the centre: a radius of 5 reaches 6 up, 4
            // down and 5.5 to each side.
            const std::array<glm::vec2, 3> corners = {glm::vec2(c.x, c.y - r * 1.2f),
                                                      glm::vec2(c.x + r * 1.1f, c.y + r * 0.8f),
                                                      glm::vec2(c.x - r * 1.1f, c.y + r * 0.8f)};
            canvas.FillConvex(corners, colour);
            return;
        }
        case MarkerShape::Square: {
            // Half the side. The area is 2.89 r², near the circle's 3.14 r², so both marks look
            // equally heavy.
            const float h = r * 0.85f;
            const std::array<glm::vec2, 4> corners = {glm::vec2(c.x - h, c.y - h), glm::vec2(c.x + h, c.y - h),
                                                      glm::vec2(c.x + h, c.y + h), glm::vec2(c.x - h, c.y + h)};
            canvas.FillConvex(corners, colour);
            return;
        }
    }
}

void PaintMarker(raster::Canvas& canvas, const MarkerShapeItem& marker) {
    // A white ring keeps each mark apart from the line under it and from its neighbours.
    PaintShape(canvas, marker.centre, marker.radius + 1.3f, marker.shape, raster::Hex(0xffffff));
    PaintShape(canvas, marker.centre, marker.radius, marker.shape, marker.fill);
}

}  // namespace

std::unique_ptr<ChartFonts> ChartFonts::Load(const std::filesystem::path& regular, std::string& error) {
    std::unique_ptr<ChartFonts> fonts(new ChartFonts());
    fonts->regular_ = raster::TrueTypeFont::Load(regular, error);
    if (!fonts->regular_) return nullptr;
    // DejaVu keeps its faces side by side: DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    std::filesystem::path bold = regular;
    bold.replace_filename(regular.stem().string() + "-Bold" + regular.extension().string());
    // A failed bold load still counts as success, so its reason must not end up in the caller's
    // `error`.
    std::string ignored;
    fonts->bold_ = raster::TrueTypeFont::Load(bold, ignored);
    return fonts;
}

float ChartFonts::Width(std::string_view text, float size, bool bold) const { return Face(bold).Width(text, size); }

// Both faces share the regular one's height, so a line takes the same room in either weight.
float ChartFonts::LineHeight(float size) const { return regular_->LineHeight(size); }

raster::Image PaintChart(const ChartScene& scene, const ChartFonts& fonts) {
    raster::Canvas canvas(scene.width, scene.height, scene.background);
    for (const ChartItem& item : scene.items) {
        // get_if gives null unless the variant holds that type. A new shape in the variant needs
        // its own branch here, or it is passed over silently.
        if (const auto* rect = std::get_if<RectShape>(&item.shape)) {
            PaintRect(canvas, *rect);
        } else if (const auto* line = std::get_if<LineShape>(&item.shape)) {
            canvas.Polyline(line->points, line->width, line->colour);
        } else if (const auto* marker = std::get_if<MarkerShapeItem>(&item.shape)) {
            PaintMarker(canvas, *marker);
        } else if (const auto* text = std::get_if<TextShape>(&item.shape)) {
            fonts.Face(text->bold).Draw(canvas, text->text, {text->box.x, text->box.y}, text->size, text->colour);
        }
    }
    return canvas.Picture();
}

}  // namespace vc::balance
