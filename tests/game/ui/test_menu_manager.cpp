/*
 * Checks the menu manager at two levels. MenuManagerTest builds the shipped layout on a bare
 * canvas, calls the menu's methods or raises events directly, and reads the elements afterwards.
 * PlayScreenTest loads the first scene, lets play begin, then presses fingers at screen positions
 * and runs frames, so input, interface and managers work together. Timed effects show only after
 * frames have been run, and singletons are fetched again once a scene has been reloaded.
 */
#include "game/ui/MenuManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/GameManager.h"
#include "game/core/MoneyManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/player/PlayerController.h"
#include "game/rewards/AdsManager.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/CoinTextController.h"
#include "game/ui/DynamicProgressBarController.h"
#include "game/ui/PausePanel.h"
#include "game/ui/UiCanvas.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "scenes/HudLayout.h"
#include "support/GameFixture.h"

namespace vc::game {
namespace {

// The shipped layout on a canvas of its own, with the managers it formats through, but no game.
class MenuManagerTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The short money forms expected below, such as 1.23M, need this formatter; without one
        // the menu writes plain two decimals.
        engine::GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
        canvasObject = engine::GameObject::Create("Canvas");
        menu = canvasObject->AddComponent<MenuManager>();
        // Builds the elements under the canvas and fills the menu's pointers to them, so it has to
        // run before a test touches a panel, text or button.
        scenes::BuildHud(SharedContent()->hud->Root(), *canvasObject, *menu);
    }

    uikit::Element& Element(const std::string& path) {
        uikit::Element* found = canvasObject->GetComponent<UiCanvas>()->canvas().root().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }

    engine::GameObject* canvasObject = nullptr;
    MenuManager* menu = nullptr;
};

TEST_F(MenuManagerTest, ShowingAMainPanelHidesTheOthersAndHidingOneTouchesNothingElse) {
    for (PanelType shown : {PanelType::Menu, PanelType::GamePlay, PanelType::GameOver, PanelType::GameFinished}) {
        menu->TogglePanel(shown, true);
        EXPECT_EQ(menu->menuPanel->activeSelf(), shown == PanelType::Menu);
        EXPECT_EQ(menu->gamePlayPanel->activeSelf(), shown == PanelType::GamePlay);
        EXPECT_EQ(menu->gameOverPanel->activeSelf(), shown == PanelType::GameOver);
        EXPECT_EQ(menu->gameFinishedPanel->activeSelf(), shown == PanelType::GameFinished);
    }
    menu->TogglePanel(PanelType::Menu, true);
    // Switched on directly, past TogglePanel, to get two main panels up at once. Only then can
    // hiding one show that the other is left alone.
    menu->gameOverPanel->SetActive(true);
    menu->TogglePanel(PanelType::GameOver, false);
    EXPECT_FALSE(menu->gameOverPanel->activeSelf());
    EXPECT_TRUE(menu->menuPanel->activeSelf()) << "hiding one panel leaves the others as they are";
    menu->TogglePanel(static_cast<PanelType>(7), true);
    EXPECT_TRUE(menu->menuPanel->activeSelf()) << "an unknown panel changes nothing";
}

TEST_F(MenuManagerTest, TheLoadingPanelGoesOnlyAtTheSecondHideWhicheverComesFirst) {
    // One frame starts the bar's routine, which leaves the bar near zero but the panel up.
    RunFrames(1);
    ASSERT_TRUE(menu->loadingPanel->activeSelf());
    EXPECT_LT(menu->loadingBar->value(), 0.15f) << "just started";
    // Loading ends early: the first hide only lets the bar fill up fast.
    menu->ToggleLoadingBar(false, 1.0f);
    EXPECT_TRUE(menu->loadingPanel->activeSelf());
    // Both the end of loading and the end of the bar's routine ask for the hide. The first to ask
    // only sets this flag; the second finds it set and takes the panel away.
    EXPECT_TRUE(menu->canDeactivateLoadingBar);
    // At two fills a second, 0.4 s adds about 0.8, which is over 0.7 but not yet full. The next
    // 0.5 s would add another 1.0, so the bar reaches its end and the routine asks for the hide.
    RunSeconds(0.4);
    EXPECT_TRUE(menu->loadingPanel->activeSelf());
    EXPECT_GT(menu->loadingBar->value(), 0.7f) << "filling twice a second now";
    RunSeconds(0.5);
    EXPECT_FALSE(menu->loadingPanel->activeSelf()) << "the routine's own hide was the second";
    EXPECT_FLOAT_EQ(menu->loadingBar->value(), 1.0f);
}

