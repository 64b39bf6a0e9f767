#pragma once
#include <memory>
#include <string>

#include "game/sdk/VTModuleChild.h"
#include "game/sdk/VTadInfo.h"
#include "platform/vendors/attribution/AttributionPlatform.h"

namespace vc::game {

// The attribution platform as the attribution module: started after the consent step with the
// player's choice on sharing data, it counts starts and days since the first one in plain
// preferences, sends the retention events of days 1, 3, 5 and 7 once each, an event for every
// interstitial and rewarded advert that earned revenue, the rewarded-advert milestones, and the
// revenue record of every advert of every format.
class VTAttributionSdk final : public VTModuleChild<VTAttributionSdk> {
public:
    static void UsePlatform(std::shared_ptr<vendors::AttributionPlatform> platform);
    static inline bool _subscribed = false;

    VTAttributionSdk();
    ~VTAttributionSdk() override;

    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return platform_->Name(); }
    void InitializeCallbacks() override;
    void Initialize() override;
    void InitializePreferences();
    void runCallback(const std::string& format, const VTadInfo& adInfo);
    void attributionChangedDelegate(const vendors::AttributionRecord& attribution);

    int daysSinceFirstConnection = 0;
    int daysSinceLastConnection = 0;
    int nbSessionToday = 0;
    int nbRV = 0;

    vendors::AttributionPlatform& platform() { return *platform_; }

protected:
    VTLogArea LogArea() const override { return VTLogArea::AttributionSdk; }

private:
    void TrackRetention();

    std::shared_ptr<vendors::AttributionPlatform> platform_;
    bool started_ = false;
};

// The plain preference keys of attribution.
inline constexpr const char* kDateFirstCoKey = "dateFirstCo";
inline constexpr const char* kDateLastCoKey = "dateLastCo";
inline constexpr const char* kNbSessionKey = "nbSession";
inline constexpr const char* kNbRVKey = "nbRV";
inline constexpr const char* kSessionLenghtKey = "sessionLenght";
inline constexpr const char* kPlaytimeKey = "playtime";

}  // namespace vc::game
