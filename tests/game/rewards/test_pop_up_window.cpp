/*
 * Checks how a PopUpWindowController opens, closes and hides its window, and how the wheel's
 * pop-up decides between a free spin and one paid for with an advert. The fixture wires a window,
 * its animator, a spin button, two labels and a wheel to one controller, and a TestAdProvider
 * stands in for the advert network, answering only when a test calls Finish. Opening takes two
 * steps, switching the window on and then calling OnWindowShown, which also refreshes the labels
 * and the button. Spins run from the button through the controller to the wheel, by way of
 * AdsManager once the free one is spent.
 */
#include "game/rewards/PopUpWindowController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/rewards/AdsManager.h"
#include "game/rewards/FortuneWheelController.h"
#include "game/rewards/PopUpWindowAnimations.h"
#include "game/rewards/TestAdProvider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/ScrollList.h"
#include "platform/uikit/Text.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class PopUpWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        granted = FortuneWheelController::OnSpinGranted.AddScoped(
            [this](RewardOptionsType reward) { grantedWheelRewards.push_back(reward); });
        ads = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
        window = &canvas.AddChild<uikit::Panel>("WheelPopUp");
        window->StretchToParent();
        window->blocksInput = true;
        auto& card = window->AddChild<uikit::Panel>("Card");
        card.SetSizeDelta({800.0f, 1000.0f});
        spinButton = &card.AddChild<uikit::Button>("Spin", "SPIN");
        freeLabel = &card.AddChild<uikit::Text>("Free", "FREE SPIN");
        adLabel = &card.AddChild<uikit::Text>("Advert", "SPIN");
        strip = &card.AddChild<uikit::Panel>("Strip");

        engine::GameObject* wheelObject = engine::GameObject::Create("Wheel");
        // The wheel sits on its own object rather than on the window, so hiding the pop-up does
        // not switch it off in the middle of a spin.
        wheel = wheelObject->AddComponent<FortuneWheelController>();
        wheel->rectTransform = strip;
        for (int i = 0; i < 6; ++i) {
            wheel->fortuneWheelElements.push_back(
                {static_cast<RewardOptionsType>(i), &strip->AddChild<uikit::Text>("Entry", "entry")});
        }

        // The controller too lives outside the window it hides, so its one-second wait can go on
        // while the window comes and goes.
        popUp = engine::GameObject::Create("WheelPopUp")->AddComponent<PopUpWindowController>();
        popUp->window = window;
        // The card is found by name inside the window: the window fades while the card scales, as
        // the opening test reads back.
        popUp->animator = MakePopUpWindowAnimator(*window, "Card");
        popUp->isFortuneWheel = true;
        popUp->fortuneWheelSpinButton = spinButton;
        popUp->freeSpinHolder = freeLabel;
        popUp->adSpinHolder = adLabel;
        popUp->fortuneWheelController = wheel;
        RunFrames(1);
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    // Rounded rather than cut, so a product that lands just under a whole number does not lose a
    // frame; 0.4 s is 24 frames.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * 60.0))); }
    // The order matters: the window is switched on first, then the controller is told, and it
    // starts from a window that is already active.
    void Open() {
        window->SetActive(true);
        popUp->OnWindowShown();
    }

    test::LogCapture log;
    std::vector<RewardOptionsType> grantedWheelRewards;
    engine::ScopedSubscription granted;
    engine::Engine engine;
    test::TestAdProvider adverts;
    uikit::Canvas canvas;
    AdsManager* ads = nullptr;
    uikit::Panel* window = nullptr;
    uikit::Button* spinButton = nullptr;
    uikit::Text* freeLabel = nullptr;
    uikit::Text* adLabel = nullptr;
    uikit::Panel* strip = nullptr;
    FortuneWheelController* wheel = nullptr;
    PopUpWindowController* popUp = nullptr;
};

TEST_F(PopUpWindowTest, OpeningPlaysTheOpeningAnimationThatEndsAtRest) {
    Open();
    EXPECT_EQ(popUp->animator->currentStateHash(), uikit::Animator::StringToHash("PopUpINAnim"));
    // Read before any frame has run, so OnWindowShown itself must put the window into the first
    // pose; otherwise it would flash up at full opacity.
    EXPECT_FLOAT_EQ(window->opacity(), 0.0f) << "fades in from nothing";
    EXPECT_LT(window->Find("Card")->visualScale(), 1.0f);
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(window->opacity(), 1.0f);
    EXPECT_FLOAT_EQ(window->Find("Card")->visualScale(), 1.0f);
}