TEST_F(MenuManagerTest, ASlowLoadingLetsTheBarEndAndTheLateEndOfLoadingHidesThePanel) {
    // Long enough for the bar to fill at its normal pace with nobody reporting the end of loading.
    // Here the routine makes the first request and the call below the second.
    RunSeconds(10.5);
    EXPECT_TRUE(menu->loadingPanel->activeSelf()) << "the bar's routine ended first and only set the flag";
    EXPECT_FLOAT_EQ(menu->loadingBar->value(), 1.0f);
    menu->ToggleLoadingBar(false, 1.0f);
    EXPECT_FALSE(menu->loadingPanel->activeSelf());
}

TEST_F(MenuManagerTest, AnUpgradeButtonInItsAdvertStateKeepsFreeUntilTheAdvertGoes) {
    UpgradeButtonModel& speed = *menu->Model(UpgradeType::Speed);
    menu->UpdateButtonText(UpgradeType::Speed, "120");
    EXPECT_EQ(speed.buttonText->text, "120");
    menu->SwitchButtonAdState(UpgradeType::Speed, true);
    EXPECT_EQ(speed.buttonText->text, "FREE");
    EXPECT_EQ(speed.buttonPaymentIcon->sprite, "rewardAdIcon");
    EXPECT_TRUE(speed.upgradeButton->interactable());
    menu->UpdateButtonText(UpgradeType::Speed, "130");
    EXPECT_EQ(speed.buttonText->text, "FREE") << "a price never covers the advert offer";
    // The same state again changes nothing, even what was changed by hand meanwhile.
    speed.upgradeButton->SetInteractable(false);
    menu->SwitchButtonAdState(UpgradeType::Speed, true);
    EXPECT_FALSE(speed.upgradeButton->interactable());
    // Leaving the advert state restores the icon but not the text, so the caller has to send a
    // price afterwards, as the next UpdateButtonText does.
    menu->SwitchButtonAdState(UpgradeType::Speed, false);
    EXPECT_EQ(speed.buttonPaymentIcon->sprite, "cashIcon");
    EXPECT_EQ(speed.buttonText->text, "FREE") << "left until the next price";
    menu->UpdateButtonText(UpgradeType::Speed, "130");
    EXPECT_EQ(speed.buttonText->text, "130");
    // The last argument marks the end of the ladder: the text becomes MAX and the button goes off.
    // With false there, as in the next test, the price stays and only fades.
    menu->SwitchButtonState(UpgradeType::Speed, false, true);
    EXPECT_EQ(speed.buttonText->text, "MAX");
    EXPECT_FALSE(speed.upgradeButton->interactable());
}

TEST_F(MenuManagerTest, ADisabledUpgradeButtonGreysItsPaymentIconWithIt) {
    const UpgradeButtonModel& radius = *menu->Model(UpgradeType::Radius);
    // The button's own icon and the payment icon must be one and the same element. That is how the
    // button's disabled colour reaches the payment icon.
    ASSERT_EQ(radius.upgradeButton->buttonIcon, radius.buttonPaymentIcon);
    menu->SwitchButtonState(UpgradeType::Radius, false, false);
    EXPECT_EQ(radius.buttonPaymentIcon->color, radius.upgradeButton->disabledColor);
    EXPECT_FLOAT_EQ(radius.buttonText->color.a, MenuManager::kUnaffordableTextAlpha) << "the price fades too";
    menu->SwitchButtonState(UpgradeType::Radius, true, false);
    EXPECT_EQ(radius.buttonPaymentIcon->color, radius.upgradeButton->normalColor);
    EXPECT_FLOAT_EQ(radius.buttonText->color.a, 1.0f);
}

