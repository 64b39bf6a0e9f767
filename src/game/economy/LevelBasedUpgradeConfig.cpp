/*
 * Computes step prices and stores them in the ladder's price fields; the step indexes are left for
 * the caller to change.
 */
#include "game/economy/LevelBasedUpgradeConfig.h"

#include <cmath>

namespace vc::game {

// With base 10, price multiplier 2, increase multiplier 1.5 and n = 2: 2 * 2 = 4, times 2.25 is 9,
// so the price is 90. Step 0 costs 0.
float LevelBasedUpgradeConfig::StepPrice(float basePrice, float priceMultiplier, float increaseMultiplier, int n) {
    const float step = static_cast<float>(n);
    const float a = priceMultiplier * step;
    const float b = a * std::pow(increaseMultiplier, step);
    return basePrice * b;
}

void LevelBasedUpgradeConfig::UpdateRadiusPrice(int index) {
    radiusPrice = StepPrice(radiusBasePrice, radiusPriceMultiplier, increaseMultiplier, index);
}

void LevelBasedUpgradeConfig::UpdateSpeedPrice(int index) {
    speedPrice = StepPrice(speedBasePrice, speedPriceMultiplier, increaseMultiplier, index);
}

void LevelBasedUpgradeConfig::UpdateIncomePrice(int index) {
    incomePrice = StepPrice(incomBasePrice, incomPriceMultiplier, increaseMultiplier, index);
}

}  // namespace vc::game
