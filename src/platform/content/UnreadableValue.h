#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vc::content {

// A value the JSON parser refused although the text around it is well formed: a number too
// large for a double, such as 1e999. The parser says only what it refused, not where.
struct UnreadableValue {
    // The JSON pointer of the value, "" for the whole document.
    std::string pointer;
    std::string detail;
};

// Parses `text` again while following where it is, and names the value the parser refused;
// nothing when the text parses or fails for a syntax error.
std::optional<UnreadableValue> FindUnreadableValue(std::string_view text);

// The widest number a content file may hold anywhere: what a 32-bit float can keep.
inline constexpr const char* kContentNumberRange = "-3.4e38 to 3.4e38";

}  // namespace vc::content