TEST_F(MenuManagerTest, TheSimpleBarClampsItsValueAndFillsTheRunningStagesImage) {
    // The shipped layout has the animated bar on, so it is switched off here to reach the plain
    // slider code.
    menu->isUsingDynamicProgressBar = false;
    // 0.01 is below the bar's lower bound and is raised to 0.06, so a little of the bar shows even
    // at the very start.
    menu->UpdateGameProgressSlider(0.01f, 0);
    EXPECT_FLOAT_EQ(menu->gameProgressSlider->value(), 0.06f);
    // The second argument is the running stage, counted from 0. Images before it are full, later
    // ones empty, and its own fills by how near the progress is to 0.5: here 0.5 less 0.45 leaves
    // the 0.05 named below.
    menu->UpdateGameProgressSlider(0.45f, 1);
    EXPECT_FLOAT_EQ(menu->gameProgressSlider->value(), 0.45f);
    // Guards the fixed indexes 0 and 1 and gives the loop over the later stages something to
    // check.
    ASSERT_GE(menu->progressStageImages.size(), 4u);
    EXPECT_FLOAT_EQ(menu->progressStageImages[0]->fillAmount(), 1.0f);
    EXPECT_NEAR(menu->progressStageImages[1]->fillAmount(), 0.5f, 1e-5f) << "d = 0.05";
    for (std::size_t i = 2; i < menu->progressStageImages.size(); ++i) {
        EXPECT_FLOAT_EQ(menu->progressStageImages[i]->fillAmount(), 0.0f) << i;
    }
    // Going back from 0.45 to 0.3 must empty the image again, so the fill follows the current
    // value and not the highest one reached.
    menu->UpdateGameProgressSlider(0.3f, 1);
    EXPECT_FLOAT_EQ(menu->progressStageImages[1]->fillAmount(), 0.0f) << "d = 0.2 is before the fill starts";
    menu->UpdateSliderIcones("world2", "world3", 0, 0.0f);
    EXPECT_EQ(menu->firstWorldIcone->sprite, "world2");
    EXPECT_EQ(menu->secondWorldIcone->sprite, "world3");
}

TEST_F(MenuManagerTest, WithTheAnimatedBarTheCallsGoToIt) {
    ASSERT_TRUE(menu->isUsingDynamicProgressBar) << "the shipped layout uses the animated bar";
    DynamicProgressBarController& bar = *menu->dynamicProgressBarController;
    menu->UpdateSliderIcones("world1", "world2", 0, 0.5f);
    EXPECT_EQ(bar.secondWorldIcone->sprite, "world2");
    // In stage 0 the animated bar spreads a progress of 0 to 1 over 0.06 to 0.63 of the slider.
    // Half way is 0.06 plus half of 0.57, or 0.345; a progress of 1 ends at 0.63.
    EXPECT_NEAR(menu->gameProgressSlider->value(), 0.06f + 0.5f * (0.63f - 0.06f), 1e-5f);
    menu->UpdateGameProgressSlider(1.0f, 0);
    EXPECT_NEAR(menu->gameProgressSlider->value(), 0.63f, 1e-5f);
}

TEST_F(MenuManagerTest, TheEndOfWorldFiguresAreFormatted) {
    menu->UpdateEndGameData(12.5f, 1234567.0f);
    EXPECT_EQ(menu->endGameTime->text, "12.50s");
    EXPECT_EQ(menu->levelMoneyEarned->text, "1.23M");
}

