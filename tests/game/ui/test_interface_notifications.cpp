// The interface hears the game through notifications: what a purchase, a paid voxel, a level's
// progress and end and the game state raise, and what the menu shows from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/economy/LevelBasedUpgradeConfig.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/TornadoFixture.h"

namespace vc::game::test {
namespace {

// Checks what the interface does when the managers raise their static events. The fixture records
// upgrade steps, money changes and button refreshes in plain members, and hands the menu bare
// elements to show things in. A test then acts on a manager or raises an event itself, and reads
// the recordings and the elements. The menu keeps raw pointers to elements the fixture owns, so
// they are cleared before the base teardown runs.
class InterfaceNotificationsTest : public TornadoTest {
protected:
    void SetUp() override {
        TornadoTest::SetUp();
        LevelBasedUpgradeConfig ladder = SmallUpgradeLadder(0, 0);
        upgrades->levelBasedUpgradeConfigs = {ladder};
        tornado->startingMoney = 100.0f;
        upgrades->SetUpgradeData(0, 0, false, false);
        // Subscribed after SetUpgradeData, so nothing that call may raise lands in the recordings.
        listeners.push_back(
            UpgradeManager::OnUpgradeStep.AddScoped([this](UpgradeType type) { steps.push_back(type); }));
        listeners.push_back(UpgradeManager::OnUpgradeButtonsRefresh.AddScoped([this](float) { ++refreshes; }));
        listeners.push_back(
            TornadoController::OnMoneyChanged.AddScoped([this](float money) { moneyHeard.push_back(money); }));
        // The loop runs over the addresses of the menu's own pointers, so assigning through panel
        // fills the menu. Growth of the vector moves the owning pointers, not the elements, and
        // the menu's pointers stay valid.
        for (auto* panel : {&menu->menuPanel, &menu->gamePlayPanel, &menu->gameOverPanel, &menu->gameFinishedPanel}) {
            panels.push_back(std::make_unique<uikit::Element>("Panel"));
            *panel = panels.back().get();
        }
        slider = std::make_unique<uikit::Slider>("Progress");
        menu->gameProgressSlider = slider.get();
        finishedLevel = std::make_unique<uikit::Text>("Finished level");
        menu->levelFinishedLevel = finishedLevel.get();
        cityDestroyed = std::make_unique<uikit::Element>("City destroyed");
        menu->cityDestroyedUI = cityDestroyed.get();
        // Hidden at the start, so a banner seen later was shown by the notification.
        cityDestroyed->SetActive(false);
    }

    void TearDown() override {
        // The elements go before the menu that points at them.
        menu->menuPanel = menu->gamePlayPanel = menu->gameOverPanel = menu->gameFinishedPanel = nullptr;
        menu->gameProgressSlider = nullptr;
        menu->levelFinishedLevel = nullptr;
        menu->cityDestroyedUI = nullptr;
        TornadoTest::TearDown();
    }

    std::vector<std::unique_ptr<uikit::Element>> panels;
    std::unique_ptr<uikit::Slider> slider;
    std::unique_ptr<uikit::Text> finishedLevel;
    std::unique_ptr<uikit::Element> cityDestroyed;

