/*
 * Tests how autoplay deals with offers, at two scales. The OfferTakerScene tests put an
 * AutoplayOfferTaker before a handful of hand-made controls and step it frame by frame, checking
 * what it presses and which pop-up it leaves open. The last test plays the real game through
 * GameRunner under three policies and compares the advert and boost figures in their reports.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AutoplayOfferTaker.h"
#include "app/GameRunner.h"
#include "app/RunOptions.h"
#include "game/rewards/FortuneWheelController.h"
#include "game/rewards/PopUpWindowController.h"
#include "game/rewards/RewardOptionButtonController.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/uikit/Button.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::app {
namespace {

// A play screen reduced to what the offer taker looks at: the menu's open pop-up, the reward
// options with one button, and the wheel's pop-up with its spin button.
class OfferTakerScene : public test::GameFixture {
protected:
    // The base fixture is set up first, because the objects made here and the frame run at the end
    // depend on it.
    void SetUp() override {
        GameFixture::SetUp();
        menu = engine::GameObject::Create("Menu")->AddComponent<game::MenuManager>();
        options = engine::GameObject::Create("RewardOptions")->AddComponent<game::RewardOptionsManager>();
        // No offers of its own: the test makes them.
        options->useRewardOptions = false;
        optionButtonController =
            engine::GameObject::Create("AutoClickOption")->AddComponent<game::RewardOptionButtonController>();
        // The controller points at the fixture's own button, so a test can hide or disable it
        // directly.
        optionButtonController->button = &optionButton;
        // A press is only counted. It grants nothing and closes nothing, so a test that needs the
        // aftermath of a press has to set it up itself.
        optionButton.onClick = [this] { ++optionPresses; };
        options->rewardOptionButtonModels.push_back({game::RewardOptionsType::AutoClick,
                                                     static_cast<int>(game::GamePlayPanelsType::AutoClick),
                                                     optionButtonController, false});
        // One frame passes before the test body, so the new components have been through a frame
        // when the taker first looks at them.
        RunFrames(1);
    }

    // Runs frames with the taker looking before each, as the player does.
    void Play(AutoplayOfferTaker& taker, double seconds) {
        // Sixty frames count as a second, so 0.5 means 30 looks. The taker's waiting carries over
        // from one call to the next: after 0.5 and then 1.5 it has had two seconds.
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            taker.BeforeFrame(Engine());
            RunFrames(1);
        }
    }

    game::MenuManager* menu = nullptr;
    game::RewardOptionsManager* options = nullptr;
    game::RewardOptionButtonController* optionButtonController = nullptr;
    uikit::Button optionButton{"AutoClickOption"};
    int optionPresses = 0;
};

TEST_F(OfferTakerScene, AnOfferPopUpIsReadAMomentAndItsOfferTakenOnce) {
    // The second argument says whether offers are taken; the tests of a player who declines pass
    // false.
    AutoplayOfferTaker taker(7, true);
    menu->currentGameplayPanelType = game::GamePlayPanelsType::AutoClick;
    Play(taker, 0.5);
    EXPECT_EQ(optionPresses, 0) << "a person reads the pop-up before pressing";
    Play(taker, 1.5);
    EXPECT_EQ(optionPresses, 1);
    // Taken: the button counts down and cannot be pressed; nothing more is pressed.
    optionButton.SetInteractable(false);
    Play(taker, 3.0);
    EXPECT_EQ(optionPresses, 1);
    // The taker's own count must agree with what the button saw.
    EXPECT_EQ(taker.presses(), 1);
}

TEST_F(OfferTakerScene, AnOfferLeftStandingWithoutItsPopUpIsTakenFromItsButton) {
    AutoplayOfferTaker taker(7, true);
    // With no pop-up open, the only way to the offer is the button on the play screen.
    menu->currentGameplayPanelType = game::GamePlayPanelsType::nothing;
    Play(taker, 2.0);
    EXPECT_EQ(optionPresses, 1);
}

TEST_F(OfferTakerScene, APopUpWithNothingToPressIsClosedAfterAMoment) {
    AutoplayOfferTaker taker(7, true);
    menu->currentGameplayPanelType = game::GamePlayPanelsType::AutoClick;
    // The pop-up stays open while its only control is hidden, which leaves the taker nothing to
    // press.
    optionButton.SetActive(false);
    Play(taker, 0.5);
    EXPECT_EQ(menu->currentGameplayPanelType, game::GamePlayPanelsType::AutoClick) << "read first";
    Play(taker, 1.5);
    EXPECT_EQ(optionPresses, 0) << "a hidden control cannot be pressed";
    // Closing matters even without an offer to take, as an open pop-up would keep later taps from
    // the city.
    EXPECT_EQ(menu->currentGameplayPanelType, game::GamePlayPanelsType::nothing);
}

// The human declines: it reads the offer, closes its pop-up (taps do not reach the city while
// one is open) and presses nothing of it, nor an offer standing on the play screen.
TEST_F(OfferTakerScene, OneWhoDeclinesClosesTheOfferPopUpAndPressesNothing) {
    AutoplayOfferTaker human(7, false);
    menu->currentGameplayPanelType = game::GamePlayPanelsType::AutoClick;
    Play(human, 0.5);
    EXPECT_EQ(menu->currentGameplayPanelType, game::GamePlayPanelsType::AutoClick);
    Play(human, 1.5);
    EXPECT_EQ(menu->currentGameplayPanelType, game::GamePlayPanelsType::nothing);
    // The pop-up is gone now, but the option button is still there and can be pressed; three more
    // seconds show that it is left alone.
    Play(human, 3.0);
    EXPECT_EQ(optionPresses, 0);
    EXPECT_EQ(human.presses(), 0);
    // The missions' pop-up is the player's own business.
    menu->currentGameplayPanelType = game::GamePlayPanelsType::Missions;
    Play(human, 3.0);
    EXPECT_EQ(menu->currentGameplayPanelType, game::GamePlayPanelsType::Missions);
}

// The pop-up and its wheel are real components, wired by hand as a scene would do it. Two seconds
// are enough for the taker to read the pop-up and spin, and two more show that it does not press
// again.
TEST_F(OfferTakerScene, TheWheelPopUpWithAFreeSpinIsSpunOnceAndOnlyThen) {
    engine::GameObject* wheelObject = engine::GameObject::Create("Wheel");
    auto* wheel = wheelObject->AddComponent<game::FortuneWheelController>();
    for (const auto type : {game::RewardOptionsType::AutoClick, game::RewardOptionsType::EarningBoost,
                            game::RewardOptionsType::SpeedBoost, game::RewardOptionsType::ScaleBoost,
                            game::RewardOptionsType::MovingObjectRush, game::RewardOptionsType::AutoClick}) {
        wheel->fortuneWheelElements.push_back({type, nullptr});
    }
    auto* window = engine::GameObject::Create("WheelPopUp")->AddComponent<game::PopUpWindowController>();
    uikit::Button spin("Spin");
    window->isFortuneWheel = true;
    window->fortuneWheelSpinButton = &spin;
    window->fortuneWheelController = wheel;
    int spins = 0;
    // The click is counted and then passed on to the window, so the free spin is really used up
    // and the wheel really turns.
    spin.onClick = [&] {
        ++spins;
        window->FortuneWheelSpin();
    };
    menu->currentGameplayPanelType = game::GamePlayPanelsType::RewardWheel;
    AutoplayOfferTaker taker(11, true);
    Play(taker, 2.0);
    EXPECT_EQ(spins, 1);
    EXPECT_FALSE(window->isFreeSpin) << "the free spin was the one taken";
    EXPECT_TRUE(wheel->isSpinning);
    // While it spins the wheel is left alone; the option button under the pop-up too.
    Play(taker, 2.0);
    EXPECT_EQ(spins, 1);
    // The option button could have been pressed all along, so no press shows that an open pop-up
    // comes before the buttons beneath it.
    EXPECT_EQ(optionPresses, 0);
}

// A status of -1 and a null report remain when the run could not be started, and both fail the
// checks made on them.
struct RunResult {
    int status = -1;
    std::string text;
    nlohmann::json report;
};

// Plays one level with a fixed seed for at most the given seconds. The seed decides when the first
// offer comes and what it is, so changing it can make the time given by the test too short.
RunResult PlayFor(AutoplayPolicy policy, double seconds, const test::TempFolder& folder) {
    RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.policy = policy;
    options.seed = 7;
    options.levels = 1;
    options.seconds = seconds;
    options.dataDir = folder.path().string();
    // The report is named after its policy.
    options.reportPath = (folder.path() / (std::string(PolicyName(policy)) + ".json")).string();
    RunResult result;
    std::FILE* out = std::tmpfile();
    if (out == nullptr) return result;
    result.status = GameRunner(options, "", out).Run();
    // Back to the start, to read what the runner wrote to the same stream.
    std::rewind(out);
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) result.text.append(buffer, got);
    std::fclose(out);
    std::ifstream file(*options.reportPath);
    // Broken JSON gives a discarded value, not an exception, and then fails the is_object check.
    if (file) result.report = nlohmann::json::parse(file, nullptr, false);
    return result;
}

// Past the first offer (the wheel, for this seed): the idle player and the tapper leave it standing, the offers player
// takes it; the report says what each was shown and granted.
TEST(AutoplayOffers, OnlyTheOffersPolicyTakesOffersAndTheReportSaysWhatWasShownAndGranted) {
    test::LogCapture log;
    for (const AutoplayPolicy policy : {AutoplayPolicy::Idle, AutoplayPolicy::Tapper, AutoplayPolicy::Offers}) {
        SCOPED_TRACE(PolicyName(policy));
        // Each policy starts in an empty folder, so none goes on from the progress of the one
        // before.
        test::TempFolder folder;
        const RunResult run = PlayFor(policy, 110.0, folder);
        ASSERT_EQ(run.status, 0) << run.text;
        ASSERT_TRUE(run.report.is_object()) << run.text;
        const nlohmann::json& level = run.report["levels"][0];
        const nlohmann::json& adverts = level["advertsWatched"];
        const nlohmann::json& boosts = level["boostsUsed"];
        ASSERT_TRUE(adverts.is_object()) << level.dump();
        ASSERT_TRUE(boosts.is_object()) << level.dump();
        // The sums must hold for every policy: interstitial and rewarded adverts make up the
        // total, and the rewarded ones split into those for upgrades, options and the wheel.
        EXPECT_EQ(adverts["total"], adverts["interstitial"].get<int>() + adverts["rewarded"].get<int>());
        EXPECT_EQ(adverts["rewarded"], adverts["rewardedUpgrade"].get<int>() + adverts["rewardedOption"].get<int>() +
                                           adverts["rewardedWheel"].get<int>());
        EXPECT_TRUE(level["wheelSpins"].is_number_integer());
        EXPECT_TRUE(level["rewardsGranted"].is_array());
        // Each boost counted has one entry in the list of rewards granted.
        EXPECT_EQ(boosts["total"].get<std::size_t>(), level["rewardsGranted"].size());
        if (policy == AutoplayPolicy::Offers) {
            EXPECT_GT(adverts["rewarded"].get<int>(), 0) << "the offers player watched rewarded adverts";
            EXPECT_GT(boosts["total"].get<int>(), 0) << "and was granted what they offered";
            EXPECT_GT(level["advertSeconds"].get<double>(), 0.0);
            EXPECT_GT(level["wheelSpins"].get<int>(), 0) << "the wheel it was offered it spun";
        } else {
            // Interstitials are left out of this check, since they come without the player asking.
            EXPECT_EQ(adverts["rewarded"], 0) << "only the offers player asks for rewarded adverts";
            EXPECT_EQ(boosts["total"], 0);
            EXPECT_EQ(level["wheelSpins"], 0);
        }
    }
}

}  // namespace
}  // namespace vc::app
