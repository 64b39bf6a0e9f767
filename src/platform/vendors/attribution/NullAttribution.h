#pragma once
#include "platform/vendors/attribution/AttributionPlatform.h"

namespace vc::vendors {

// No attribution platform configured: starts nothing, tracks nothing, says so once.
class NullAttribution final : public AttributionPlatform {
public:
    std::string Name() const override { return "NullAttribution"; }
    void Start(const AttributionConfig& config) override;
    bool IsStarted() const override { return false; }
    void TrackThirdPartySharing(bool) override {}
    void TrackEvent(const std::string&, std::optional<double>, const std::string&) override {}
    void TrackAdRevenue(const AdRevenueRecord&) override {}

private:
    bool told_ = false;
};

}  // namespace vc::vendors
