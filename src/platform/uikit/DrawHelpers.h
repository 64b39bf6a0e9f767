#pragma once
#include <string>
#include <vector>

#include "platform/uikit/DrawCommand.h"

namespace vc::uikit {

// Adds a rectangle, as a tinted sprite when a sprite is named and as a plain fill otherwise.
// Commands that cannot show (fully transparent, empty, or clipped away) are left out.
void AddBox(std::vector<DrawCommand>& commands, DrawCommand command, const std::string& sprite);

// Whether anything of the command would reach the screen.
bool IsVisible(const DrawCommand& command);

}  // namespace vc::uikit
