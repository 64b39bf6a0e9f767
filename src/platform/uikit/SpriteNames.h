#pragma once
#include <span>
#include <string_view>

namespace vc::uikit {

// The sprites an interface may name: what the renderer draws as vector art, aliases included.
// Layouts are checked against this list when they are read, so a misspelt sprite is an error
// at start instead of an empty rectangle on screen.
std::span<const std::string_view> SpriteNames();
bool IsKnownSprite(std::string_view name);

}  // namespace vc::uikit
