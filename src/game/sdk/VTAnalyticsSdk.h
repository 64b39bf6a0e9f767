#pragma once
#include <memory>
#include <string>

#include "game/sdk/VTAnalyticsAbstract.h"
#include "platform/engine/Notification.h"
#include "platform/vendors/analytics/AnalyticsPlatform.h"

namespace vc::game {

// The analytics platform as an analytics module: it registers the build's keys, records only
// what the player allowed, hears the mediation's revenue reports, and forwards the four kinds
// of events with their own arguments.
class VTAnalyticsSdk final : public VTAnalyticsAbstract<VTAnalyticsSdk> {
public:
    // The platform every module made afterwards drives (the null one until set).
    static void UsePlatform(std::shared_ptr<vendors::AnalyticsPlatform> platform);
    // The build's keys for the platform (trimmed when used).
    static inline std::string gameKey;
    static inline std::string secretKey;

    VTAnalyticsSdk();

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return platform_->Name(); }
    void Initialize() override;

    void ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                          int score) override;
    void DesignEventSimple(const std::string& eventId, float eventValue) override;
    void DesignEventDictio(const std::string& eventId, const DesignEventFields& customFields,
                           float eventValue) override;
    void AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                 const std::string& adPlacement) override;

    vendors::AnalyticsPlatform& platform() { return *platform_; }

protected:
    VTLogArea LogArea() const override { return VTLogArea::AnalyticsSdk; }

private:
    bool MayForward() const;

    std::shared_ptr<vendors::AnalyticsPlatform> platform_;
    std::vector<engine::ScopedSubscription> revenueSubscriptions_;
    bool sdkInitialized_ = false;
};

}  // namespace vc::game