TEST_F(PopUpWindowTest, ClosingPlaysOutAndHidesTheWindowOneSecondLaterAndASecondCloseIsIgnored) {
    Open();
    RunSeconds(0.5);
    popUp->DeactivatePopUp();
    EXPECT_TRUE(popUp->isDeactivating);
    // The trigger is only set here. The animator takes it on a later frame, which the check after
    // the next half second confirms.
    EXPECT_TRUE(popUp->animator->IsTriggerSet(uikit::Animator::StringToHash("Out")));
    RunSeconds(0.5);
    EXPECT_FALSE(popUp->animator->IsTriggerSet(uikit::Animator::StringToHash("Out"))) << "the trigger was taken";
    EXPECT_FLOAT_EQ(window->opacity(), 0.0f) << "faded out";
    // The window is still active and still has blocksInput set at this moment, so it is the zero
    // opacity that lets the press through.
    EXPECT_EQ(canvas.HitTest({540.0f, 960.0f}), nullptr) << "a faded window takes no press";
    // Half a second into the close. Were the wait to start over here, the window would stay until
    // 1.5 s.
    popUp->DeactivatePopUp();
    RunSeconds(0.4);
    EXPECT_TRUE(window->activeSelf());
    // The checks fall at 0.9 s and 1.05 s after the first close, on either side of the one-second
    // wait.
    RunSeconds(0.15);
    EXPECT_FALSE(window->activeSelf()) << "one second after the first close, not the second";
}

TEST_F(PopUpWindowTest, OpeningAgainWhileClosingKeepsTheWindow) {
    Open();
    RunSeconds(0.5);
    popUp->DeactivatePopUp();
    RunSeconds(0.5);
    // Reopened halfway through the wait. The hide that was due half a second from now must be
    // dropped, which the 1.5 s below give it ample time to disprove.
    Open();
    RunSeconds(1.5);
    EXPECT_TRUE(window->activeSelf());
    EXPECT_FLOAT_EQ(window->opacity(), 1.0f);
    EXPECT_FALSE(popUp->isDeactivating);
}

