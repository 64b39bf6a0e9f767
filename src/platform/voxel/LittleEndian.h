/*
 * Converts 16-bit and 32-bit integers and floats to and from little-endian bytes. Floats travel as
 * their 32-bit patterns through the integer functions, which copy directly on little-endian
 * machines and shift byte by byte elsewhere. Callers must provide 2 or 4 accessible bytes, as no
 * length is checked.
 */
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vc::voxel {

static_assert(std::numeric_limits<float>::is_iec559, "world files store IEEE 754 floats");

// World files are little-endian whatever the machine; these move fixed-size values in and out of
// byte buffers without alignment needs.
inline void StoreLE16(unsigned char* out, std::uint16_t value) {
    // The low byte goes first: 0x1234 is stored as 0x34, 0x12.
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
}

inline void StoreLE32(unsigned char* out, std::uint32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &value, sizeof value);
    } else {
        for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

inline std::uint16_t LoadLE16(const unsigned char* in) { return static_cast<std::uint16_t>(in[0] | (in[1] << 8)); }

inline std::uint32_t LoadLE32(const unsigned char* in) {
    std::uint32_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, in, sizeof value);
    } else {
        // Widened before the shift: a plain byte promotes to int, where 0x80 << 24 would reach the
        // sign bit.
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    }
    return value;
}

inline void StoreLEFloat(unsigned char* out, float value) { StoreLE32(out, std::bit_cast<std::uint32_t>(value)); }
inline float LoadLEFloat(const unsigned char* in) { return std::bit_cast<float>(LoadLE32(in)); }

}  // namespace vc::voxel
