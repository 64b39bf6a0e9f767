#pragma once
#include <functional>
#include <glm/vec4.hpp>
#include <string>

#include "platform/uikit/Element.h"

namespace vc::uikit {

// A horizontal bar showing a value between a minimum and a maximum as the filled part of its
// rect, from the left. While interactable, a press or drag sets the value under the finger.
class Slider : public Element {
public:
    explicit Slider(std::string elementName = {});

    bool interactable = true;
    glm::vec4 backgroundColor{0.2f, 0.2f, 0.2f, 1.0f};
    glm::vec4 fillColor{1.0f};
    // Sprites for the two parts; plain rectangles when empty.
    std::string backgroundSprite;
    std::string fillSprite;
    // Called with the new value whenever SetValue or a drag changes it.
    std::function<void(float)> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    // A maximum below the minimum, or a bound that is not finite, gives an error and keeps the
    // previous range; the value is clamped into a new range.
    bool SetRange(float min, float max);

    float value() const { return value_; }
    // Clamped to the range; a value that is not a number is ignored with an error.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at the minimum, 1 at the maximum (0 when the range is a single point).
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    // The filled part of the rect, in screen pixels.
    Rect FillRect() const;

protected:
    bool TakesInput() const override { return true; }
    bool HandlesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerMove(const PointerEvent& event) override;
    void CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float scale) const override;

private:
    void SetFromPointer(glm::vec2 position);
    bool Store(float value);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace vc::uikit
