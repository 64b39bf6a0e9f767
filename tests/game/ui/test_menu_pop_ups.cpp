/*
 * Opens and closes menu pop-ups against a hand-stepped engine and checks which windows are up
 * after a given number of frames. Requests reach the menu by direct calls or through static
 * notifications raised by the reward classes, and a panel value of 0 asks for everything to close.
 * A window with a controller stays up for about a second while its closing animation plays, while
 * one without goes at once. The tests therefore have to run frames between asking for a close and
 * expecting the animated window to be hidden.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/rewards/AdsManager.h"
#include "game/rewards/FortuneWheelController.h"
#include "game/rewards/PopUpWindowAnimations.h"
#include "game/rewards/PopUpWindowController.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/Text.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

// RunSeconds multiplies by 60 to count frames, so the two must change together.
constexpr double kFrame = 1.0 / 60.0;

// A menu with two side panels: the wheel's pop-up with its window controller, and the missions'
// without one.
class MenuPopUpsTest : public ::testing::Test {
protected:
    // The order matters: "Card" must exist before the animator is built with that name, and the
    // windows before the menu's models point at them. The closing RunFrames(1) puts one engine
    // frame behind the components before a test body starts.
    void SetUp() override {
        granted = FortuneWheelController::OnSpinGranted.AddScoped(
            [this](RewardOptionsType reward) { grantedWheelRewards.push_back(reward); });
        engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
        wheelWindow = &canvas.AddChild<uikit::Panel>("WheelPopUp");
        wheelWindow->AddChild<uikit::Panel>("Card");
        wheelWindow->SetActive(false);
        missionsWindow = &canvas.AddChild<uikit::Panel>("MissionsPopUp");
        missionsWindow->SetActive(false);
        strip = &wheelWindow->AddChild<uikit::Panel>("Strip");

        wheel = engine::GameObject::Create("Wheel")->AddComponent<FortuneWheelController>();
        wheel->rectTransform = strip;
        // All four entries carry the same reward, so the spin test can expect EarningBoost
        // wherever the wheel stops.
        for (int i = 0; i < 4; ++i) {
            wheel->fortuneWheelElements.push_back(
                {RewardOptionsType::EarningBoost, &strip->AddChild<uikit::Text>("Entry", "x2")});
        }
        spinButton = &wheelWindow->AddChild<uikit::Button>("Spin", "SPIN");
        popUp = engine::GameObject::Create("WheelPopUp")->AddComponent<PopUpWindowController>();
        popUp->window = wheelWindow;
        popUp->animator = MakePopUpWindowAnimator(*wheelWindow, "Card");
        popUp->isFortuneWheel = true;
        popUp->fortuneWheelController = wheel;
        popUp->fortuneWheelSpinButton = spinButton;

        menu = engine::GameObject::Create("Menu")->AddComponent<MenuManager>();
        menu->popUpWindowModels = {{wheelWindow, GamePlayPanelsType::RewardWheel, popUp},
                                   {missionsWindow, GamePlayPanelsType::Missions, nullptr}};
        RunFrames(1);
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    // Rounded, not cut, so that a product landing just under a whole number loses no frame: 0.15 s
    // gives 9 frames and 6.6 s gives 396.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60.0))); }
    static int Index(GamePlayPanelsType type) { return static_cast<int>(type); }

    test::LogCapture log;
    std::vector<RewardOptionsType> grantedWheelRewards;
    // Declared after the vector its callback fills, so on destruction the subscription ends before
    // the vector goes.
    engine::ScopedSubscription granted;
    engine::Engine engine;
    uikit::Canvas canvas;
    uikit::Panel* wheelWindow = nullptr;
    uikit::Panel* missionsWindow = nullptr;
    uikit::Panel* strip = nullptr;
    uikit::Button* spinButton = nullptr;
    FortuneWheelController* wheel = nullptr;
    PopUpWindowController* popUp = nullptr;
    MenuManager* menu = nullptr;
};

TEST_F(MenuPopUpsTest, APanelWithAControllerOpensAnimatedAndClosesASecondAfterTheOthers) {
    menu->ToggleGamePlayPanels(Index(GamePlayPanelsType::RewardWheel));
    menu->ToggleGamePlayPanels(Index(GamePlayPanelsType::Missions));
    EXPECT_TRUE(wheelWindow->activeSelf());
    EXPECT_TRUE(missionsWindow->activeSelf());
    EXPECT_EQ(popUp->animator->currentStateHash(), uikit::Animator::StringToHash("PopUpINAnim"));
    EXPECT_EQ(menu->currentGameplayPanelType, GamePlayPanelsType::Missions) << "the one opened last";
    RunSeconds(0.5);

    menu->ToggleGamePlayPanels(0);
    EXPECT_FALSE(menu->HasMenuActive());
    EXPECT_FALSE(missionsWindow->activeSelf()) << "no controller: hidden at once";
    EXPECT_TRUE(wheelWindow->activeSelf()) << "the closing animation plays first";
    EXPECT_TRUE(popUp->isDeactivating);
    // Asking again in the same frame must not disturb the close under way. The window is still up
    // after 54 frames and gone by 63, which brackets the hide at about one second.
    menu->ToggleGamePlayPanels(0);
    RunSeconds(0.9);
    EXPECT_TRUE(wheelWindow->activeSelf());
    RunSeconds(0.15);
    EXPECT_FALSE(wheelWindow->activeSelf());
}

TEST_F(MenuPopUpsTest, OpeningAnOpenPanelAgainDoesNotReplayItsOpeningButReopensOneThatIsClosing) {
    menu->ToggleGamePlayPanels(Index(GamePlayPanelsType::RewardWheel));
    RunSeconds(0.5);
    menu->ToggleGamePlayPanels(Index(GamePlayPanelsType::RewardWheel));
    // Half a second has run since the first request, so a replayed opening would have put this
    // time back near zero.
    EXPECT_GT(popUp->animator->stateTime(), 0.4f) << "still the first opening";
    menu->ToggleGamePlayPanels(0);
    RunSeconds(0.5);
    menu->ToggleGamePlayPanels(Index(GamePlayPanelsType::RewardWheel));
    EXPECT_FALSE(popUp->isDeactivating);
    // The close was half done at the reopening, so its hide was due about 0.5 s later. Running a
    // full second passes that moment and shows that the hide was dropped.
    RunSeconds(1.0);
    EXPECT_TRUE(wheelWindow->activeSelf()) << "the pending hide went with the reopening";
    EXPECT_FLOAT_EQ(wheelWindow->opacity(), 1.0f);
}

// The advert flows and the wheel ask the menu, which they cannot see, to open and close panels.
TEST_F(MenuPopUpsTest, TheRewardLayersAskingOpensAndClosesThePanels) {
    engine::Notification<int>* const senders[] = {&AdsManager::OnGamePlayPanelsAsked,
                                                  &RewardOptionsManager::OnGamePlayPanelsAsked,
                                                  &FortuneWheelController::OnGamePlayPanelsAsked};
    for (engine::Notification<int>* sender : senders) {
        sender->Raise(Index(GamePlayPanelsType::RewardWheel));
        EXPECT_TRUE(wheelWindow->activeSelf());
        EXPECT_EQ(menu->currentGameplayPanelType, GamePlayPanelsType::RewardWheel);
        sender->Raise(0);
        EXPECT_EQ(menu->currentGameplayPanelType, GamePlayPanelsType::nothing);
        // Outlasts the closing animation, so the next sender starts from a hidden window and its
        // own request has to be what shows it.
        RunSeconds(1.1);
        EXPECT_FALSE(wheelWindow->activeSelf());
    }
}

TEST_F(MenuPopUpsTest, AskedForAPopUpTheLayoutLacksTheMenuKeepsThePlayersTaps) {
    // AirRush has no entry in the fixture's popUpWindowModels, so the menu finds no window for it.
    RewardOptionsManager::OnGamePlayPanelsAsked.Raise(Index(GamePlayPanelsType::AirRush));
    EXPECT_FALSE(menu->HasMenuActive()) << "nothing shown, so nothing holds the taps";
    EXPECT_FALSE(wheelWindow->activeSelf());
}

TEST_F(MenuPopUpsTest, AFreeSpinFromTheMenusPopUpGrantsAndClosesEveryPopUp) {
    menu->ToggleGamePlayPanels(Index(GamePlayPanelsType::RewardWheel));
    ASSERT_TRUE(spinButton->interactable());
    popUp->FortuneWheelSpin();
    // Long enough for the spin to finish and grant. Comparing the whole vector also catches a
    // reward granted twice.
    RunSeconds(6.6);
    EXPECT_EQ(grantedWheelRewards, (std::vector<RewardOptionsType>{RewardOptionsType::EarningBoost}));
    EXPECT_FALSE(menu->HasMenuActive()) << "the wheel asked for every pop-up to close";
    RunSeconds(1.1);
    EXPECT_FALSE(wheelWindow->activeSelf());
}

}  // namespace
}  // namespace vc::game
