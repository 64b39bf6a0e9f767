#pragma once
#include "platform/anticheat/ObscuredFloat.h"
#include "platform/anticheat/ObscuredInt.h"

namespace vc::game {

// The upgrade ladder of one level of one world: step counts, current steps and the price of
// each next step. Prices grow as n * increaseMultiplier^n: linearly in the step and
// geometrically in the shared base.
struct LevelBasedUpgradeConfig {
    anticheat::ObscuredInt gameLevel = 0;
    anticheat::ObscuredInt worldIndex = 0;
    anticheat::ObscuredFloat increaseMultiplier = 0.0f;
    // Handed to the camera: the factor on its orbit height, and its orbit distance at the last step.
    anticheat::ObscuredFloat camYPosMultiplier = 0.0f;
    anticheat::ObscuredFloat maxRadius = 0.0f;

    anticheat::ObscuredFloat radiusPrice = 0.0f;
    anticheat::ObscuredInt radiusUpgradeIndex = 1;
    anticheat::ObscuredFloat radiusBasePrice = 1.0f;
    anticheat::ObscuredFloat radiusPriceMultiplier = 1.0f;
    anticheat::ObscuredInt maxRadiusUpgradesCount = 0;

    anticheat::ObscuredFloat speedPrice = 0.0f;
    anticheat::ObscuredInt speedUpgradeIndex = 1;
    anticheat::ObscuredFloat speedBasePrice = 1.0f;
    anticheat::ObscuredFloat speedPriceMultiplier = 1.0f;
    anticheat::ObscuredInt maxSpeedUpgradesCount = 0;

    anticheat::ObscuredFloat incomePrice = 0.0f;
    anticheat::ObscuredInt incomUpgradeIndex = 1;
    anticheat::ObscuredFloat incomBasePrice = 1.0f;
    anticheat::ObscuredFloat incomPriceMultiplier = 1.0f;
    anticheat::ObscuredInt maxIncomeUpgradesCount = 0;

    // The price of step `index` of each upgrade, stored in its price field.
    void UpdateRadiusPrice(int index);
    void UpdateSpeedPrice(int index);
    void UpdateIncomePrice(int index);

    // basePrice * (priceMultiplier * n) * increaseMultiplier^n, in 32-bit floats.
    static float StepPrice(float basePrice, float priceMultiplier, float increaseMultiplier, int n);
};

}  // namespace vc::game
