#pragma once
#include <cstdint>
#include <string>

namespace vc::services {

// One metric of a tracking request with the device fields it came with: a row of the tracking
// database.
struct TrackedEvent {
    std::string idfa;
    std::string bundleId;
    std::string sessionId;
    std::string os;
    std::string build;
    std::string evt;
    std::string value;
    std::string ts;
    std::string userAgent;        // the request's User-Agent header: the device model
    std::int64_t receivedAt = 0;  // Unix seconds when the service stored it
};

}  // namespace vc::services
