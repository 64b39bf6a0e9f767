#include "platform/uikit/SpriteNames.h"

#include <algorithm>
#include <array>

namespace vc::uikit {
namespace {

constexpr std::array<std::string_view, 57> kSpriteNames{
    "rounded", "pill", "circle", "panel", "coin", "cashIcon", "rewardAdIcon", "ad", "radius", "speed", "income", "play",
    "replay", "star", "burst", "planet", "world0", "world1", "world2", "world3", "world4", "world5", "world6", "world7",
    "world8", "world9", "lock", "check", "trophy", "missions", "list", "bar_back", "bar_fill",
    // The list entries' backgrounds and the counters' icons of the achievement and mission lists.
    "entryPlain", "entryReady", "voxels", "levels", "worlds", "taps", "upgrades", "people", "aliens", "cars", "trucks",
    "buses", "tractors", "flying", "airRush", "props", "animals", "rareItems", "wheel",
    // The boost options' icons, the boosts the wheel grants, and the frame round its winning slot.
    "autoClick", "boostEarnings", "boostSpeed", "boostGrowth", "wheelMarker"};

}  // namespace

std::span<const std::string_view> SpriteNames() { return kSpriteNames; }

bool IsKnownSprite(std::string_view name) {
    return std::find(kSpriteNames.begin(), kSpriteNames.end(), name) != kSpriteNames.end();
}

}  // namespace vc::uikit
