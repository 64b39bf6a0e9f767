/*
 * Implements the analytics interface with empty bodies, so callers can configure and report as
 * usual without testing for a missing provider. Initialize has the one body with an effect, a log
 * line.
 */
#pragma once
#include "platform/vendors/analytics/AnalyticsPlatform.h"

namespace vc::vendors {

// No analytics platform configured: never initialises, drops every event, says so once.
class NullAnalytics final : public AnalyticsPlatform {
public:
    std::string Name() const override { return "NullAnalytics"; }
    void ConfigureKeys(const std::string&, const std::string&) override {}
    void SetEnabledEventSubmission(bool) override {}
    void Initialize() override;
    // Stays false even after Initialize, so a caller that waits for readiness must not block on
    // it.
    bool IsInitialized() const override { return false; }
    void AddProgressionEvent(int, const std::string&, const std::string&, int) override {}
    void AddDesignEvent(const std::string&, float, const std::map<std::string, std::string>&) override {}
    void AddAdEvent(int, int, const std::string&, const std::string&) override {}
    void AddAdRevenue(const AnalyticsAdRevenue&) override {}

private:
    bool told_ = false;
};

}  // namespace vc::vendors
