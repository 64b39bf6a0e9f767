#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vc::game {

// What a rewarded offer grants. Shared by the player's boosts, the spawner, the missions and the
// reward flows, so it sits at the bottom of the game.
enum class RewardOptionsType : std::int32_t {
    MissionChange = 0,
    AutoClick = 1,
    EarningBoost = 2,
    SpeedBoost = 3,
    ScaleBoost = 4,
    RearItemUnlock = 5,
    MovingObjectRush = 6,
    FortuneWheel = 7,
};

constexpr std::string_view RewardOptionsTypeName(RewardOptionsType type) {
    switch (type) {
        case RewardOptionsType::MissionChange: return "MissionChange";
        case RewardOptionsType::AutoClick: return "AutoClick";
        case RewardOptionsType::EarningBoost: return "EarningBoost";
        case RewardOptionsType::SpeedBoost: return "SpeedBoost";
        case RewardOptionsType::ScaleBoost: return "ScaleBoost";
        case RewardOptionsType::RearItemUnlock: return "RearItemUnlock";
        case RewardOptionsType::MovingObjectRush: return "MovingObjectRush";
        case RewardOptionsType::FortuneWheel: return "FortuneWheel";
    }
    return "?";
}

// The type a content file names, by the names above; none for anything else.
constexpr std::optional<RewardOptionsType> RewardOptionsTypeFromName(std::string_view name) {
    for (int value = 0; value <= static_cast<int>(RewardOptionsType::FortuneWheel); ++value) {
        const auto type = static_cast<RewardOptionsType>(value);
        if (RewardOptionsTypeName(type) == name) return type;
    }
    return std::nullopt;
}

}  // namespace vc::game
