#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vc::game {

// "[VT " + the module's name without surrounding spaces + "] " + message.
std::string FormatModuleLog(std::string_view moduleName, std::string_view message);
// "<color=#rrggbb>" + text + "</color>".
std::string ColourTagged(std::string_view text, std::uint32_t rgb);

// The module lines, written only when the debug settings enable them.
void WriteModuleLine(std::string_view moduleName, std::uint32_t rgb, std::string_view message);
void WriteModuleWarning(std::string_view moduleName, std::string_view message);
void WriteModuleError(std::string_view moduleName, std::string_view message);

}  // namespace vc::game