TEST_F(PopUpWindowTest, WithoutAnAnimationPlayerTheWindowHidesAtOnce) {
    popUp->animator.reset();
    Open();
    // No frame runs between this call and the check: with nothing to play, the one-second wait is
    // skipped as well.
    popUp->DeactivatePopUp();
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(PopUpWindowTest, AWindowNeverShownHidesAtOnce) {
    // The animator is present here, but OnWindowShown has not run, so there is no opened state to
    // leave.
    popUp->DeactivatePopUp();
    EXPECT_FALSE(window->activeSelf()) << "nothing to animate out of";
}

TEST_F(PopUpWindowTest, TheFirstSpinIsFreeAndTheNextNeedsAWatchedAdvert) {
    Open();
    EXPECT_TRUE(freeLabel->activeSelf());
    EXPECT_FALSE(adLabel->activeSelf());
    EXPECT_TRUE(spinButton->interactable());
    popUp->FortuneWheelSpin();
    EXPECT_TRUE(adverts.requests.empty()) << "the free spin needs no advert";
    EXPECT_TRUE(wheel->isSpinning);
    EXPECT_FALSE(spinButton->interactable());
    // Longer than the 5.5 s of a default spin, so the grant has arrived and the wheel is free
    // again.
    RunSeconds(7.0);
    ASSERT_EQ(grantedWheelRewards.size(), 1u);

    // Opening spends nothing by itself: the labels change because the free spin was used, and
    // OnWindowShown makes the button pressable again.
    Open();
    EXPECT_FALSE(freeLabel->activeSelf());
    EXPECT_TRUE(adLabel->activeSelf());
    EXPECT_TRUE(spinButton->interactable()) << "pressable again at each opening";
    popUp->FortuneWheelSpin();
    ASSERT_EQ(adverts.requests.size(), 1u);
    EXPECT_EQ(adverts.requests[0].placement, "fortuneWheel");
    EXPECT_EQ(adverts.requests[0].argInt, 0);
    // Calls the handler directly, past the disabled button, so the controller's own guard is what
    // is tested.
    popUp->FortuneWheelSpin();
    EXPECT_EQ(adverts.requests.size(), 1u) << "a second press while waiting asks for nothing";
    RunSeconds(1.0);
    EXPECT_FALSE(wheel->isSpinning) << "no spin before the advert is watched";
    // The provider's answer reaches the wheel within this call; the spin is running before the
    // next frame.
    adverts.Finish("success");
    EXPECT_TRUE(wheel->isSpinning);
    RunSeconds(7.0);
    EXPECT_EQ(grantedWheelRewards.size(), 2u);
}

TEST_F(PopUpWindowTest, AnAdvertClosedEarlyEndsWithoutASpinAndTheButtonWaitsForTheNextOpening) {
    // Skips the free spin, so the first press already asks for an advert.
    popUp->isFreeSpin = false;
    Open();
    std::vector<bool> ended;
    // Declared after the vector it writes to, so it unsubscribes before that vector is destroyed.
    const engine::ScopedSubscription heard = ads->fortuneWheelAdEnded.AddScoped([&](bool w) { ended.push_back(w); });
    popUp->FortuneWheelSpin();
    ASSERT_EQ(adverts.requests.size(), 1u);
    adverts.Finish("fail");
    EXPECT_EQ(ended, (std::vector<bool>{false}));
    EXPECT_FALSE(wheel->isSpinning);
    EXPECT_FALSE(spinButton->interactable());
    popUp->FortuneWheelSpin();
    EXPECT_EQ(adverts.requests.size(), 1u) << "ignored until the pop-up opens again";
    popUp->DeactivatePopUp();
    // A little over the one-second close, so the window is really hidden before it opens again.
    RunSeconds(1.1);
    Open();
    EXPECT_TRUE(spinButton->interactable());
}

TEST_F(PopUpWindowTest, AHiddenWheelPopUpNoLongerListensToTheAdverts) {
    popUp->isFreeSpin = false;
    Open();
    popUp->FortuneWheelSpin();
    popUp->DeactivatePopUp();
    RunSeconds(1.1);
    ASSERT_FALSE(window->activeSelf());
    // The advert ends as watched, yet the request came from a pop-up that is now hidden, so the
    // answer must not start a spin.
    adverts.Finish("success");
    EXPECT_FALSE(wheel->isSpinning);
}

TEST_F(PopUpWindowTest, ReopenedWhileTheWheelStillTurnsTheButtonWaitsForTheNextOpening) {
    Open();
    popUp->FortuneWheelSpin();
    // Closing does not stop the wheel. Only 1.1 s of its 5.5 s have passed at the reopening, and a
    // spin asked for then would be ignored as a second one.
    popUp->DeactivatePopUp();
    RunSeconds(1.1);
    Open();
    EXPECT_TRUE(wheel->isSpinning);
    EXPECT_FALSE(spinButton->interactable()) << "an advert watched now would spin nothing";
}

// The achievements pop-up opens with its top entry at the top of the list.
TEST_F(PopUpWindowTest, TheAchievementsPopUpScrollsToItsFirstEntry) {
    auto& list = window->AddChild<uikit::ScrollList>("List");
    list.SetSizeDelta({800.0f, 600.0f});
    // 2000 of content in a view of 600 leaves 1400 to scroll, so both the 900 set below and the
    // expected 60 are within reach.
    list.SetContentHeight(2000.0f);
    // Made in another order than they stand: the one made second is on top.
    for (const float top : {-400.0f, -60.0f, -740.0f}) {
        auto& entry = list.content().AddChild<uikit::Panel>("Entry");
        // Anchor and pivot both at the top edge, so the anchored y is the entry's top measured
        // from the content's top, negative going down.
        entry.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        entry.SetPivot({0.5f, 1.0f});
        entry.SetAnchoredPosition({0.0f, top});
        entry.SetSizeDelta({700.0f, 300.0f});
    }
    // Starts well away from the answer, so an offset left untouched fails the test.
    list.SetScrollOffset(900.0f);
    PopUpWindowController* achievements =
        engine::GameObject::Create("AchievementsPopUp")->AddComponent<PopUpWindowController>();
    achievements->window = window;
    achievements->isAchievement = true;
    achievements->achievementsScrollList = &list;
    achievements->contentPanel = &list.content();
    achievements->OnWindowShown();
    // The highest top is -60, which needs an offset of 60; going by creation order would give 400.
    EXPECT_FLOAT_EQ(list.scrollOffset(), 60.0f);
    EXPECT_FLOAT_EQ(list.content().GetChild(1)->screenRect().yMax(), list.screenRect().yMax());
}

}  // namespace
}  // namespace vc::game
