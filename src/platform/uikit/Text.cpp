/*
 * Turns the text and its style into one draw command, with the font size brought from reference to
 * screen pixels.
 */
#include "platform/uikit/Text.h"

#include "platform/uikit/DrawHelpers.h"

namespace vc::uikit {

Text::Text(std::string elementName, std::string content) : Element(std::move(elementName)), text(std::move(content)) {}

void Text::CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float scale) const {
    // The negated comparison also rejects a font size that is not a number.
    if (text.empty() || !(fontSize > 0.0f)) return;
    DrawCommand command = MakeCommand(DrawKind::Text, color);
    command.text = text;
    command.fontSize = fontSize * scale;
    command.alignment = alignment;
    command.outlineColor = outlineColor;
    if (IsVisible(command)) commands.push_back(std::move(command));
}

}  // namespace vc::uikit
