/*
 * Works out what one voxel earns and keeps the money total. Additions also feed separate sums for
 * taps and takes, which spending leaves alone.
 */
#include "game/tornado/TornadoIncome.h"

namespace vc::game {

float TornadoIncome::GetCurrentIncomeValue(float earningsMultiplier) const {
    // The index counts from zero, so step 0 multiplies by 1 and step 4 by 5.
    return tuning_.baseIncomeForCube * (static_cast<float>(incomeLevelIndex + 1) * tuning_.incomMultiplier) *
           earningsMultiplier;
}

float TornadoIncome::AddMoney(float value, MoneySource source, float earningsMultiplier) {
    if (value == kOneVoxel) value = GetCurrentIncomeValue(earningsMultiplier);
    money += value;
    if (source == MoneySource::Tap) moneyFromTaps += value;
    if (source == MoneySource::Take) moneyFromTakes += value;
    return value;
}

bool TornadoIncome::SubMoney(float price) {
    // Negated so that a NaN price is refused as well; a price equal to the money passes.
    if (!(price <= money)) return false;
    money -= price;
    return true;
}

}  // namespace vc::game
