#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include <glm/vec4.hpp>

#include "platform/uikit/Rect.h"

struct ImDrawList;
struct ImFont;

namespace vc::render {

// Packs an RGBA colour (0..1 per channel) the way ImGui's vertices hold it. A channel that is
// not a number counts as 0, where ImGui's own conversion would be undefined.
std::uint32_t PackColor(const glm::vec4& rgba);

// Every sprite name DrawSprite knows, aliases included, in no particular order.
std::span<const std::string_view> SpriteNames();
bool IsKnownSprite(std::string_view name);

// Draws the named sprite as vector art into a rect given top-down (ImGui's space: origin top
// left, y down), its own colours multiplied by the tint, so white shows it as drawn and a grey
// translucent tint greys it out. Nothing lands outside the rect or the list's current clip rect.
// The font (may be null, then glyphs are left out) draws the lettering of icons such as the
// coin's "$". Returns false, drawing nothing, for a name it does not know.
bool DrawSprite(ImDrawList& list, std::string_view name, const uikit::Rect& rect, const glm::vec4& tint, ImFont* font);

}  // namespace vc::render
