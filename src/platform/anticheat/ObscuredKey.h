#pragma once
#include <cstdint>
#include <cstring>

namespace vc::anticheat::detail {

// A fresh, never-zero mask for one obscured value. It comes from a generator of its own,
// so masking never draws from the engine's seeded random source and a seeded run stays
// reproducible.
std::uint32_t NextMaskKey();

// True when the plain value's four bytes show up anywhere in the stored pair, including
// across the boundary between the two words.
inline bool ShowsPlain(std::uint32_t plain, std::uint32_t hidden, std::uint32_t key) {
    unsigned char stored[8];
    std::memcpy(stored, &hidden, 4);
    std::memcpy(stored + 4, &key, 4);
    for (int offset = 0; offset <= 4; ++offset) {
        if (std::memcmp(stored + offset, &plain, 4) == 0) return true;
    }
    return false;
}

// Picks a mask under which the plain value cannot be found in memory.
inline void Mask(std::uint32_t plain, std::uint32_t& hidden, std::uint32_t& key) {
    do {
        key = NextMaskKey();
        hidden = plain ^ key;
    } while (ShowsPlain(plain, hidden, key));
}

}  // namespace vc::anticheat::detail