TEST_F(MenuManagerTest, TheCityDestroyedBannerStaysTwoSecondsAndASecondCallDoesNotProlongIt) {
    // A banner without a continue control goes by itself.
    menu->levelFinishedContinue = nullptr;
    RunFrames(1);
    menu->ShowCityDestroyedUI();
    EXPECT_TRUE(menu->cityDestroyedUI->activeSelf());
    EXPECT_TRUE(menu->cityDestroyedFX->activeSelf());
    RunSeconds(1.5);
    menu->ShowCityDestroyedUI();
    // 1.5 s and 0.6 s make 2.1 s since the first call, just past the two seconds. Had the second
    // call started the time anew, the banner would have stayed until 3.5 s.
    RunSeconds(0.6);
    EXPECT_FALSE(menu->cityDestroyedUI->activeSelf());
    EXPECT_FALSE(menu->cityDestroyedFX->activeSelf());
}

TEST_F(MenuManagerTest, WithAContinueControlTheBannerStaysUntilItIsPressed) {
    menu->TogglePanel(PanelType::GamePlay, true);
    RunFrames(1);
    ASSERT_TRUE(menu->HoldsNextLevelForContinue());
    menu->ShowCityDestroyedUI();
    // Well past the two seconds after which a banner without the control goes by itself.
    RunSeconds(5.0);
    EXPECT_TRUE(menu->cityDestroyedUI->activeSelf());
    // The click hides the banner and its effects at once; no frame is run before the checks.
    EXPECT_TRUE(menu->levelFinishedContinue->Click());
    EXPECT_FALSE(menu->cityDestroyedUI->activeSelf());
    EXPECT_FALSE(menu->cityDestroyedFX->activeSelf());
}

TEST_F(MenuManagerTest, TheFinishedLevelsFiguresUseTheCountersFormats) {
    // The world's name is put in capitals on two panels. Money keeps two decimals at millions,
    // while 48213 voxels are cut to one decimal at thousands, 48.2k.
    menu->UpdateLevelFinishedData({"Old Harbour", 3, 4, 1234567.0f, 48213});
    EXPECT_EQ(menu->levelFinishedWorld->text, "OLD HARBOUR");
    EXPECT_EQ(menu->worldFinishedName->text, "OLD HARBOUR");
    EXPECT_EQ(menu->levelFinishedLevel->text, "LEVEL 3 OF 4\nCOMPLETE!");
    EXPECT_EQ(menu->levelFinishedMoney->text, "1.23M");
    EXPECT_EQ(menu->levelFinishedVoxels->text, "48.2k");
}

// No control on any panel of the shipped layout is left without something to do, the reward
// interface's included once it is handed to its managers.
TEST_F(MenuManagerTest, EveryButtonOfTheLayoutIsWiredToTheGame) {
    auto* options = engine::GameObject::Create("RewardOptionsManager")->AddComponent<RewardOptionsManager>();
    for (const auto& [type, panel] :
         {std::pair{RewardOptionsType::AutoClick, GamePlayPanelsType::AutoClick},
          std::pair{RewardOptionsType::MovingObjectRush, GamePlayPanelsType::AirRush},
          std::pair{RewardOptionsType::FortuneWheel, GamePlayPanelsType::RewardWheel},
          std::pair{RewardOptionsType::RearItemUnlock, GamePlayPanelsType::UnlockRareItems}}) {
        // The models have to be in the list before AttachRewardHud runs, since that call gives
        // each of them its button controller.
        options->rewardOptionButtonModels.push_back({type, static_cast<int>(panel)});
    }
    auto* ads = engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
    scenes::AttachRewardHud(SharedContent()->hud->Root(), *canvasObject, *menu, *options, *ads);
    for (const RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
        EXPECT_NE(model.rewardOptionButtonController, nullptr) << RewardOptionsTypeName(model.rewardOptions);
    }
    EXPECT_NE(ads->noAdTextObj, nullptr);
    EXPECT_NE(ads->adInfoProgress, nullptr);
    std::vector<const uikit::Button*> buttons;
    // Walks the whole tree from the root with a stack of its own instead of recursion. It does not
    // look at whether an element is active, so buttons on hidden panels are checked as well.
    std::vector<const uikit::Element*> open{&canvasObject->GetComponent<UiCanvas>()->canvas().root()};
    while (!open.empty()) {
        const uikit::Element* element = open.back();
        open.pop_back();
        if (const auto* button = dynamic_cast<const uikit::Button*>(element)) buttons.push_back(button);
        for (int i = 0; i < element->childCount(); ++i) open.push_back(element->GetChild(i));
    }
    // Without this lower bound an empty walk would pass, as the loop below would have nothing to
    // check.
    EXPECT_GE(buttons.size(), 7u) << "play, try again, next, continue and the three upgrades";
    for (const uikit::Button* button : buttons) EXPECT_TRUE(static_cast<bool>(button->onClick)) << button->name;
}

