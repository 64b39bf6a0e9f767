/*
 * Accepts or refuses the social settings by their form alone and remembers the outcome; no service
 * is contacted here.
 */
#include "platform/vendors/social/DesktopSocial.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Log.h"

namespace vc::vendors {

bool IsSocialAppId(const std::string& appId) {
    // The length test rejects an empty string, which all_of alone would accept. The cast matters
    // because isdigit is undefined for negative char values.
    return appId.size() == 15 &&
           std::all_of(appId.begin(), appId.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool IsSocialClientToken(const std::string& clientToken) {
    return clientToken.size() == 32 && std::all_of(clientToken.begin(), clientToken.end(),
                                                   [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool DesktopSocial::Initialize(const std::string& appId, const std::string& clientToken, const std::string& locale) {
    if (!IsSocialAppId(appId) || !IsSocialClientToken(clientToken)) {
        engine::Log::Warning("DesktopSocial: the application id must be 15 digits and the client token 32 hex digits");
        return false;
    }
    // Reached after both checks pass, so a refused call leaves an earlier initialisation and its
    // locale as they were.
    initialized_ = true;
    locale_ = locale;
    engine::Log::Info("DesktopSocial: initialised (" + locale + ")");
    return true;
}

}  // namespace vc::vendors
