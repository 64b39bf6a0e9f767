/*
 * Holds a fixed table of adverts, built on first use, and the pay range of each format. The table
 * lives until the program ends, so references handed out by DesktopCreativeAt stay valid.
 */
#include "platform/vendors/DesktopAdCreatives.h"

#include <array>

namespace vc::vendors {
namespace {

const std::array<DesktopCreative, 4>& Creatives() {
    static const std::array<DesktopCreative, 4> creatives{{
        {"desk-cr-0101",
         "Pixel Exchange",
         "Cube Bakery",
         "Fresh voxels, baked every morning",
         {0.93f, 0.55f, 0.18f, 1.0f}},
        {"desk-cr-0102",
         "Desktop House Ads",
         "Storm Watch Weekly",
         "Every gust, every city, every week",
         {0.12f, 0.58f, 0.6f, 1.0f}},
        {"desk-cr-0103",
         "Cubic Media",
         "Brick & Mortar Builders",
         "We put your city back together",
         {0.78f, 0.2f, 0.24f, 1.0f}},
        {"desk-cr-0104", "Pixel Exchange", "Skyline Tours", "See the city from above", {0.45f, 0.3f, 0.75f, 1.0f}},
    }};
    return creatives;
}

}  // namespace

int DesktopCreativeCount() { return static_cast<int>(Creatives().size()); }

const DesktopCreative& DesktopCreativeAt(int index) {
    const int count = DesktopCreativeCount();
    // The second remainder brings negative indices into range: -1 gives -1, then 3, the last of
    // four adverts, while 5 gives 1.
    const int wrapped = ((index % count) + count) % count;
    return Creatives()[static_cast<std::size_t>(wrapped)];
}

RevenueRange RevenueRangeOf(const std::string& format) {
    // A few dollars per thousand interstitials, rewarded ones pay about double, banners cents.
    if (format == "INTER") return {0.004, 0.012};
    if (format == "REWARDED") return {0.008, 0.025};
    // Also the answer for an unknown format: 20 to 80 cents per thousand impressions.
    return {0.0002, 0.0008};
}

}  // namespace vc::vendors