TEST_F(MenuManagerTest, CoinTextsShowMoneyAsTheCounterDoes) {
    // The values run from single units to millions, so both texts are compared in the plain,
    // thousands and millions forms.
    for (const float value : {4.0f, 28.0f, 150.0f, 1234.0f, 98765.0f, 1.2e6f}) {
        menu->UpdateMoneyText(value);
        CoinTextController::currentIncome = [value] { return value; };
        EXPECT_EQ(CoinTextController::IncomeText(), "+$" + menu->moneyTxt->text) << value;
    }
    // The callable is static and would outlast this test, so it is emptied for those that follow.
    CoinTextController::currentIncome = nullptr;
    menu->UpdateMoneyText(1234.0f);
    EXPECT_EQ(menu->moneyTxt->text, "1.2k") << "thousands are short, never 1234.00";
}

TEST_F(MenuManagerTest, TheUpgradeButtonsRiseOverABannerAndComeBack) {
    // A position that is zero on neither axis shows what the rise does: x stays 12, while the y
    // offset of 30 is dropped so that the anchor alone sets the height.
    menu->upgradeButtonsRect->SetAnchoredPosition({12.0f, 30.0f});
    menu->UpdateUpgradesButtonHeight(true);
    EXPECT_FLOAT_EQ(menu->upgradeButtonsRect->anchorMin().y, menu->risenYAnchorAndroid);
    EXPECT_FLOAT_EQ(menu->upgradeButtonsRect->anchorMax().y, menu->risenYAnchorAndroid);
    EXPECT_FLOAT_EQ(menu->upgradeButtonsRect->anchorMin().x, 0.5f) << "x is kept";
    EXPECT_EQ(menu->upgradeButtonsRect->anchoredPosition(), glm::vec2(12.0f, 0.0f));
    menu->UpdateUpgradesButtonHeight(false);
    EXPECT_FLOAT_EQ(menu->upgradeButtonsRect->anchorMax().y, menu->normalYAnchor);
}

TEST_F(MenuManagerTest, TheBannerAdvertsNoticeMovesTheUpgradeButtons) {
    // The event is static, so it can be raised without an adverts manager; the menu listens by
    // itself.
    AdsManager::OnBannerShown.Raise(true);
    EXPECT_FLOAT_EQ(menu->upgradeButtonsRect->anchorMin().y, menu->risenYAnchorAndroid);
    EXPECT_GT(menu->risenYAnchorAndroid, menu->normalYAnchor) << "the shipped layout leaves the banner room";
    AdsManager::OnBannerShown.Raise(false);
    EXPECT_FLOAT_EQ(menu->upgradeButtonsRect->anchorMin().y, menu->normalYAnchor);
}

TEST_F(MenuManagerTest, SidePanelsRecordWhichIsOpenAndAnUnknownIndexIsRefused) {
    // The index is the panel type's number; 0 stands for no side panel and closes whatever was
    // recorded.
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Missions));
    EXPECT_TRUE(menu->HasMenuActive()) << "recorded even without a panel of that type";
    menu->ToggleGamePlayPanels(0);
    EXPECT_FALSE(menu->HasMenuActive());
    // An unknown index is logged as an error and must not be recorded, or HasMenuActive would
    // report a panel that does not exist.
    menu->ToggleGamePlayPanels(42);
    EXPECT_FALSE(menu->HasMenuActive());
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "42 names no panel"));
}

