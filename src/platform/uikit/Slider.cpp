/*
 * Keeps a value inside a range and draws it as a bar filled from the left. A press or drag turns
 * the pointer's x into a fraction of the bar's width, then goes through SetNormalizedValue and
 * SetValue to Store, which clamps and writes the value. Only SetValue calls the handler, and only
 * when Store reports a change.
 */
#include "platform/uikit/Slider.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/uikit/DrawHelpers.h"

namespace vc::uikit {

Slider::Slider(std::string elementName) : Element(std::move(elementName)) { sizeDelta_ = glm::vec2(600.0f, 60.0f); }

bool Slider::SetRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max) || max < min) {
        engine::Log::Error(fmt::format("Slider \"{}\": range {}..{} is not usable; keeping {}..{}", name, min, max,
                                       minValue_, maxValue_));
        return false;
    }
    minValue_ = min;
    maxValue_ = max;
    // Clamps the old value into the new range and calls the handler if that moves it: 0.8 under a
    // range of 0..0.5 becomes 0.5.
    SetValue(value_);
    return true;
}

bool Slider::Store(float value) {
    if (std::isnan(value)) {
        engine::Log::Error(fmt::format("Slider \"{}\": value is not a number; keeping {}", name, value_));
        return false;
    }
    const float clamped = std::clamp(value, minValue_, maxValue_);
    if (clamped == value_) return false;
    value_ = clamped;
    return true;
}

void Slider::SetValue(float value) {
    if (Store(value) && onValueChanged) {
        // Called through a copy, so a handler that replaces or clears onValueChanged doesn't
        // destroy the function while it runs.
        const std::function<void(float)> handler = onValueChanged;
        handler(value_);
    }
}

void Slider::SetValueWithoutNotify(float value) { Store(value); }

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    return span > 0.0f ? (value_ - minValue_) / span : 0.0f;
}

void Slider::SetNormalizedValue(float normalized) {
    if (std::isnan(normalized)) {
        // Passed on so that Store reports the error.
        SetValue(normalized);
        return;
    }
    SetValue(minValue_ + std::clamp(normalized, 0.0f, 1.0f) * (maxValue_ - minValue_));
}

Rect Slider::FillRect() const {
    Rect fill = screenRect();
    fill.width *= normalizedValue();
    return fill;
}

void Slider::SetFromPointer(glm::vec2 position) {
    if (!interactable) return;
    const Rect& rect = screenRect();
    // A bar without width would mean dividing by zero.
    if (!(rect.width > 0.0f)) return;
    SetNormalizedValue((position.x - rect.x) / rect.width);
}

void Slider::OnPointerDown(const PointerEvent& event) { SetFromPointer(event.position); }

void Slider::OnPointerMove(const PointerEvent& event) { SetFromPointer(event.position); }

void Slider::CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float) const {
    AddBox(commands, MakeCommand(DrawKind::FilledRect, backgroundColor), backgroundSprite);
    DrawCommand fill = MakeCommand(DrawKind::FilledRect, fillColor);
    fill.rect.width *= normalizedValue();
    // Shortened together with the rect, so a sprite is cut at the fill's edge instead of being
    // squeezed into it.
    fill.uvMax.x = normalizedValue();
    AddBox(commands, std::move(fill), fillSprite);
}

}  // namespace vc::uikit
