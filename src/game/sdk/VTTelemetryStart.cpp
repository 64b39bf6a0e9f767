/*
 * Chooses the provider behind the social, analytics, consent and attribution parts from their
 * settings objects, then puts the modules on scene objects. Settings and providers are handed over
 * through static members of the SDK classes, so each function sets those first and creates the
 * modules that rely on them afterwards. A part whose key is empty gets no UsePlatform call here,
 * while the social platform is always replaced by either the desktop or the null one.
 */
#include "game/sdk/VTTelemetryStart.h"

#include "game/sdk/VTAPIManager.h"
#include "game/sdk/VTAnalyticsManager.h"
#include "game/sdk/VTAnalyticsSdk.h"
#include "game/sdk/VTAttributionSdk.h"
#include "game/sdk/VTAttributionSdkSettings.h"
#include "game/sdk/VTConsentSdk.h"
#include "game/sdk/VTCustomGDPR.h"
#include "game/sdk/VTMMPManager.h"
#include "game/sdk/VTMediationManager.h"
#include "game/sdk/VTServiceLink.h"
#include "game/sdk/VTSettingsObject.h"
#include "game/sdk/VTTrackingAuthorizationManager.h"
#include "game/sdk/VTTrackingPrompt.h"
#include "game/sdk/VTVendorSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/vendors/analytics/DesktopAnalytics.h"
#include "platform/vendors/attribution/DesktopAttribution.h"
#include "platform/vendors/consent/DesktopConsent.h"
#include "platform/vendors/social/DesktopSocial.h"
#include "platform/vendors/social/NullSocial.h"

namespace vc::game {
namespace {

constexpr const char* kAttributionPath = "/v1/attribution";

template <class T>
void CreateModule(const char* objectName) {
    engine::GameObject::Create(objectName)->AddComponent<T>();
}

// The function-local static is built on the first call and owns the platform for the rest of the
// run. Callers get a reference to the pointer itself, so assigning to it replaces the platform and
// destroys the previous one.
std::unique_ptr<vendors::SocialPlatform>& Social() {
    static std::unique_ptr<vendors::SocialPlatform> social;
    return social;
}

}  // namespace

void VTTelemetryStart::StartSocialAndAnalytics() {
    const std::filesystem::path data = engine::Application::persistentDataPath();

    const VTSocialSettings& social = VTSettingsObject<VTSocialSettings>::Get();
    // VTSocialSettings does not allow a missing resource, so a missing file and a malformed id
    // both leave an error here and lead to the null platform. Initialize is still called then,
    // with the empty strings of the default settings.
    if (VTSettingsObject<VTSocialSettings>::LoadError().empty()) {
        Social() = std::make_unique<vendors::DesktopSocial>();
    } else {
        Social() = std::make_unique<vendors::NullSocial>();
    }
    Social()->Initialize(social.appId, social.clientToken, "en_US");

    const VTAnalyticsSdkSettings& analytics = VTSettingsObject<VTAnalyticsSdkSettings>::Get();
    VTAnalyticsSdk::gameKey = analytics.androidGameKey;
    VTAnalyticsSdk::secretKey = analytics.androidSecretKey;
    // The key is empty when the field is absent, and also when the whole resource could not be
    // read, because the defaults are used then.
    if (!analytics.androidGameKey.empty()) {
        VTAnalyticsSdk::UsePlatform(std::make_shared<vendors::DesktopAnalytics>(data));
    }

    CreateModule<VTAnalyticsManager>("VTAnalyticsManager");
    CreateModule<VTAPIManager>("VTAPIManager");
    CreateModule<VTAnalyticsSdk>("VTAnalyticsSdk");
}

void VTTelemetryStart::CreateConsentModules() {
    const VTConsentSdkSettings& consent = VTSettingsObject<VTConsentSdkSettings>::Get();
    VTConsentSdk::assetKey = consent.androidAssetKey;
    if (!consent.androidAssetKey.empty()) {
        auto desktop = std::make_shared<vendors::DesktopConsent>();
        // This tests whether an answer was set, not which one: an optional holding false enters
        // the branch and gives Refusal.
        if (unattendedConsent) {
            desktop->headlessAnswer =
                *unattendedConsent ? vendors::ConsentAnswer::FullApproval : vendors::ConsentAnswer::Refusal;
        }
        VTConsentSdk::UsePlatform(std::move(desktop));
    }
    // Set outside the key check, so the custom dialog gets the unattended answer even when no
    // desktop consent platform was made.
    VTCustomGDPR::headlessAnswer = unattendedConsent;

    CreateModule<VTTrackingAuthorizationManager>("VTTrackingAuthorizationManager");
    CreateModule<VTTrackingPrompt>("VTTrackingPrompt");
    CreateModule<VTCustomGDPR>("VTCustomGDPR");
    CreateModule<VTConsentSdk>("VTConsentSdk");
}

void VTTelemetryStart::CreateMediationAndAttribution() {
    CreateModule<VTMediationManager>("VTMediationManager");

    // Bound by reference, so the assignment below overwrites the object Current() hands out
    // instead of a local copy.
    VTAttributionSdkSettings& attribution = VTAttributionSdkSettings::Current();
    attribution = VTSettingsObject<VTAttributionSdkSettings>::Get();
    if (!attribution.appToken.empty()) {
        // Without a service client this stays default-constructed, and the attribution provider is
        // still made with it.
        vendors::AttributionUpload upload;
        if (net::HttpClient* client = VTServiceLink::Client()) {
            upload = {client, VTServiceLink::Settings().baseUrl + kAttributionPath, VTServiceLink::Settings().secret};
        }
        VTAttributionSdk::UsePlatform(
            std::make_shared<vendors::DesktopAttribution>(engine::Application::persistentDataPath(), upload));
    }
    CreateModule<VTMMPManager>("VTMMPManager");
    CreateModule<VTAttributionSdk>("VTAttributionSdk");
}

}  // namespace vc::game