TEST_F(MenuManagerTest, TheAntiCheatPanelShowsOnEitherReport) {
    menu->SpeedHackDetected();
    EXPECT_TRUE(menu->antiCheatPanel->activeSelf());
    // Hidden in between, so the second report has to show the panel on its own.
    menu->ToggleAntiCheatPanel(false);
    menu->TimeCheatingDetected();
    EXPECT_TRUE(menu->antiCheatPanel->activeSelf());
}

// The whole game with its interface: what a person sees and presses.
class PlayScreenTest : public test::GameFixture {
protected:
    // Four seconds cover loading and the start of play. A failed ASSERT in here leaves only this
    // helper; the test that called it carries on.
    void StartUp() {
        Engine().Scenes().LoadScene(scenes::kFirstSceneIndex);
        RunSeconds(4.0);
        ASSERT_EQ(GameManager::instance()->gameState, GameState::Started);
    }
    static glm::vec2 CentreOf(const uikit::Element& element) { return element.screenRect().Center(); }
};

TEST_F(PlayScreenTest, ATapOnAnUpgradeButtonBuysItAndNeverReachesTheGame) {
    StartUp();
    MenuManager& menu = *MenuManager::instance();
    TornadoController& tornado = *TornadoController::instance();
    UpgradeManager& upgrades = *UpgradeManager::instance();
    // Writing the field raises no money change, so the menu is told by hand on the next line. The
    // sum is large enough for any price of the next radius step.
    tornado.money = 1.0e9f;
    menu.UpdateMoneyText(tornado.money);
    const int tapsBefore = PlayerController::instance()->tapCount;
    const int before = upgrades.GetCurrentRadiusIndex();
    const glm::vec2 centre = CentreOf(*menu.Model(UpgradeType::Radius)->upgradeButton);
    engine::Input::PressFinger(0, centre);
    RunFrames(1);
    // The finger is still down, yet no touch is left for the game: the interface has used it up.
    EXPECT_EQ(engine::Input::touchCount(), 0) << "the button took the press";
    engine::Input::ReleaseFinger(0);
    RunFrames(2);
    EXPECT_EQ(upgrades.GetCurrentRadiusIndex(), before + 1);
    EXPECT_EQ(PlayerController::instance()->tapCount, tapsBefore) << "no tap income from a button press";
    // The index counts from 0 and the text from 1, so after one purchase the level shown is the
    // old index plus 2.
    EXPECT_EQ(menu.Model(UpgradeType::Radius)->levelText->text, "LEVEL " + std::to_string(before + 2));
}

TEST_F(PlayScreenTest, ATapOnTheCityIsTheGamesAndTheMoneyTextFollows) {
    StartUp();
    MenuManager& menu = *MenuManager::instance();
    const float before = TornadoController::instance()->money;
    const glm::vec2 middle(static_cast<float>(engine::Screen::width()) * 0.5f,
                           static_cast<float>(engine::Screen::height()) * 0.5f);
    engine::Input::PressFinger(0, middle);
    RunFrames(1);
    engine::Input::ReleaseFinger(0);
    RunFrames(2);
    EXPECT_GT(TornadoController::instance()->money, before);
    // The expected text is made from the money held now, not from a fixed sum, because what the
    // tap and the tornado earn is not known beforehand.
    EXPECT_EQ(menu.moneyTxt->text,
              MoneyManager::Instance()->FormatEveryThirdPower(TornadoController::instance()->money, "N2", false));
}

