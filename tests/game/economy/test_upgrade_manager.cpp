/*
 * Checks the upgrade shop: the price formula, buying with money or through an advert, the look of
 * the buttons, and saving, restoring and deleting an upgrade state. A ladder holds one level's
 * steps and prices, UpgradeManager picks the ladder for the current level, and each purchase
 * changes the tornado's money, the step index and the button models together. A test therefore
 * selects a level first, then sets the money, and refreshes the buttons by hand when it changed
 * the money directly. A listener records the radius step that is announced to the tornado.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/SavedKeys.h"
#include "game/economy/LevelBasedUpgradeConfig.h"
#include "game/economy/UpgradeManager.h"
#include "game/rewards/AdsManager.h"
#include "game/tornado/TornadoFixture.h"
#include "platform/anticheat/SecurePrefs.h"
#include "support/TestMediation.h"

namespace vc::game::test {
namespace {

using anticheat::SecurePrefs;

// The price is base x multiplier x step x increase^step. For base 10, multiplier 1 and increase
// 1.5, step 2 costs 10 x 2 x 2.25 = 45 and step 3 costs 10 x 3 x 3.375 = 101.25. An increase below
// 1 can make later steps cheaper: 100 x 0.5 = 50 for step 1, but 100 x 4 x 0.0625 = 25 for step 4.
TEST(LevelBasedUpgradeConfigTest, PricesGrowLinearlyInTheStepAndGeometricallyInTheBase) {
    struct Case {
        float base;
        float multiplier;
        float increase;
        int step;
        float price;
    };
    const Case cases[] = {
        {10.0f, 1.0f, 1.5f, 1, 15.0f}, {10.0f, 1.0f, 1.5f, 2, 45.0f},  {10.0f, 1.0f, 1.5f, 3, 101.25f},
        {10.0f, 2.0f, 1.0f, 4, 80.0f}, {100.0f, 1.0f, 0.5f, 1, 50.0f}, {100.0f, 1.0f, 0.5f, 4, 25.0f},
        {7.0f, 3.0f, 2.0f, 1, 42.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(LevelBasedUpgradeConfig::StepPrice(c.base, c.multiplier, c.increase, c.step), c.price)
            << c.base << " x " << c.multiplier << " x " << c.step << " x " << c.increase << "^" << c.step;
    }
}

TEST(LevelBasedUpgradeConfigTest, TheThreeUpgradesShareOnlyTheIncrease) {
    LevelBasedUpgradeConfig ladder;
    ladder.increaseMultiplier = 2.0f;
    ladder.radiusBasePrice = 1.0f;
    ladder.speedBasePrice = 10.0f;
    ladder.incomBasePrice = 100.0f;
    ladder.incomPriceMultiplier = 3.0f;
    // At step 2 with an increase of 2 the common factor is 2 x 2^2 = 8. The bases turn it into 8
    // and 80, and income also has its own multiplier: 100 x 3 x 8 = 2400. A base or multiplier
    // used for the wrong upgrade would show at once.
    ladder.UpdateRadiusPrice(2);
    ladder.UpdateSpeedPrice(2);
    ladder.UpdateIncomePrice(2);
    EXPECT_FLOAT_EQ(ladder.radiusPrice, 8.0f);
    EXPECT_FLOAT_EQ(ladder.speedPrice, 80.0f);
    EXPECT_FLOAT_EQ(ladder.incomePrice, 2400.0f);
}

// Extends the tornado fixture with two ladders and a recorder for the announced radius step. The
// ladder of level 2, which most tests use, has three radius steps.
class UpgradeManagerTest : public TornadoTest {
protected:
    void SetUp() override {
        TornadoTest::SetUp();
        LevelBasedUpgradeConfig ladder = SmallUpgradeLadder(2, 1);
        LevelBasedUpgradeConfig other = ladder;
        other.gameLevel = 3;
        other.radiusBasePrice = 999.0f;
        // The entry for another level stands first, with a radius price that is easy to notice, so
        // a lookup that takes the first entry instead of matching the level would fail.
        upgrades->levelBasedUpgradeConfigs = {other, ladder};
        tornado->startingMoney = 300.0f;
        radiusSteps = 0;
        radiusListener = UpgradeManager::OnTornadoRadiusUpgrade.AddScoped([this](int index) {
            lastRadius = index;
            ++radiusSteps;
        });
    }

    // Returns a reference through the lookup's pointer, so a level that has a ladder must have
    // been selected before; for a level without one the pointer is null.
    LevelBasedUpgradeConfig& Ladder() { return *upgrades->GetCurrentLevelBasedUpgradeConfig(); }
    // What the player sees on an upgrade button.
    struct ButtonView {
        std::string text;
        bool interactable = false;
        bool showsAd = false;
        std::string icon;
        std::string level;
    };
    // Copies the current state of the button, so it has to be called again after each action. The
    // values are listed in the field order of ButtonView, which must change together with this
    // list.
    ButtonView Button(UpgradeType type) {
        const UpgradeButtonModel& model = *menu->Model(type);
        return {model.buttonText->text, model.upgradeButton->interactable(), model.paymentState,
                model.buttonPaymentIcon->sprite, model.levelText->text};
    }
    // Selects the ladder for level 2 without loading saved data, so the steps start at zero and
    // the money at the starting amount.
    void SetUp2_1() { upgrades->SetUpgradeData(2, 1, false, false); }

    // Starts at -1, which is no valid step, so a recorded 0 proves that the step was announced.
    int lastRadius = -1;
    int radiusSteps = 0;
    engine::ScopedSubscription radiusListener;
};

TEST_F(UpgradeManagerTest, AFreshLevelStartsAtStepZeroWithTheStartingMoney) {
    SetUp2_1();
    ASSERT_NE(upgrades->GetCurrentLevelBasedUpgradeConfig(), nullptr);
    EXPECT_EQ(Ladder().gameLevel, 2) << "the entry of the level, not the first of the list";
    EXPECT_EQ(Ladder().radiusUpgradeIndex, 0);
    EXPECT_EQ(Ladder().speedUpgradeIndex, 0);
    EXPECT_EQ(Ladder().incomUpgradeIndex, 0);
    EXPECT_FLOAT_EQ(tornado->money, 300.0f);
    EXPECT_EQ(lastRadius, 0) << "the tornado is told the step it stands at";
    // The stored price belongs to the next step to buy, not to the step already reached: index 0
    // shows 10 x 1 x 1.5 = 15.
    EXPECT_FLOAT_EQ(Ladder().radiusPrice, 15.0f) << "the price of step 1";
    EXPECT_EQ(Button(UpgradeType::Radius).text, "15.00");
    EXPECT_TRUE(Button(UpgradeType::Radius).interactable);
    EXPECT_EQ(upgrades->GetCurrentRadiusIndex(), 0);
    EXPECT_EQ(upgrades->MaxRadiusUpgrades(), 3);
}

TEST_F(UpgradeManagerTest, ALevelWithoutALadderSellsNothingAndSaysSo) {
    upgrades->SetUpgradeData(0, 0, false, false);
    EXPECT_EQ(upgrades->GetCurrentLevelBasedUpgradeConfig(), nullptr);
    // Without a ladder both queries answer -1, which callers can tell from step 0. A purchase must
    // then do nothing and leave the money alone.
    EXPECT_EQ(upgrades->GetCurrentRadiusIndex(), -1);
    EXPECT_EQ(upgrades->MaxRadiusUpgrades(), -1);
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "has no upgrade ladder"));
    upgrades->UpgradeTornadoRadius();
    EXPECT_FLOAT_EQ(tornado->money, 300.0f);
}

TEST_F(UpgradeManagerTest, BuyingPaysRaisesTheStepAndTellsTheTornado) {
    SetUp2_1();
    upgrades->UpgradeTornadoRadius();
    EXPECT_EQ(Ladder().radiusUpgradeIndex, 1);
    // 300 minus the price of 15 for step 1. The price shown afterwards is 10 x 2 x 1.5^2 = 45.
    EXPECT_FLOAT_EQ(tornado->money, 285.0f);
    EXPECT_EQ(lastRadius, 1);
    EXPECT_FLOAT_EQ(Ladder().radiusPrice, 45.0f) << "the next price is that of step 2";
    EXPECT_EQ(upgrades->upgradesBought, 1);
}

TEST_F(UpgradeManagerTest, EqualMoneyBuysAndTheLastStepReadsMax) {
    SetUp2_1();
    tornado->money = 15.0f;
    upgrades->UpgradeTornadoRadius();
    EXPECT_FLOAT_EQ(tornado->money, 0.0f) << "affordable is money >= price";
    // Enough for the two steps that are left, 45 and 101.25, so the loss of the sale at step 3
    // cannot be put down to a lack of money.
    tornado->money = 1000.0f;
    upgrades->UpgradeTornadoRadius();
    upgrades->UpgradeTornadoRadius();
    ASSERT_EQ(Ladder().radiusUpgradeIndex, 3);
    EXPECT_EQ(Button(UpgradeType::Radius).text, "MAX");
    EXPECT_FALSE(Button(UpgradeType::Radius).interactable);
    EXPECT_EQ(Button(UpgradeType::Radius).level, "MAX LEVEL");
    const float before = tornado->money;
    upgrades->UpgradeTornadoRadius();
    EXPECT_EQ(Ladder().radiusUpgradeIndex, 3) << "a complete upgrade is not sold again";
    EXPECT_FLOAT_EQ(tornado->money, before);
    // With no money and an advert offer possible, the button must still read MAX: completion is
    // decided before affordability and before the offer.
    tornado->money = 0.0f;
    upgrades->UpdateUIElements(0.0f);
    EXPECT_EQ(Button(UpgradeType::Radius).text, "MAX") << "never FREE at the last step";
    EXPECT_FALSE(Button(UpgradeType::Radius).showsAd);
}

TEST_F(UpgradeManagerTest, WithoutAdvertUpgradesAnUnaffordableButtonShowsItsPriceGreyedNeverFree) {
    EXPECT_TRUE(upgrades->useAdUpgrades) << "on by default";
    upgrades->useAdUpgrades = false;
    SetUp2_1();
    tornado->money = 15.0f;
    upgrades->UpgradeTornadoRadius();
    // Spending the whole 15 still switches the internal offer flag on, although adverts are
    // disabled. This makes sure that the checks below test the general switch and not merely a
    // flag that was off.
    ASSERT_TRUE(upgrades->ad_RadiusUpgrade) << "the purchase would switch the offer on";
    tornado->money = 0.0f;
    upgrades->UpdateUIElements(0.0f);
    for (UpgradeType type : {UpgradeType::Radius, UpgradeType::Speed, UpgradeType::Income}) {
        const ButtonView button = Button(type);
        EXPECT_FALSE(button.showsAd) << static_cast<int>(type);
        EXPECT_NE(button.text, "FREE") << static_cast<int>(type);
        EXPECT_FALSE(button.text.empty()) << static_cast<int>(type);
        // With no money left all three upgrades are out of reach, so each button has to be greyed
        // while still showing a price.
        EXPECT_FALSE(button.interactable) << static_cast<int>(type);
        EXPECT_EQ(button.icon, "cashIcon") << static_cast<int>(type);
    }
    EXPECT_EQ(Button(UpgradeType::Radius).text, "45.00") << "the price of the next step";
}

TEST_F(UpgradeManagerTest, TheAdvertOfferFollowsItsCycle) {
    upgrades->useAdUpgrades = true;
    SetUp2_1();
    // The ads manager and the two recorders below must exist before the button is pressed, since
    // the request for the rewarded advert passes through them.
    engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
    vc::test::ReadyMediation mediation;
    vc::test::AdvertRecorder adverts;
    // Off at first: an unaffordable step is just not interactable.
    tornado->money = 0.0f;
    upgrades->UpdateUIElements(0.0f);
    EXPECT_FALSE(Button(UpgradeType::Radius).showsAd);
    EXPECT_FALSE(Button(UpgradeType::Radius).interactable);
    // A paid purchase switches it on; shown only while unaffordable.
    tornado->money = 15.0f;
    // Spends all 15, which leaves nothing against the next price of 45. The offer is now both
    // switched on and needed, so the button turns to FREE.
    upgrades->UpgradeTornadoRadius();
    EXPECT_TRUE(upgrades->ad_RadiusUpgrade);
    EXPECT_TRUE(Button(UpgradeType::Radius).showsAd);
    EXPECT_EQ(Button(UpgradeType::Radius).text, "FREE");
    EXPECT_EQ(Button(UpgradeType::Radius).icon, "rewardAdIcon");
    EXPECT_TRUE(Button(UpgradeType::Radius).interactable);
    // Pressing it asks for the advert and changes nothing else.
    upgrades->UpgradeTornadoRadius();
    ASSERT_EQ(adverts.rewarded.size(), 1u);
    EXPECT_EQ(adverts.rewarded[0].placement, "rewardAD");
    // The advert carries the upgrade type as its number, so that the reward can be matched to the
    // right upgrade when the advert ends.
    EXPECT_EQ(adverts.rewarded[0].argInt, static_cast<int>(UpgradeType::Radius));
    EXPECT_EQ(Ladder().radiusUpgradeIndex, 1);
    // An upgrade through the advert switches it off: the next step is paid...
    adverts.rewarded[0].Finish("success");
    EXPECT_EQ(Ladder().radiusUpgradeIndex, 2);
    // ...unless only one step remains: then it is on whatever came before.
    EXPECT_TRUE(upgrades->ad_RadiusUpgrade) << "index + 1 == step count";
    upgrades->UpdateUIElements(0.0f);
    EXPECT_TRUE(Button(UpgradeType::Radius).showsAd);
    // With money it shows the price again, on the cash icon.
    tornado->money = 1000.0f;
    // The last step costs 101.25, so 1000 is enough. Affordable steps are sold for money even
    // while the offer flag is on.
    upgrades->UpdateUIElements(1000.0f);
    EXPECT_FALSE(Button(UpgradeType::Radius).showsAd);
    EXPECT_EQ(Button(UpgradeType::Radius).icon, "cashIcon");
    EXPECT_TRUE(Button(UpgradeType::Radius).interactable);
}

TEST_F(UpgradeManagerTest, WithoutAdvertUpgradesTheButtonsNeverOfferOne) {
    SetUp2_1();
    upgrades->useAdUpgrades = false;
    // The flag is forced on after the level is set, so only the general switch can keep the advert
    // away.
    upgrades->ad_RadiusUpgrade = true;
    upgrades->UpdateUIElements(0.0f);
    EXPECT_FALSE(Button(UpgradeType::Radius).showsAd);
    tornado->money = 0.0f;
    upgrades->UpgradeTornadoRadius();
    EXPECT_EQ(Ladder().radiusUpgradeIndex, 0) << "unaffordable, and no advert to fall back on";
}

TEST_F(UpgradeManagerTest, ASavedLevelComesBackWithItsStepsMoneyAndRadius) {
    SetUp2_1();
    // Enough for all the purchases below. The three upgrades end at steps 1, 1 and 2, so a mix-up
    // between income and the others would be noticed.
    tornado->money = 10000.0f;
    upgrades->UpgradeTornadoRadius();
    upgrades->UpgradeTornadoSpeed();
    upgrades->UpgradeTornadoIncome();
    upgrades->UpgradeTornadoIncome();
    upgrades->SaveUpgradesData(2);
    // Written after the save, which could otherwise replace them. The values differ from those in
    // the running game, so finding them later proves that they were read from storage.
    SecurePrefs::SetFloat(keys::LevelMoney, 1234.0f);
    SecurePrefs::SetFloat(keys::ColliderSize, 13.0f);
    // Damages the step in memory, so that the 1 expected below can only come from the saved data.
    // The third argument of the next call, true here, asks for that data to be loaded.
    Ladder().radiusUpgradeIndex = 0;
    upgrades->SetUpgradeData(2, 1, true, false);
    EXPECT_EQ(Ladder().radiusUpgradeIndex, 1);
    EXPECT_EQ(Ladder().speedUpgradeIndex, 1);
    EXPECT_EQ(Ladder().incomUpgradeIndex, 2);
    EXPECT_EQ(tornado->incomeLevelIndex, 2) << "the tornado got the income step";
    EXPECT_FLOAT_EQ(tornado->money, 1234.0f);
    EXPECT_FLOAT_EQ(tornado->GetColliderSize(), 13.0f);
    EXPECT_EQ(SecurePrefs::GetInt(keys::Backup(keys::IncomeUpgradeIndex), -1), 2) << "the backup was written";
}

TEST_F(UpgradeManagerTest, RestoringFromABackupWithAMissingKeyWritesZero) {
    SecurePrefs::SetInt(keys::Backup(keys::RadiusUpgradeIndex), 3);
    SecurePrefs::SetFloat(keys::Backup(keys::LevelMoney), 77.0f);
    // These two keys have a current value but no backup. Restoring still overwrites them with 0
    // instead of keeping 5 and 9, so a restore from an incomplete backup loses the present values.
    SecurePrefs::SetInt(keys::SpeedUpgradeIndex, 5);
    SecurePrefs::SetFloat(keys::CamPosX, 9.0f);
    upgrades->SwapAllSavedDatasWithBackupData();
    EXPECT_EQ(SecurePrefs::GetInt(keys::RadiusUpgradeIndex, -1), 3);
    EXPECT_FLOAT_EQ(SecurePrefs::GetFloat(keys::LevelMoney, -1.0f), 77.0f);
    EXPECT_EQ(SecurePrefs::GetInt(keys::SpeedUpgradeIndex, -1), 0) << "no backup: 0";
    EXPECT_FLOAT_EQ(SecurePrefs::GetFloat(keys::CamPosX, -1.0f), 0.0f);
}

TEST_F(UpgradeManagerTest, MovingOnDeletesTheLevelsUpgradeDataButNotTheLevelItWasSavedFor) {
    SecurePrefs::SetInt(keys::LevelUpgradesSaved, 2);
    SecurePrefs::SetInt(keys::RadiusUpgradeIndex, 4);
    SecurePrefs::SetInt(keys::Backup(keys::RadiusUpgradeIndex), 4);
    SecurePrefs::SetInt(keys::VoxelsTaken, 99);
    upgrades->DeleteUpgradesData();
    upgrades->DeletAllBackUpData();
    EXPECT_FALSE(SecurePrefs::HasKey(keys::RadiusUpgradeIndex));
    EXPECT_FALSE(SecurePrefs::HasKey(keys::Backup(keys::RadiusUpgradeIndex)));
    // The fallback is -1, so the 0 must be a stored value: the voxel count is reset and not
    // removed, unlike the upgrade keys. The saved level number is left at 2.
    EXPECT_EQ(SecurePrefs::GetInt(keys::VoxelsTaken, -1), 0);
    EXPECT_EQ(SecurePrefs::GetInt(keys::LevelUpgradesSaved, -1), 2);
}

TEST_F(UpgradeManagerTest, AllThreeAtTheirLastStepReportTheAchievementOnEveryPass) {
    SetUp2_1();
    int progress = 0;
    auto listen = UpgradeManager::OnAchievementProgress.AddScoped([&progress](int id) {
        if (id == 14) ++progress;
    });
    // Enough money for each purchase below, so that only the number of steps limits them.
    tornado->money = 1.0e6f;
    for (int i = 0; i < 3; ++i) upgrades->UpgradeTornadoRadius();
    for (int i = 0; i < 2; ++i) upgrades->UpgradeTornadoSpeed();
    // Radius ends at step 3 and speed at step 2, their last ones. Income has a fourth step left,
    // so no progress may be reported yet.
    for (int i = 0; i < 3; ++i) upgrades->UpgradeTornadoIncome();
    EXPECT_EQ(progress, 0);
    upgrades->UpgradeTornadoIncome();
    const int afterLast = progress;
    // Only a lower bound, because one purchase may refresh the buttons more than once. The
    // explicit refresh after it must add exactly one report, which shows that reporting repeats
    // with each pass and does not stop after the first.
    EXPECT_GE(afterLast, 1);
    upgrades->UpdateUIElements(tornado->money);
    EXPECT_EQ(progress, afterLast + 1);
}

}  // namespace
}  // namespace vc::game::test
