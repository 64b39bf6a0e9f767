/*
 * Converts preference values to and from the byte form that gets sealed. Encoding writes the tag
 * from TypeOf and then the payload; decoding reads the tag first and accepts only a payload length
 * that fits it. Numbers go through the two little-endian helpers, so the bytes do not depend on
 * the machine's byte order.
 */
#include "platform/engine/PrefValue.h"

#include <algorithm>
#include <bit>

namespace vc::engine {
namespace {

void PutU32(unsigned char* out, std::uint32_t bits) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>((bits >> (8 * i)) & 0xFFu);
}

std::uint32_t GetU32(const unsigned char* bytes) {
    std::uint32_t bits = 0;
    // Widened before the shift: a plain byte would promote to signed int, and shifting it by 24
    // could reach the sign bit.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return bits;
}

}  // namespace

PrefType TypeOf(const PrefValue& value) {
    // The index follows the order of alternatives in PrefValue, so reordering the variant means
    // changing these cases too.
    switch (value.index()) {
        case 0: return PrefType::Int;
        case 1: return PrefType::Float;
        case 2: return PrefType::Bool;
        default: return PrefType::String;
    }
}

const char* TypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::Bool: return "bool";
        case PrefType::String: return "string";
    }
    return "unknown";
}

// The int 258 is 0x102, so it encodes as the five bytes 01 02 01 00 00; an empty string is just
// its tag, 04.
std::vector<unsigned char> EncodePrefValue(const PrefValue& value) {
    // Sized up front and filled in place (growing it piecewise trips a false array-bounds
    // warning in GCC 12 at -O3).
    const auto* text = std::get_if<std::string>(&value);
    const std::size_t payloadSize = text != nullptr ? text->size() : std::holds_alternative<bool>(value) ? 1 : 4;
    std::vector<unsigned char> out(1 + payloadSize);
    out[0] = static_cast<unsigned char>(TypeOf(value));
    unsigned char* payload = out.data() + 1;
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        PutU32(payload, static_cast<std::uint32_t>(*i));
    } else if (const auto* f = std::get_if<float>(&value)) {
        PutU32(payload, std::bit_cast<std::uint32_t>(*f));
    } else if (const auto* b = std::get_if<bool>(&value)) {
        payload[0] = *b ? 1 : 0;
    } else {
        std::copy(text->begin(), text->end(), payload);
    }
    return out;
}

std::optional<PrefValue> DecodePrefValue(const unsigned char* bytes, std::size_t size) {
    if (size == 0) return std::nullopt;
    const unsigned char* payload = bytes + 1;
    const std::size_t payloadSize = size - 1;
    switch (static_cast<PrefType>(bytes[0])) {
        case PrefType::Int:
            if (payloadSize != 4) return std::nullopt;
            return PrefValue{static_cast<std::int32_t>(GetU32(payload))};
        case PrefType::Float:
            if (payloadSize != 4) return std::nullopt;
            return PrefValue{std::bit_cast<float>(GetU32(payload))};
        case PrefType::Bool:
            // Only 0 and 1 are accepted, so each bool has exactly one encoding.
            if (payloadSize != 1 || payload[0] > 1) return std::nullopt;
            return PrefValue{payload[0] == 1};
        case PrefType::String: return PrefValue{std::string(reinterpret_cast<const char*>(payload), payloadSize)};
    }
    // Reached when the tag is outside 1 to 4.
    return std::nullopt;
}

}  // namespace vc::engine
