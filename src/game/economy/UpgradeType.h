#pragma once
#include <cstdint>

namespace vc::game {

// The tornado's three upgrades; also names a button to the menu and an upgrade to the ad layer.
enum class UpgradeType : std::int32_t { Radius = 0, Speed = 1, Income = 2 };

}  // namespace vc::game
