/*
 * Reads the debug log settings and maps log areas to their names and back. Read() starts from the
 * defaults, silent and all white, and overwrites only what the resource names, so an area left out
 * keeps white. Each key under "colors" goes through LogAreaNamed() to an index, and its value
 * through ReadColour() to a packed number.
 */
#include "game/sdk/VTDebugSettings.h"

#include <string>

#include "game/sdk/VTSettingsObject.h"

namespace vc::game {
namespace {

// The order must match VTLogArea, because the index is the enum value: "GDPR" stands at 7 in both.
// A missing name would still compile, leaving an empty one at the end and shifting those after the
// gap.
constexpr std::array<std::string_view, kLogAreaCount> kAreaNames = {
    "Analytics",
    "API",
    "AnalyticsSdk",
    "AnalyticsProviderA",
    "AnalyticsProviderB",
    "TrackingAuthorization",
    "ATT",
    "GDPR",
    "Mediation",
    "MediationSdk",
    "AdProviders",
    "InGameAds",
    "AudioAds",
    "CrossPromo",
    "IAP",
    "MMP",
    "AttributionSdk",
    "Notifications",
    "RemoteConfig",
    "ABTestClient",
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint32_t ReadColour(const content::ContentNode& node) {
    const std::string text = node.String();
    // The length is tested first, so text[0] is not read from an empty text.
    if (text.size() != 7 || text[0] != '#') node.Fail("a colour is \"#rrggbb\", not \"" + text + "\"");
    std::uint32_t rgb = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) node.Fail("a colour is \"#rrggbb\", not \"" + text + "\"");
        // Each digit moves the earlier ones up four bits: "#33cc66" grows through 0x3, 0x33 and
        // 0x33c to 0x33cc66.
        rgb = (rgb << 4U) | static_cast<std::uint32_t>(digit);
    }
    return rgb;
}

}  // namespace

std::string_view LogAreaName(VTLogArea area) { return kAreaNames[static_cast<std::size_t>(area)]; }

std::optional<VTLogArea> LogAreaNamed(std::string_view name) {
    for (std::size_t i = 0; i < kAreaNames.size(); ++i) {
        // The match is exact, including case, so "gdpr" finds no area.
        if (kAreaNames[i] == name) return static_cast<VTLogArea>(i);
    }
    return std::nullopt;
}

VTDebugSettings VTDebugSettings::Read(const content::ContentNode& root) {
    VTDebugSettings settings;
    settings.logEnabled = root.BoolOr("logEnabled", false);
    if (const auto colors = root.OptionalField("colors")) {
        for (const std::string& name : colors->Keys()) {
            const std::optional<VTLogArea> area = LogAreaNamed(name);
            const content::ContentNode value = colors->Field(name);
            // Fail() must not return here, since the next line dereferences the area.
            if (!area) value.Fail("no SDK area is named \"" + name + "\"");
            settings.colors[static_cast<std::size_t>(*area)] = ReadColour(value);
        }
    }
    return settings;
}

const VTDebugSettings& VTDebugSettings::Get() { return VTSettingsObject<VTDebugSettings>::Get(); }

}  // namespace vc::game
