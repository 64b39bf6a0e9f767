/*
 * Turns a press and release into a click and keeps the tints in step with the button's state.
 * Pointer down sets pressed_, pointer up clears it and calls Click() when the release lands on the
 * button, and a cancel clears it without a click. State changes go through TintIcon(), which
 * recolours the icon and then runs the visual-state hook.
 */
#include "platform/uikit/Button.h"

#include "platform/uikit/DrawHelpers.h"

namespace vc::uikit {

Button::Button(std::string elementName, std::string labelText) : Element(std::move(elementName)) {
    sizeDelta_ = glm::vec2(320.0f, 120.0f);
    icon_ = &AddChild<Image>("Icon");
    icon_->StretchToParent();
    icon_->SetActive(false);
    label_ = &AddChild<Text>("Label", std::move(labelText));
    label_->StretchToParent();
    label_->color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // During construction the virtual hook inside TintIcon() resolves to Button's own empty
    // version, so a derived class has to apply its first look itself.
    TintIcon();
}

void Button::SetInteractable(bool interactable) {
    if (interactable == interactable_) return;
    interactable_ = interactable;
    // Dropping the press here keeps the later release from clicking, even if the button is enabled
    // again before the finger lifts.
    if (!interactable_) pressed_ = false;
    TintIcon();
}

glm::vec4 Button::CurrentColor() const {
    if (!interactable_) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::SetIcon(std::string spriteName) {
    icon_->SetActive(!spriteName.empty());
    icon_->sprite = std::move(spriteName);
    TintIcon();
}

void Button::TintIcon() {
    icon_->color = interactable_ ? normalColor : disabledColor;
    OnVisualStateChanged();
}

bool Button::Click() {
    if (!interactable_ || !activeInHierarchy() || !onClick) return false;
    // A copy, so a handler that removes this button does not destroy the running function.
    const std::function<void()> handler = onClick;
    handler();
    return true;
}

void Button::OnPointerDown(const PointerEvent&) {
    pressed_ = interactable_;
    TintIcon();
}

void Button::OnPointerUp(const PointerEvent& event) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    TintIcon();
    if (wasPressed && ContainsScreenPoint(event.position)) Click();
}

void Button::OnPointerCancel() {
    pressed_ = false;
    TintIcon();
}

void Button::CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float) const {
    AddBox(commands, MakeCommand(DrawKind::FilledRect, CurrentColor() * baseColor), sprite);
}

bool Button::IsOwnPart(const Element& child) const { return &child == icon_ || &child == label_; }

}  // namespace vc::uikit
