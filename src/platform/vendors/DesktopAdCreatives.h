#pragma once
#include <string>

#include "platform/vendors/DesktopAdScreen.h"

namespace vc::vendors {

// The made-up adverts the desktop platform shows, in turn.
struct DesktopCreative {
    std::string identifier;
    std::string networkName;
    std::string title;
    std::string tagline;
    glm::vec4 color{1.0f};
};

int DesktopCreativeCount();
// Wraps around: any index names one.
const DesktopCreative& DesktopCreativeAt(int index);

// What one impression of a format pays, in dollars: the lowest and highest figure drawn.
struct RevenueRange {
    double lowest = 0.0;
    double highest = 0.0;
};
// "INTER", "REWARDED" and "BANNER"; anything else pays like a banner.
RevenueRange RevenueRangeOf(const std::string& format);

}  // namespace vc::vendors
