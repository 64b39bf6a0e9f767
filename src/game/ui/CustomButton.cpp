/*
 * Ties a second icon's colour to whether the button is interactable, starting as soon as the icon
 * is found.
 */
#include "game/ui/CustomButton.h"

#include <fmt/format.h>

#include "platform/engine/Log.h"

namespace vc::game {

bool CustomButton::SetButtonIcon(const std::string& path) {
    // A failed lookup also drops any earlier icon, which then keeps its last colour.
    buttonIcon = FindAs<uikit::Image>(path);
    if (buttonIcon == nullptr) {
        engine::Log::Error(fmt::format("Button {}: no image at \"{}\" for its icon", name, path));
        return false;
    }
    OnVisualStateChanged();
    return true;
}

void CustomButton::OnVisualStateChanged() {
    if (buttonIcon != nullptr) buttonIcon->color = interactable() ? normalColor : disabledColor;
}

}  // namespace vc::game
