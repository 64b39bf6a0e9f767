/*
 * Reads the vendor settings from their content nodes for VTSettingsObject. Analytics and consent
 * keys may be absent and then read as empty, which start-up takes as no desktop provider, while
 * both social fields are required and checked for form.
 */
#include "game/sdk/VTVendorSettings.h"

#include "platform/vendors/social/SocialPlatform.h"

namespace vc::game {

VTAnalyticsSdkSettings VTAnalyticsSdkSettings::Read(const content::ContentNode& root) {
    VTAnalyticsSdkSettings settings;
    settings.androidGameKey = root.StringOr("androidGameKey", "");
    settings.androidSecretKey = root.StringOr("androidSecretKey", "");
    return settings;
}

VTConsentSdkSettings VTConsentSdkSettings::Read(const content::ContentNode& root) {
    VTConsentSdkSettings settings;
    settings.androidAssetKey = root.StringOr("androidAssetKey", "");
    return settings;
}

VTSocialSettings VTSocialSettings::Read(const content::ContentNode& root) {
    VTSocialSettings settings;
    settings.appId = root.String("appId");
    // Checked before the token is read, so when both are malformed the error names appId.
    if (!vendors::IsSocialAppId(settings.appId)) root.Field("appId").Fail("the application id is 15 decimal digits");
    settings.clientToken = root.String("clientToken");
    if (!vendors::IsSocialClientToken(settings.clientToken)) {
        root.Field("clientToken").Fail("the client token is 32 hexadecimal digits");
    }
    return settings;
}

}  // namespace vc::game
