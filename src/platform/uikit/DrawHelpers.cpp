/*
 * Builds box draw commands: the sprite name decides the kind, replacing whatever the caller set,
 * and the visibility test runs before anything is appended.
 */
#include "platform/uikit/DrawHelpers.h"

namespace vc::uikit {

bool IsVisible(const DrawCommand& command) {
    return command.color.a > 0.0f && !command.rect.Empty() && !Intersect(command.rect, command.clipRect).Empty();
}

void AddBox(std::vector<DrawCommand>& commands, DrawCommand command, const std::string& sprite) {
    if (!sprite.empty()) {
        command.kind = DrawKind::Image;
        command.image = sprite;
    } else {
        command.kind = DrawKind::FilledRect;
    }
    if (IsVisible(command)) commands.push_back(std::move(command));
}

}  // namespace vc::uikit
