/*
 * Draws an image as one box, cropping rather than squeezing it when the fill amount is below 1.
 */
#include "platform/uikit/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/DrawHelpers.h"

namespace vc::uikit {

Image::Image(std::string elementName, std::string spriteName)
    : Element(std::move(elementName)), sprite(std::move(spriteName)) {}

void Image::SetFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

void Image::CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float) const {
    DrawCommand command = MakeCommand(DrawKind::Image, color);
    // At 0.25, a 200-wide rect becomes 50 wide and samples up to u 0.25.
    command.rect.width *= fillAmount_;
    command.uvMax.x = fillAmount_;
    AddBox(commands, std::move(command), sprite);
}

}  // namespace vc::uikit
