/*
 * Adds one tinted box behind the panel's children, or no command when backgroundColor is unset.
 */
#include "platform/uikit/Panel.h"

#include "platform/uikit/DrawHelpers.h"

namespace vc::uikit {

void Panel::CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float) const {
    if (!backgroundColor) return;
    AddBox(commands, MakeCommand(DrawKind::FilledRect, *backgroundColor), sprite);
}

}  // namespace vc::uikit
