#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vc::engine {

// Log lines may carry rich-text colour tags, "<color=green>saved</color>" or
// "<color=#ff8800>", as module and save lines do. A terminal shows them as colours; a file or a
// pipe gets the plain text. Tags nest; a closing tag returns to the colour around it.
enum class MarkupOutput { Plain, TerminalColours };

// `base` is the line's own colour (0xRRGGBB), shown around and after the tags; a line with
// neither tags nor a base colour comes back unchanged. Anything that is not a colour tag
// ("<3", "<b>") stays as it is written.
std::string RenderLogMarkup(std::string_view text, MarkupOutput output, std::optional<std::uint32_t> base = {});

// The 0xRRGGBB of a tag's value: a colour name ("red", "orange") or "#rrggbb" / "#rrggbbaa".
std::optional<std::uint32_t> MarkupColour(std::string_view value);

}  // namespace vc::engine
