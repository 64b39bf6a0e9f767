#pragma once
#include <filesystem>

#include "game/sdk/VTMediationSdkSettings.h"
#include "platform/content/ContentReader.h"
#include "platform/vendors/DesktopAdSettings.h"

namespace vc::scenes {

// content/ads.json: how the desktop adverts behave and the mediation's build settings.
struct AdsContent {
    vendors::DesktopAdSettings desktop;
    game::VTMediationSdkSettings mediation;
};

AdsContent ReadAdsContent(const content::ContentNode& root);
// Throws content::ContentError naming the file and the value when it is missing or broken.
AdsContent LoadAdsContent(const std::filesystem::path& contentFolder);

}  // namespace vc::scenes
