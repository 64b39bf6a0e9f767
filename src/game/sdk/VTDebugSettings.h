#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/content/ContentReader.h"

namespace vc::game {

// The areas of the SDK layer, each with its log colour.
enum class VTLogArea : std::size_t {
    Analytics,
    API,
    AnalyticsSdk,
    AnalyticsProviderA,
    AnalyticsProviderB,
    TrackingAuthorization,
    ATT,
    GDPR,
    Mediation,
    MediationSdk,
    AdProviders,
    InGameAds,
    AudioAds,
    CrossPromo,
    IAP,
    MMP,
    AttributionSdk,
    Notifications,
    RemoteConfig,
    ABTestClient,
};
inline constexpr std::size_t kLogAreaCount = static_cast<std::size_t>(VTLogArea::ABTestClient) + 1;

// The member name of an area in the debug settings file ("RemoteConfig").
std::string_view LogAreaName(VTLogArea area);
std::optional<VTLogArea> LogAreaNamed(std::string_view name);

// Whether the modules log, and in which colours. Without its resource: silent, all white.
struct VTDebugSettings {
    static constexpr const char* kResourcePath = "Vantor/Debug/VTDebugSettings";
    static constexpr bool kMissingGivesDefaults = true;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;

    bool logEnabled = false;
    // 0xRRGGBB per area.
    std::array<std::uint32_t, kLogAreaCount> colors = MakeWhite();

    std::uint32_t ColorOf(VTLogArea area) const { return colors[static_cast<std::size_t>(area)]; }

    // {"logEnabled": true, "colors": {"RemoteConfig": "#33cc66", ...}}; an unknown area or a
    // colour that is not "#rrggbb" is an error.
    static VTDebugSettings Read(const content::ContentNode& root);

    // The settings of this run (read once).
    static const VTDebugSettings& Get();

private:
    static constexpr std::array<std::uint32_t, kLogAreaCount> MakeWhite() {
        std::array<std::uint32_t, kLogAreaCount> white{};
        for (std::uint32_t& color : white) color = kWhite;
        return white;
    }
};

}  // namespace vc::game
