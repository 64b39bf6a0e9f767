#pragma once
#include <functional>
#include <glm/vec4.hpp>
#include <string>

#include "platform/uikit/Element.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Text.h"

namespace vc::uikit {

// A pressable rectangle with a label and an optional icon. It clicks when a press that began
// on it is released over it while it is interactable. The background shows the normal,
// pressed or disabled colour; the icon is tinted with the disabled colour while the button is
// disabled and with the normal colour otherwise, so a greyed-out button greys its icon too.
class Button : public Element {
public:
    explicit Button(std::string elementName = {}, std::string labelText = {});

    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The background's own colour; the state colours above tint it, as they would a sprite.
    glm::vec4 baseColor{1.0f};
    // The background sprite; a plain rectangle when empty.
    std::string sprite;
    std::function<void()> onClick;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool pressed() const { return pressed_; }
    // The background colour for the current state.
    glm::vec4 CurrentColor() const;

    // Children made with the button: the label stretches over it; the icon is hidden until
    // it names a sprite. Both may be laid out freely.
    Text& label() { return *label_; }
    const Text& label() const { return *label_; }
    Image& icon() { return *icon_; }
    const Image& icon() const { return *icon_; }
    // An empty name hides the icon.
    void SetIcon(std::string spriteName);

    // Clicks as a tap would: only while interactable and shown. Returns whether it clicked.
    bool Click();

protected:
    bool TakesInput() const override { return true; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerCancel() override;
    void CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float scale) const override;
    bool IsOwnPart(const Element& child) const override;
    // Runs after every change of the visual state (normal, pressed, disabled).
    virtual void OnVisualStateChanged() {}

private:
    void TintIcon();

    bool interactable_ = true;
    bool pressed_ = false;
    Image* icon_ = nullptr;
    Text* label_ = nullptr;
};

}  // namespace vc::uikit
