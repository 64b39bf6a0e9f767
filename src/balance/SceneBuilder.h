#pragma once
#include <string>
#include <string_view>

#include "balance/ChartScene.h"

namespace vc::balance {

enum class Align { Left, Centre, Right };

// Adds items to a scene, measuring text so that every label's box is known when it is placed.
class SceneBuilder {
public:
    SceneBuilder(ChartScene& scene, const TextMeasure& measure) : scene_(&scene), measure_(&measure) {}

    const TextMeasure& Measure() const { return *measure_; }
    float TextWidth(std::string_view text, float size, bool bold = false) const {
        return measure_->Width(text, size, bold);
    }
    float LineHeight(float size) const { return measure_->LineHeight(size); }
    // The text, cut at the end with "…" when it is wider than `maxWidth`.
    std::string Fit(const std::string& text, float maxWidth, float size, bool bold = false) const;

    // `x` is the left edge, the centre or the right edge as `align` says; `top` the line's top.
    Box Text(std::string text, float x, float top, float size, Colour colour, Align align = Align::Left,
             bool bold = false, std::string key = {});
    void Rect(Role role, Box box, Colour fill, std::string key = {}, Colour outline = {}, int outlineWidth = 0);
    void HatchedRect(Role role, Box box, Colour stripes, Colour outline, std::string key = {});
    void Line(Role role, std::vector<glm::vec2> points, float width, Colour colour, std::string key = {});
    void Marker(glm::vec2 centre, float radius, MarkerShape shape, Colour fill, std::string key = {});

private:
    ChartScene* scene_;
    const TextMeasure* measure_;
};

}  // namespace vc::balance
