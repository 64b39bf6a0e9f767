/*
 * Reports starts, retention and advert revenue to one attribution platform object. Initialize, run
 * by VTMMP::Initialisation, starts the platform if consent allows it, then brings the kept dates
 * and counters up to date, which may send a retention event. The revenue subscriptions are made
 * earlier, in InitializeCallbacks, so runCallback drops what arrives before the start. The counts
 * live in AppPrefs and are mirrored in the public fields, while the event tokens come from
 * VTAttributionSdkSettings::Current, which has to be filled beforehand.
 */
#include "game/sdk/VTAttributionSdk.h"

#include <array>
#include <cmath>

#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTAttributionSdkSettings.h"
#include "game/sdk/VTMMP.h"
#include "game/sdk/VTMediation.h"
#include "game/sdk/VTTrackingAutorization.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Culture.h"
#include "platform/engine/DateTime.h"
#include "platform/vendors/attribution/NullAttribution.h"

namespace vc::game {
namespace {

// The invariant culture's general date and time, as the dates are kept.
constexpr const char* kDatePattern = "MM/dd/yyyy HH:mm:ss";

std::shared_ptr<vendors::AttributionPlatform>& Chosen() {
    static std::shared_ptr<vendors::AttributionPlatform> platform;
    return platform;
}

std::string DateText(engine::DateTime time) {
    return engine::FormatPattern(time, kDatePattern, engine::Culture::Invariant());
}

// Whole days from a kept date to now, cut towards zero; nothing when the text is unreadable.
std::optional<int> WholeDaysSince(const std::string& text, engine::DateTime now) {
    const std::optional<engine::DateTime> then = engine::ParsePattern(text, kDatePattern, engine::Culture::Invariant());
    if (!then) return std::nullopt;
    // 1.9 days gives 1. If the clock was set back the result can be negative: -0.5 days gives 0,
    // -2.5 gives -2.
    return static_cast<int>(std::trunc((now - *then).TotalDays()));
}

// One retention event: the day it is due, the preference whose presence marks it as sent, and the
// settings member that holds its token. The member pointer lets the table be constant while the
// token is read when the event is sent.
struct RetentionDay {
    int day;
    const char* key;
    std::string VTAttributionSdkSettings::*token;
};

constexpr std::array<RetentionDay, 4> kRetentionDays{{
    {1, "AdjustTokenRet1", &VTAttributionSdkSettings::retentionDay1Token},
    {3, "AdjustTokenRet3", &VTAttributionSdkSettings::retentionDay3Token},
    {5, "AdjustTokenRet5", &VTAttributionSdkSettings::retentionDay5Token},
    {7, "AdjustTokenRet7", &VTAttributionSdkSettings::retentionDay7Token},
}};

}  // namespace

void VTAttributionSdk::UsePlatform(std::shared_ptr<vendors::AttributionPlatform> platform) {
    Chosen() = std::move(platform);
}

VTAttributionSdk::VTAttributionSdk() : platform_(Chosen() ? Chosen() : std::make_shared<vendors::NullAttribution>()) {}

VTAttributionSdk::~VTAttributionSdk() {
    // A duplicate that goes away must not clear the flag, which belongs to the instance that
    // subscribed.
    if (!IsDuplicate()) _subscribed = false;
}

void VTAttributionSdk::InitializeCallbacks() {
    callbacks.push_back(VTMMP::Initialisation.AddScoped([this] { Initialize(); }));
    // The format is kept as a bare pointer, so hear may only be given text that outlives the
    // subscription, such as the literals below.
    const auto hear = [this](const char* format) {
        return [this, format](const std::string&, const VTadInfo& info) { runCallback(format, info); };
    };
    callbacks.push_back(VTMediation::OnInterAdRevenuePaidEvent.AddScoped(hear("INTER")));
    callbacks.push_back(VTMediation::OnBannerAdRevenuePaidEvent.AddScoped(hear("BANNER")));
    callbacks.push_back(VTMediation::OnRewardedAdRevenuePaidEvent.AddScoped(hear("REWARDED")));
    callbacks.push_back(VTMediation::OnCrosspromoAdRevenuePaidEvent.AddScoped(hear("XPROMO")));
    callbacks.push_back(VTMediation::OnMrecAdRevenuePaidEvent.AddScoped(hear("MREC")));
    callbacks.push_back(VTMediation::OnRvInterAdRevenuePaidEvent.AddScoped(hear("REWARDED_INTER")));
    _subscribed = true;
}

void VTAttributionSdk::Initialize() {
    if (started_) return;
    Log("Initiallization started");
    // Where consent was asked and refused, nothing about the player leaves the machine.
    if (!VTTrackingAutorization::isGDPRCompliant) {
        Log("Consent was refused: attribution does not start");
        // started_ stays false, so revenue reports are still dropped and a later Initialisation
        // asks about consent again.
        return;
    }
    started_ = true;
    const VTAttributionSdkSettings& settings = VTAttributionSdkSettings::Current();
    vendors::AttributionConfig config;
    config.appToken = settings.appToken;
    config.environment = settings.productionEnvironment ? vendors::AttributionEnvironment::Production
                                                        : vendors::AttributionEnvironment::Sandbox;
    config.logLevel = settings.logLevel;
    config.preinstallTracking = true;
    config.sendInBackground = settings.sendInBackground;
    config.attributionChanged = [this](const vendors::AttributionRecord& record) {
        attributionChangedDelegate(record);
    };
    platform_->Start(config);
    platform_->TrackThirdPartySharing(VTTrackingAutorization::HasFullConsent());
    InitializePreferences();
}

// Each kept date is read before it is overwritten, and the first date is written only when
// counting starts anew. TrackRetention relies on daysSinceFirstConnection being set just before
// it.
void VTAttributionSdk::InitializePreferences() {
    const engine::DateTime now = engine::DateTime::Now();
    const std::string nowText = DateText(now);
    const std::optional<int> sinceFirst = engine::AppPrefs::HasKey(kDateFirstCoKey)
                                              ? WholeDaysSince(engine::AppPrefs::GetString(kDateFirstCoKey), now)
                                              : std::nullopt;
    if (!sinceFirst) {
        // The first start, or a kept date nobody can read: counting starts again from now.
        if (engine::AppPrefs::HasKey(kDateFirstCoKey)) LogWarning("The date of the first start was unreadable");
        engine::AppPrefs::SetInt(kPlaytimeKey, 0);
        engine::AppPrefs::SetString(kDateFirstCoKey, nowText);
        daysSinceFirstConnection = 0;
    } else {
        daysSinceFirstConnection = *sinceFirst;
        TrackRetention();
    }

    const bool hadLast = engine::AppPrefs::HasKey(kDateLastCoKey);
    daysSinceLastConnection =
        hadLast ? WholeDaysSince(engine::AppPrefs::GetString(kDateLastCoKey), now).value_or(0) : 0;
    engine::AppPrefs::SetString(kDateLastCoKey, nowText);
    // Zero days means less than 24 hours since the last start, not the same calendar day: 23:00
    // and then 01:00 count together. The count starts at 0, so the third start in such a row
    // stores 2. An unreadable last date also counts as zero days.
    if (engine::AppPrefs::HasKey(kNbSessionKey) && daysSinceLastConnection == 0) {
        nbSessionToday = engine::AppPrefs::GetInt(kNbSessionKey) + 1;
        engine::AppPrefs::SetInt(kNbSessionKey, nbSessionToday);
    } else {
        engine::AppPrefs::SetInt(kNbSessionKey, 0);
        nbSessionToday = 0;
    }

    // Rewarded adverts are counted afresh from each start, so the milestones apply to a single
    // run.
    if (engine::AppPrefs::HasKey(kNbRVKey)) engine::AppPrefs::SetInt(kNbRVKey, 0);
    engine::AppPrefs::SetInt(kSessionLenghtKey, 0);
}

void VTAttributionSdk::TrackRetention() {
    const VTAttributionSdkSettings& settings = VTAttributionSdkSettings::Current();
    for (const RetentionDay& day : kRetentionDays) {
        // The day has to match exactly: a player who returns on day 4 gets neither the day 3 nor
        // the day 5 event. The preference keeps a second start on the same day from sending it
        // again.
        if (daysSinceFirstConnection != day.day || engine::AppPrefs::HasKey(day.key)) continue;
        engine::AppPrefs::SetInt(day.key, day.day);
        platform_->TrackEvent(settings.*day.token, std::nullopt, {});
    }
}

void VTAttributionSdk::runCallback(const std::string& format, const VTadInfo& adInfo) {
    if (!started_) return;
    const VTAttributionSdkSettings& settings = VTAttributionSdkSettings::Current();
    if (format == "INTER") {
        // The event carries no amount; the revenue itself goes in the record at the end of this
        // method.
        platform_->TrackEvent(settings.interRevenueToken, 0.0, "USD");
    } else if (format == "REWARDED") {
        nbRV = engine::AppPrefs::GetInt(kNbRVKey, 0) + 1;
        engine::AppPrefs::SetInt(kNbRVKey, nbRV);
        platform_->TrackEvent(settings.rewardedRevenueToken, 0.0, "USD");
        for (std::size_t i = 0; i < settings.nbRV.size(); ++i) {
            // With milestones 5 and 10, the fifth rewarded advert sends the first token and the
            // tenth the second. The search stops at the first match, so of two equal counts only
            // the earlier one is sent.
            if (settings.nbRV[i] != 0 && settings.nbRV[i] == nbRV) {
                platform_->TrackEvent(settings.nbRVToken[i], std::nullopt, {});
                break;
            }
        }
    }
    platform_->TrackAdRevenue({vendors::AttributionPlatform::kMediationRevenueSource, adInfo.Revenue, "USD",
                               adInfo.NetworkName, adInfo.AdUnitIdentifier, adInfo.Placement});
}

void VTAttributionSdk::attributionChangedDelegate(const vendors::AttributionRecord& attribution) {
    Log("Attribution changed");
    VTAnalytics::NewDesignEvent("NetworkAttribution:" + attribution.network, 0.0f);
}

}  // namespace vc::game
