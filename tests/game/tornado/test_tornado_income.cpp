/*
 * Checks the tornado's money rules by setting tuning values, calling the income object and reading
 * its totals back. Income per voxel, money sorted by source and price checks are covered in turn.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/tornado/TornadoIncome.h"

namespace vc::game {
namespace {

class TornadoIncomeTest : public ::testing::Test {
protected:
    LevelBasedTornadoConfig tuning;
    // Must stay declared after tuning, which it is built from. The tests change tuning later and
    // expect new results, so income has to read it live.
    TornadoIncome income{tuning};
};

TEST_F(TornadoIncomeTest, OneVoxelEarnsTheBaseTimesTheIncomeStepTimesTheBoost) {
    tuning.baseIncomeForCube = 3.0f;
    tuning.incomMultiplier = 2.0f;
    // Step 2 gives a factor of 3, which fits step + 1: 3 * 3 * 2 = 18, and a boost of 1.5 makes it
    // 27.
    income.UpgradeIncome(2);
    EXPECT_FLOAT_EQ(income.GetCurrentIncomeValue(1.0f), 3.0f * 3.0f * 2.0f);
    EXPECT_FLOAT_EQ(income.GetCurrentIncomeValue(1.5f), 3.0f * 3.0f * 2.0f * 1.5f);
}

TEST_F(TornadoIncomeTest, MoneyAddedIsCountedByWhereItCameFrom) {
    tuning.baseIncomeForCube = 2.0f;
    tuning.incomMultiplier = 2.0f;
    EXPECT_FLOAT_EQ(income.AddMoney(TornadoIncome::kOneVoxel, MoneySource::Take, 1.0f), 4.0f);
    // The boost of 3 is ignored here: 1.5 goes in and 1.5 is added.
    EXPECT_FLOAT_EQ(income.AddMoney(1.5f, MoneySource::Tap, 3.0f), 1.5f) << "only a voxel's income is boosted";
    EXPECT_FLOAT_EQ(income.AddMoney(10.0f, MoneySource::Other, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ(income.money, 15.5f);
    EXPECT_FLOAT_EQ(income.moneyFromTakes, 4.0f);
    EXPECT_FLOAT_EQ(income.moneyFromTaps, 1.5f);
}

TEST_F(TornadoIncomeTest, APriceIsTakenOnlyWhenTheMoneyCoversIt) {
    income.money = 100.0f;
    EXPECT_FALSE(income.SubMoney(100.5f));
    // Comparisons with NaN are false, so the price must be refused by failing "covers it", not by
    // passing "too expensive".
    EXPECT_FALSE(income.SubMoney(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(income.money, 100.0f);
    EXPECT_TRUE(income.SubMoney(100.0f));
    EXPECT_FLOAT_EQ(income.money, 0.0f);
}

}  // namespace
}  // namespace vc::game