TEST_F(PlayScreenTest, AFinishedLevelWaitsOnItsPanelUntilThePlayerPressesContinue) {
    StartUp();
    MenuManager& menu = *MenuManager::instance();
    LevelManager& levels = *LevelManager::instance();
    TornadoController& tornado = *TornadoController::instance();
    tornado.AttractingStatus(false);
    // Raised well above the starting sum, so that the reset checked at the end is a visible
    // change.
    tornado.money = tornado.startingMoney + 12345.0f;
    // Added to whatever play has earned so far, which has to stay small enough for the sum still
    // to read 1.5k.
    levels.thisLevelMoneyEarned += 1500.0f;
    // The tornado hangs under a holder, and it is the holder that travels between districts, so
    // its position tells whether the next level has begun.
    const glm::vec3 holderAt = tornado.transform().Parent()->Position();
    // Adding the level's whole total finishes it however many voxels were counted before.
    levels.AddVoxel(levels.currentLevelTotalVoxels);
    RunFrames(1);

    ASSERT_TRUE(menu.cityDestroyedUI->activeInHierarchy());
    EXPECT_EQ(menu.levelFinishedWorld->text, "DOWNTOWN");
    EXPECT_EQ(menu.levelFinishedLevel->text, "LEVEL 1 OF 4\nCOMPLETE!");
    EXPECT_EQ(menu.levelFinishedMoney->text, "1.5k") << "in the counter's money format";
    EXPECT_NE(menu.cityDestroyedUI->FindAs<uikit::Text>("Card/Note")->text.find("start fresh"), std::string::npos);
    EXPECT_FALSE(menu.upgradeButtonsRect->activeInHierarchy()) << "nothing to buy between two levels";

    // Taps land on the panel, never on the city; the next level waits however long it takes.
    const int tapsBefore = PlayerController::instance()->tapCount;
    // A point on the panel but off the continue control; the panel staying up afterwards depends
    // on that.
    const glm::vec2 middle(static_cast<float>(engine::Screen::width()) * 0.5f,
                           static_cast<float>(engine::Screen::height()) * 0.6f);
    engine::Input::PressFinger(0, middle);
    RunFrames(1);
    engine::Input::ReleaseFinger(0);
    RunSeconds(6.0);
    EXPECT_EQ(PlayerController::instance()->tapCount, tapsBefore);
    EXPECT_TRUE(menu.cityDestroyedUI->activeInHierarchy());
    EXPECT_EQ(tornado.transform().Parent()->Position(), holderAt);

    // A press on the control hides the panel and starts the move within two frames, but the
    // upgrade buttons return only when the move is over.
    engine::Input::PressFinger(0, CentreOf(*menu.levelFinishedContinue));
    RunFrames(1);
    engine::Input::ReleaseFinger(0);
    RunFrames(1);
    EXPECT_FALSE(menu.cityDestroyedUI->activeInHierarchy());
    EXPECT_TRUE(LevelTransitionController::instance()->IsTransitionRunning());
    EXPECT_FALSE(menu.upgradeButtonsRect->activeInHierarchy()) << "still away while the tornado travels";
    RunSeconds(2.5);
    EXPECT_FALSE(levels.loadingNextLevel);
    EXPECT_TRUE(menu.upgradeButtonsRect->activeInHierarchy());
    EXPECT_NE(tornado.transform().Parent()->Position(), holderAt) << "moved to the next district";
    EXPECT_FLOAT_EQ(tornado.money, tornado.startingMoney) << "money starts fresh, as the panel said";
}

TEST_F(PlayScreenTest, TheFinishedPanelsNextButtonStartsTheNextRound) {
    StartUp();
    GameManager::instance()->GameFinished();
    MenuManager& menu = *MenuManager::instance();
    ASSERT_TRUE(menu.gameFinishedPanel->activeInHierarchy());
    uikit::Element* next = menu.gameFinishedPanel->Find("Safe/Card/Next");
    ASSERT_NE(next, nullptr);
    // Pressed and released with no frame between: even so short a tap has to count.
    engine::Input::PressFinger(0, CentreOf(*next));
    engine::Input::ReleaseFinger(0);
    RunSeconds(3.0);
    EXPECT_EQ(GameManager::instance()->gameState, GameState::Started) << "the scene was loaded again and play began";
    // Fetched again, because the menu held above belonged to the scene that has been replaced.
    EXPECT_TRUE(MenuManager::instance()->gamePlayPanel->activeSelf());
}