    std::vector<UpgradeType> steps;
    std::vector<float> moneyHeard;
    int refreshes = 0;
    // Declared last and therefore destroyed first: the callbacks capture this and write to the
    // members above.
    std::vector<engine::ScopedSubscription> listeners;
};

TEST_F(InterfaceNotificationsTest, APurchaseRaisesOneMoneyChangeAndOneUpgradeStepAndTheButtonShowsIt) {
    // The price is what is looked at here, not the advert offer a purchase switches on.
    upgrades->useAdUpgrades = false;
    upgrades->UpgradeTornadoSpeed();
    EXPECT_EQ(moneyHeard, std::vector<float>{70.0f}) << "100 less the 30 of speed step 1";
    ASSERT_EQ(steps, std::vector<UpgradeType>{UpgradeType::Speed});
    EXPECT_EQ(refreshes, 0) << "the step carries the repaint; no second refresh of the buttons";
    // Levels are shown counting from 1, so one bought step reads LEVEL 2.
    const UpgradeButtonModel& speed = *menu->Model(UpgradeType::Speed);
    EXPECT_EQ(speed.levelText->text, "LEVEL 2");
    EXPECT_EQ(speed.buttonText->text, "90.00") << "the price of the step after the one bought";
    EXPECT_FALSE(speed.upgradeButton->interactable()) << "70 left does not buy the 90";
}

TEST_F(InterfaceNotificationsTest, ARefusedPurchaseRaisesNothing) {
    // Writing the field raises no money change, which keeps moneyHeard empty. 1 is below the
    // radius price of 15.
    tornado->money = 1.0f;
    upgrades->UpgradeTornadoRadius();
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(moneyHeard.empty());
}

TEST_F(InterfaceNotificationsTest, PaidVoxelsReachTheMoneyTextOnceAtTheFramesEnd) {
    // Lets any pending text be written first, so that "before" can only be replaced by the
    // payments below.
    menu->LateUpdate();
    hudMoney->text = "before";
    tornado->money = 0.0f;
    tornado->baseIncomeForCube = 1.0f;
    tornado->incomMultiplier = 1.0f;
    // With a base income and a multiplier of 1 each call pays 1, although -1 is passed: 25 calls
    // make 25.
    for (int voxel = 0; voxel < 25; ++voxel) tornado->AddMoney(-1.0f, MoneySource::Take);
    EXPECT_EQ(moneyHeard.size(), 25u) << "each paid voxel is news";
    EXPECT_EQ(hudMoney->text, "before") << "shown once, at the end of the frame";
    RunFrames(1);
    // No money formatter in this scene: the menu writes plain two decimals.
    ASSERT_FLOAT_EQ(tornado->money, 25.0f);
    EXPECT_EQ(hudMoney->text, "25.00");
    EXPECT_TRUE(menu->Model(UpgradeType::Radius)->upgradeButton->interactable()) << "25 buys the radius' 15";
    // 25 less 20 leaves 5, under the radius price of 15, so the button must go off at the next
    // frame.
    ASSERT_TRUE(tornado->SubMoney(20.0f));
    RunFrames(1);
    EXPECT_FALSE(menu->Model(UpgradeType::Radius)->upgradeButton->interactable()) << "the buttons follow the money";
}

TEST_F(InterfaceNotificationsTest, TheMenuFollowsTheGameState) {
    const std::vector<std::pair<GameState, uikit::Element*>> table = {
        {GameState::NotStarted, menu->menuPanel},
        {GameState::Started, menu->gamePlayPanel},
        {GameState::GameOver, menu->gameOverPanel},
        {GameState::GameFinished, menu->gameFinishedPanel},
    };
    // Only the panel belonging to the state is checked here; that the others hide is covered by
    // MenuManagerTest.
    for (const auto& [state, panel] : table) {
        GameManager::OnGameStateChanged.Raise(state);
        EXPECT_TRUE(panel->activeSelf()) << ToString(state);
    }
}

TEST_F(InterfaceNotificationsTest, TheProgressBarFollowsTheVoxelsCounted) {
    ASSERT_NE(menu->gameProgressSlider, nullptr);
    levels->currentLevelTotalVoxels = 100;
    levels->voxelsTaken = 0;
    // 50 of the 100 voxels set above is a progress of 0.5.
    levels->AddVoxel(50);
    EXPECT_FLOAT_EQ(menu->gameProgressSlider->value(), 0.5f);
}

TEST_F(InterfaceNotificationsTest, AFinishedLevelFillsItsPanelAndTheWorldsLastShowsNoBanner) {
    LevelFinishedSummary summary{"Old Harbour", 2, 4, 10.0f, 500};
    LevelManager::OnLevelCompleted.Raise(summary);
    EXPECT_EQ(finishedLevel->text, "LEVEL 2 OF 4\nCOMPLETE!");
    EXPECT_TRUE(cityDestroyed->activeSelf()) << "the banner of a level with a next one";
    // Hidden by hand, so the second notice would have to show the banner again to fail the check.
    cityDestroyed->SetActive(false);
    summary.worldFinished = true;
    LevelManager::OnLevelCompleted.Raise(summary);
    EXPECT_FALSE(cityDestroyed->activeSelf()) << "the finished panel follows instead";
}

TEST_F(InterfaceNotificationsTest, TheMenuAnswersWhetherTheNextLevelWaitsAndForgetsWhenGone) {
    // The menu fills these static callables while it is enabled. Each is tested for being set
    // before it is called, because an empty one cannot be called.
    ASSERT_TRUE(LevelManager::nextLevelWaitsForContinue);
    EXPECT_FALSE(LevelManager::nextLevelWaitsForContinue()) << "no continue control in this layout";
    ASSERT_TRUE(PlayerController::sidePanelOpen);
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Missions));
    EXPECT_TRUE(PlayerController::sidePanelOpen());
    // Disabling must empty both, or they would go on asking a menu that is out of use.
    menu->SetEnabled(false);
    EXPECT_FALSE(LevelManager::nextLevelWaitsForContinue);
    EXPECT_FALSE(PlayerController::sidePanelOpen);
}

}  // namespace
}  // namespace vc::game::test
