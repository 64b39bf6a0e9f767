/*
 * Numbers the level outcomes that progression events report, starting at 1.
 */
#pragma once
#include <cstdint>

namespace vc::game {

enum class LevelStatus : std::int32_t { Start = 1, Complete = 2, Fail = 3 };

}  // namespace vc::game