// Esc (or a phone's back key) opens the pause panel: over the play screen, taking every tap,
// with the game standing still under it until RESUME.
TEST_F(PlayScreenTest, UnderThePausePanelTheGameStandsStillUntilResumeIsTapped) {
    StartUp();
    PausePanel* pause = PausePanel::Existing();
    ASSERT_NE(pause, nullptr) << "the game scene's interface has its pause panel";
    ASSERT_FALSE(pause->panel->activeInHierarchy());
    LevelManager& levels = *LevelManager::instance();
    TornadoController& tornado = *TornadoController::instance();
    // Some play first, so that the figures noted next come from a running game and would move if
    // the pause let it go on.
    RunSeconds(2.0);
    const double gameTime = Engine().GetTime().time;
    const int voxels = levels.voxelsTaken;
    const float money = tornado.money;
    const int taps = PlayerController::instance()->tapCount;

    pause->Back();
    ASSERT_TRUE(pause->panel->activeInHierarchy());
    const glm::vec2 middle(static_cast<float>(engine::Screen::width()) * 0.5f,
                           static_cast<float>(engine::Screen::height()) * 0.3f);
    engine::Input::PressFinger(0, middle);
    RunFrames(1);
    engine::Input::ReleaseFinger(0);
    RunFrames(120);
    // Compared exactly, not within a tolerance: 120 frames under the pause may not add even one
    // step of game time.
    EXPECT_EQ(Engine().GetTime().time, gameTime) << "no game time passes";
    EXPECT_EQ(levels.voxelsTaken, voxels);
    EXPECT_EQ(tornado.money, money);
    EXPECT_EQ(PlayerController::instance()->tapCount, taps) << "taps land on the panel";
    EXPECT_FALSE(engine::Application::IsQuitRequested());

    // The button has to answer while the time scale is 0, so presses are handled by frames and not
    // by game time.
    engine::Input::PressFinger(0, CentreOf(*pause->resumeButton));
    RunFrames(1);
    engine::Input::ReleaseFinger(0);
    RunFrames(1);
    EXPECT_FALSE(pause->panel->activeInHierarchy());
    EXPECT_FALSE(pause->IsOpen());
    RunSeconds(1.0);
    // One second was run; 0.9 leaves room for the length of a frame.
    EXPECT_GT(Engine().GetTime().time, gameTime + 0.9) << "the game goes on";
}

TEST_F(PlayScreenTest, QuitOnThePausePanelOrASecondBackAsksTheAppToEnd) {
    StartUp();
    PausePanel* pause = PausePanel::Existing();
    ASSERT_NE(pause, nullptr);
    pause->Back();
    RunFrames(1);
    engine::Input::PressFinger(0, CentreOf(*pause->quitButton));
    RunFrames(1);
    engine::Input::ReleaseFinger(0);
    RunFrames(1);
    EXPECT_TRUE(engine::Application::IsQuitRequested()) << "a tap on QUIT";
    EXPECT_TRUE(pause->panel->activeInHierarchy()) << "up until the host ends the run";

    // The request is kept for the whole application. It is dropped here so that the next check can
    // only be met by the second Back, and again at the end so later tests do not find it.
    engine::Application::ForgetQuitRequest();
    pause->Back();
    EXPECT_TRUE(engine::Application::IsQuitRequested()) << "the back key a second time";
    engine::Application::ForgetQuitRequest();
}

TEST_F(PlayScreenTest, APausePanelGoneWithItsSceneGivesTheGameItsTimeBack) {
    StartUp();
    PausePanel::Existing()->Back();
    // The time scale is global and outlives the scene. If the open panel were destroyed without
    // putting it back to 1, the next scene would start frozen.
    ASSERT_EQ(engine::Time::timeScale(), 0.0f);
    GameManager::instance()->GameFinished();
    MenuManager& menu = *MenuManager::instance();
    menu.NextLevel();
    // NextLevel replaces the scene, and with it the open pause panel, while the frames run; nobody
    // has pressed RESUME.
    RunFrames(3);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace vc::game
