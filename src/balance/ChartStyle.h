#pragma once
#include <string>
#include <vector>

#include "balance/ChartScene.h"
#include "balance/LevelRun.h"

namespace vc::balance {

// Sizes (pixels) and colours of the chart, in one place.
namespace style {
inline constexpr float kMargin = 28.0f;
inline constexpr float kGap = 20.0f;
inline constexpr float kPanelGap = 14.0f;
inline constexpr float kPadding = 12.0f;

inline constexpr float kTitleSize = 24.0f;
inline constexpr float kSubtitleSize = 13.0f;
inline constexpr float kLegendSize = 13.0f;
inline constexpr float kWorldSize = 18.0f;
inline constexpr float kPanelTitleSize = 14.0f;
inline constexpr float kLabelSize = 12.0f;
inline constexpr float kTickSize = 11.0f;
inline constexpr float kLaneSize = 10.0f;

inline constexpr Colour kBackground = raster::Hex(0xffffff);
inline constexpr Colour kPanel = raster::Hex(0xf6f7f9);
inline constexpr Colour kPanelBorder = raster::Hex(0xd9dce3);
inline constexpr Colour kInk = raster::Hex(0x1d2330);
inline constexpr Colour kMutedInk = raster::Hex(0x5d6473);
inline constexpr Colour kGrid = raster::Hex(0xe2e5ec);
inline constexpr Colour kAxis = raster::Hex(0x9aa0ad);
inline constexpr Colour kWarningInk = raster::Hex(0xa3261b);
inline constexpr Colour kLane = raster::Hex(0xeceef3);
}  // namespace style

// A colour per policy, by its place in the policy order: human blue, idle grey, tapper orange,
// offers purple, then colours that none of the upgrade marks use.
Colour PolicyColour(const std::vector<std::string>& policies, const std::string& policy);
Colour UpgradeColour(UpgradeType type);
MarkerShape UpgradeMarker(UpgradeType type);

}  // namespace vc::balance
