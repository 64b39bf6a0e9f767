/*
 * Passes analytics events on to one platform object, which the constructor takes from the static
 * slot that UsePlatform fills. Initialize gives that object its keys and the player's permission,
 * subscribes to advert revenue, starts it, and reports the result to the base class, which then
 * sends the pooled events through the four event methods here. Each of those asks MayForward
 * first.
 */
#include "game/sdk/VTAnalyticsSdk.h"

#include "game/sdk/VTMediation.h"
#include "game/sdk/VTTrackingAutorization.h"
#include "platform/vendors/analytics/NullAnalytics.h"

namespace vc::game {
namespace {

std::shared_ptr<vendors::AnalyticsPlatform>& Chosen() {
    static std::shared_ptr<vendors::AnalyticsPlatform> platform;
    return platform;
}

std::string Trimmed(const std::string& text) {
    // " ab\n" has first = 1 and last = 2, so two characters are kept. Text of blanks alone has no
    // first and gives an empty string.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

void VTAnalyticsSdk::UsePlatform(std::shared_ptr<vendors::AnalyticsPlatform> platform) {
    Chosen() = std::move(platform);
}

// The choice is read once, here: a later UsePlatform does not change a module that already exists.
VTAnalyticsSdk::VTAnalyticsSdk() : platform_(Chosen() ? Chosen() : std::make_shared<vendors::NullAnalytics>()) {}

void VTAnalyticsSdk::Initialize() {
    if (sdkInitialized_) return;
    const std::string key = Trimmed(gameKey);
    platform_->ConfigureKeys(key, Trimmed(secretKey));
    // Set before the platform starts, so that it starts with the player's choice already known.
    platform_->SetEnabledEventSubmission(VTTrackingAutorization::MaySendAnalytics());
    // Every format's revenue goes to the platform as well.
    const auto hear = [this](const std::string& format, const VTadInfo& info) {
        platform_->AddAdRevenue({format, info.NetworkName, info.AdUnitIdentifier, info.Placement, info.Revenue});
    };
    for (auto* notification : {&VTMediation::OnBannerAdRevenuePaidEvent, &VTMediation::OnInterAdRevenuePaidEvent,
                               &VTMediation::OnRewardedAdRevenuePaidEvent, &VTMediation::OnCrosspromoAdRevenuePaidEvent,
                               &VTMediation::OnMrecAdRevenuePaidEvent, &VTMediation::OnRvInterAdRevenuePaidEvent}) {
        revenueSubscriptions_.push_back(
            notification->AddScoped([hear](const std::string& format, const VTadInfo& info) { hear(format, info); }));
    }
    platform_->Initialize();
    sdkInitialized_ = platform_->IsInitialized();
    // sdkInitialized_ has to be set before this call, because a good result sends the pool at once
    // and MayForward would drop those events. An empty key reports failure even if the platform
    // has started, so the events stay pooled.
    InitializationCompleted(sdkInitialized_ && !key.empty());
}

bool VTAnalyticsSdk::MayForward() const {
    if (sdkInitialized_) return true;
    LogWarning(platform_->Name() + " is not initialized !");
    return false;
}

void VTAnalyticsSdk::ProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                                      int score) {
    if (!MayForward()) return;
    platform_->AddProgressionEvent(static_cast<int>(status), level, subLevel, score);
}

void VTAnalyticsSdk::DesignEventSimple(const std::string& eventId, float eventValue) {
    if (!MayForward()) return;
    platform_->AddDesignEvent(eventId, eventValue, {});
}

void VTAnalyticsSdk::DesignEventDictio(const std::string& eventId, const DesignEventFields& customFields,
                                       float eventValue) {
    if (!MayForward()) return;
    platform_->AddDesignEvent(eventId, eventValue, customFields);
}

void VTAnalyticsSdk::AdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                             const std::string& adPlacement) {
    if (!MayForward()) return;
    platform_->AddAdEvent(static_cast<int>(adAction), static_cast<int>(adType), adSdkName, adPlacement);
}

}  // namespace vc::game
