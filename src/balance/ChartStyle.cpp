/*
 * Maps policies and upgrade types to fixed colours and mark shapes without keeping state, so
 * panels that pass the same policy list agree on each policy's colour.
 */
#include "balance/ChartStyle.h"

#include <algorithm>
#include <array>

namespace vc::balance {

// The four known names keep their colour wherever they stand; another name goes by its rank among
// the unknown ones, so in {"human", "x", "y"} x takes the first of kOthers and y the second.
Colour PolicyColour(const std::vector<std::string>& policies, const std::string& policy) {
    static constexpr std::array<Colour, 4> kKnown = {raster::Hex(0x2166c4), raster::Hex(0x8a8f99),
                                                     raster::Hex(0xf08a1c), raster::Hex(0x8e44ad)};
    static constexpr std::array<const char*, 4> kKnownNames = {"human", "idle", "tapper", "offers"};
    for (std::size_t i = 0; i < kKnownNames.size(); ++i) {
        if (policy == kKnownNames[i]) return kKnown[i];
    }
    static constexpr std::array<Colour, 4> kOthers = {raster::Hex(0x16a3a3), raster::Hex(0x8c5a3c),
                                                      raster::Hex(0xd6479b), raster::Hex(0x3d3d99)};
    std::size_t others = 0;
    for (const std::string& name : policies) {
        // Ranks wrap around: a fifth unknown name shares the first one's colour.
        if (name == policy) return kOthers[others % kOthers.size()];
        if (std::find(kKnownNames.begin(), kKnownNames.end(), name) == kKnownNames.end()) ++others;
    }
    return kOthers[0];
}

Colour UpgradeColour(UpgradeType type) {
    switch (type) {
        case UpgradeType::Radius: return raster::Hex(0x1e9e4a);
        case UpgradeType::Speed: return raster::Hex(0xd7263d);
        case UpgradeType::Income: return raster::Hex(0xc9a000);
    }
    // The fallback is the look of Radius, in step with the circle that UpgradeMarker falls back
    // to.
    return raster::Hex(0x1e9e4a);
}

MarkerShape UpgradeMarker(UpgradeType type) {
    switch (type) {
        case UpgradeType::Radius: return MarkerShape::Circle;
        case UpgradeType::Speed: return MarkerShape::Triangle;
        case UpgradeType::Income: return MarkerShape::Square;
    }
    return MarkerShape::Circle;
}

}  // namespace vc::balance
