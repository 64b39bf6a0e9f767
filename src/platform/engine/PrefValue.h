#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vc::engine {

// The four kinds a preference can hold. The numbers are part of the saved format.
enum class PrefType : std::uint8_t { Int = 1, Float = 2, Bool = 3, String = 4 };

using PrefValue = std::variant<std::int32_t, float, bool, std::string>;

PrefType TypeOf(const PrefValue& value);
const char* TypeName(PrefType type);

// The sealed form of a value: a type tag byte, then the payload (little-endian numbers,
// raw string bytes). Keeping the tag inside the sealed bytes hides the type as well.
std::vector<unsigned char> EncodePrefValue(const PrefValue& value);
// Nothing when the bytes are not a well-formed encoding.
std::optional<PrefValue> DecodePrefValue(const unsigned char* bytes, std::size_t size);

}  // namespace vc::engine
