#pragma once
#include <string>

namespace vc::game {

// One advert's revenue report, as the mediation passed it on.
struct VTadInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeIdentifier;
    double Revenue = 0.0;
    std::string RevenuePrecision;
};

}  // namespace vc::game
