#pragma once

#include "game/tornado/LevelBasedTornadoConfig.h"
#include "platform/anticheat/ObscuredFloat.h"

namespace vc::game {

// Where money comes from, counted as it is added: what the tornado takes (voxels, chunks,
// vehicles and props), the player's taps, and everything else (rewards).
enum class MoneySource { Take, Tap, Other };

// The player's money and what one taken voxel earns.
class TornadoIncome {
public:
    // Exactly this amount added stands for one voxel's income.
    static constexpr float kOneVoxel = -1.0f;

    explicit TornadoIncome(const LevelBasedTornadoConfig& tuning) : tuning_(tuning) {}

    anticheat::ObscuredFloat money = 0.0f;
    // Money added since the scene was loaded, by where it came from.
    float moneyFromTaps = 0.0f;
    float moneyFromTakes = 0.0f;
    float startingMoney = 300.0f;
    int incomeLevelIndex = 0;

    // One voxel's income at the present income step, times the player's earnings boost.
    float GetCurrentIncomeValue(float earningsMultiplier) const;
    // Adds `value` (kOneVoxel: one voxel's income) and returns what was added.
    float AddMoney(float value, MoneySource source, float earningsMultiplier);
    // Takes `price` if the money covers it.
    bool SubMoney(float price);
    void UpgradeIncome(int index) { incomeLevelIndex = index; }

private:
    const LevelBasedTornadoConfig& tuning_;
};

}  // namespace vc::game
