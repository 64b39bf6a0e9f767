/*
 * Numbers the menu's panels and gameplay pop-ups; MenuManager casts a pop-up to int to toggle it.
 */
#pragma once
#include <cstdint>

namespace vc::game {

enum class PanelType : std::int32_t { Menu = 0, GamePlay = 1, GameOver = 2, GameFinished = 3 };

enum class GamePlayPanelsType : std::int32_t {
    nothing = 0,
    Achievements = 1,
    Missions = 2,
    AutoClick = 3,
    AirRush = 4,
    RewardWheel = 5,
    UnlockRareItems = 6,
};

}  // namespace vc::game
