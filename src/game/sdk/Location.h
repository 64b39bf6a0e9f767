#pragma once
#include <string>

namespace vc::game {

// The player's country and region (US state), as the geolocation service gave them.
struct Location {
    std::string countryCode;
    std::string regionCode;
};

}  // namespace vc::game
