#pragma once
#include <functional>
#include <optional>
#include <string>

namespace vc::vendors {

// What the attribution service says brought the player (only the network is used).
struct AttributionRecord {
    std::string network;
    std::string campaign;
};

enum class AttributionEnvironment { Sandbox, Production };

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    // "verbose", "info", "warn", "error" or "suppress".
    std::string logLevel = "info";
    bool preinstallTracking = false;
    bool sendInBackground = false;
    std::function<void(const AttributionRecord&)> attributionChanged;
};

// An advert impression's revenue record.
struct AdRevenueRecord {
    std::string source;
    double amount = 0.0;
    std::string currency;
    std::string network;
    std::string adUnit;
    std::string placement;
};

// The attribution platform the game's attribution module drives. Nothing is tracked before
// Start(); tracking calls before it are dropped with a warning.
class AttributionPlatform {
public:
    virtual ~AttributionPlatform() = default;

    virtual std::string Name() const = 0;
    // The source name for revenue reported through the ad-mediation platform.
    static constexpr const char* kMediationRevenueSource = "mediation";

    virtual void Start(const AttributionConfig& config) = 0;
    virtual bool IsStarted() const = 0;
    virtual void TrackThirdPartySharing(bool enabled) = 0;
    // An event by its token, with revenue when it carries some.
    virtual void TrackEvent(const std::string& token, std::optional<double> revenue, const std::string& currency) = 0;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
};

}  // namespace vc::vendors
