#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vc::services {

// What an attribution stand-in reports: an event by its token (a retention day, a rewarded-advert
// milestone, an advert's revenue event), an advert impression's revenue record, or the player's
// choice on sharing data with partners. A row of the tracking database.
struct AttributionEvent {
    std::string appToken;
    std::string deviceId;
    std::string kind;   // "event", "ad_revenue" or "third_party_sharing"
    std::string token;  // the event's token; empty for the other kinds
    std::optional<double> revenue;
    std::string currency;
    std::string source;  // ad_revenue: who reported the revenue
    std::string network;
    std::string adUnit;
    std::string placement;
    std::optional<bool> sharingEnabled;  // third_party_sharing only
    std::string ts;
    std::int64_t receivedAt = 0;
};

}  // namespace vc::services
