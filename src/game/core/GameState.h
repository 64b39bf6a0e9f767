/*
 * Defines the states of play and maps each to its text.
 */
#pragma once
#include <cstdint>
#include <string_view>

namespace vc::game {

enum class GameState : std::int32_t { NotStarted = 0, Started = 1, GameOver = 2, GameFinished = 3, ShowingAD = 4 };

constexpr std::string_view ToString(GameState state) {
    switch (state) {
        case GameState::NotStarted: return "NotStarted";
        case GameState::Started: return "Started";
        case GameState::GameOver: return "GameOver";
        case GameState::GameFinished: return "GameFinished";
        case GameState::ShowingAD: return "ShowingAD";
    }
    // Reached by values outside the enum, such as a cast integer; without a default case,
    // compilers can warn about an unhandled state.
    return "Unknown";
}

}  // namespace vc::game
