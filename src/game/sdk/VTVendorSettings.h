#pragma once
#include <string>

#include "platform/content/ContentReader.h"

namespace vc::game {

// The build's settings of the analytics, consent and social platforms, read once from their
// resources. A platform without its key runs as its null provider.
struct VTAnalyticsSdkSettings {
    static constexpr const char* kResourcePath = "Vantor/VTAnalyticsSdkSettings";
    static constexpr bool kMissingGivesDefaults = false;

    std::string androidGameKey;
    std::string androidSecretKey;

    static VTAnalyticsSdkSettings Read(const content::ContentNode& root);
};

struct VTConsentSdkSettings {
    static constexpr const char* kResourcePath = "Vantor/VTConsentSdkSettings";
    static constexpr bool kMissingGivesDefaults = false;

    std::string androidAssetKey;

    static VTConsentSdkSettings Read(const content::ContentNode& root);
};

struct VTSocialSettings {
    static constexpr const char* kResourcePath = "Vantor/VTSocialSettings";
    static constexpr bool kMissingGivesDefaults = false;

    // 15 decimal digits and 32 hexadecimal digits.
    std::string appId;
    std::string clientToken;

    static VTSocialSettings Read(const content::ContentNode& root);
};

}  // namespace vc::game
