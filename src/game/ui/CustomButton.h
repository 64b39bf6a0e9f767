#pragma once
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"

namespace vc::game {

// A button with a second icon of its own (the payment icon of an upgrade button) that greys
// out with it: whenever the button's state changes, buttonIcon takes the disabled colour
// while the button is disabled and the normal colour otherwise.
class CustomButton final : public uikit::Button {
public:
    using uikit::Button::Button;

    uikit::Image* buttonIcon = nullptr;

    // Looks buttonIcon up among the button's descendants by path and tints it; false (with an
    // error) when there is no image there.
    bool SetButtonIcon(const std::string& path);

protected:
    void OnVisualStateChanged() override;
};

}  // namespace vc::game
