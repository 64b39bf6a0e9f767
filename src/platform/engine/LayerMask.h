#pragma once
#include <cstdint>

namespace vc::engine {

// A set of scene layers (0..31) as one bit each, for queries that look at some layers only.
struct LayerMask {
    std::uint32_t value = 0;

    static constexpr LayerMask Everything() { return LayerMask{0xFFFFFFFFu}; }
    static constexpr LayerMask Nothing() { return LayerMask{0u}; }
    // Out-of-range layers give the empty mask rather than an undefined shift.
    static constexpr LayerMask Of(int layer) {
        return IsValidLayer(layer) ? LayerMask{1u << static_cast<unsigned>(layer)} : LayerMask{};
    }
    static constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < 32; }

    constexpr bool Contains(int layer) const {
        return IsValidLayer(layer) && (value & (1u << static_cast<unsigned>(layer))) != 0;
    }
    constexpr LayerMask With(int layer) const { return LayerMask{value | Of(layer).value}; }
    constexpr LayerMask Without(int layer) const { return LayerMask{value & ~Of(layer).value}; }

    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace vc::engine
