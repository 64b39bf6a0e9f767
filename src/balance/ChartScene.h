#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/raster/Canvas.h"

namespace vc::balance {

using raster::Colour;

// A rectangle in pixels from the picture's top left.
struct Box {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    // Sharing an edge is not overlapping.
    bool Overlaps(const Box& other) const {
        return x < other.Right() && other.x < Right() && y < other.Bottom() && other.y < Bottom();
    }
    bool Contains(const Box& inner) const {
        return inner.x >= x && inner.y >= y && inner.Right() <= Right() && inner.Bottom() <= Bottom();
    }
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.y >= y && point.x <= Right() && point.y <= Bottom();
    }
};

// What an item of the chart stands for; tests and the painter find items by it.
enum class Role {
    Panel,     // the background of a panel
    Grid,      // a grid line or an axis
    Bar,       // a finished level's duration
    OpenBar,   // a level that did not finish: hatched, as long as the run lasted
    Swatch,    // a colour sample in the legend
    Curve,     // money or voxels over game time
    Purchase,  // a purchase mark
    Boost,     // a reward's time in effect, in the boosts lane
    Text,
};

struct RectShape {
    Box box;
    Colour fill;
    bool hatched = false;  // stripes of `fill` over a pale ground instead of a solid fill
    Colour outline;
    int outlineWidth = 0;
};

struct LineShape {
    std::vector<glm::vec2> points;
    float width = 1.0f;
    Colour colour;
};

enum class MarkerShape { Circle, Triangle, Square };

struct MarkerShapeItem {
    glm::vec2 centre{0.0f};
    float radius = 4.0f;
    MarkerShape shape = MarkerShape::Circle;
    Colour fill;
};

struct TextShape {
    std::string text;
    // The measured line: its left edge, its top and the font's full line height.
    Box box;
    float size = 12.0f;
    bool bold = false;
    Colour colour;
};

struct ChartItem {
    Role role = Role::Text;
    // Names the item within its role, e.g. a bar's "world/level/policy/run".
    std::string key;
    std::variant<RectShape, LineShape, MarkerShapeItem, TextShape> shape;
};

// Everything the picture shows, in drawing order: the layout decides it, the painter only paints.
struct ChartScene {
    int width = 0;
    int height = 0;
    Colour background;
    std::vector<ChartItem> items;
};

// How wide text is in the font the chart is painted with.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual float Width(std::string_view text, float size, bool bold) const = 0;
    virtual float LineHeight(float size) const = 0;
};

}  // namespace vc::balance
