/*
 * Exercises the manager that offers rewards on buttons over time, withdraws them, counts down the
 * ones taken and cleans up for a new level. Time is advanced through RunSeconds: every 30 s of
 * play brings an attempt to offer, up to three standing at once, and a cool-down withdraws one.
 * Taking an option goes through RewardOptionActivated, which starts the button's countdown, and
 * ends through ActiveRewardFinished. Three pieces of state must agree throughout: the option's
 * isRewardActive, the button's own flag and the rewardsActive count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/TimeController.h"
#include "game/levels/LevelTransitionController.h"
#include "game/missions/AchievementController.h"
#include "game/missions/AchievementManager.h"
#include "game/rewards/RewardsFixture.h"

namespace vc::game::test {
namespace {

using Type = RewardOptionsType;

TEST_F(RewardsTest, AtMostThreeOffersStandAndTheFourthWaitsForTheCoolDown) {
    // Off the offer attempts' beat, so the withdrawal and the next offer fall apart.
    options->rewardCoolDownInterval = 200.0f;
    // The half seconds keep each check clear of the 30 s beat: the first look is at 29.5 s, the
    // next at 30.5 s.
    RunSeconds(29.5);
    EXPECT_EQ(ShownButtons(), 0);
    RunSeconds(1.0);
    ASSERT_EQ(ShownButtons(), 1);
    EXPECT_EQ(options->rewardsActive, 1);
    RunSeconds(60.0);
    EXPECT_EQ(ShownButtons(), 3) << "at 60 and 90 s";
    RunSeconds(60.0);
    EXPECT_EQ(ShownButtons(), 3) << "the attempts at 120 and 150 s find three standing";
    EXPECT_EQ(options->rewardsActive, 3);
    // The cool-down counts from the first offer: 200 s later one is withdrawn.
    RunSeconds(79.0);
    EXPECT_EQ(ShownButtons(), 3);
    // The first offer came at 30 s, so the withdrawal is due at 230 s; the looks fall at 229.5 s
    // and 230.5 s.
    RunSeconds(1.0);
    EXPECT_EQ(ShownButtons(), 2);
    EXPECT_EQ(options->rewardsActive, 2);
    RunSeconds(10.0);
    EXPECT_EQ(ShownButtons(), 3) << "the attempt at 240 s offers again";
}

TEST_F(RewardsTest, AnOfferOpensItsPopUpAndAPressableButton) {
    RunSeconds(30.5);
    // One offer makes two requests, a close of everything and then the opening of its own panel,
    // in that order.
    ASSERT_EQ(panelsAsked.size(), 2u);
    EXPECT_EQ(panelsAsked[0], 0) << "every open pop-up is closed first";
    const RewardOptionButtonModel* offered = nullptr;
    for (const RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
        // Only one offer stands at 30.5 s, so the last match is also the only one.
        if (model.rewardOptionButtonController->IsShown()) offered = &model;
    }
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(panelsAsked[1], offered->panelType);
    const RewardOptionButtonController& button = *offered->rewardOptionButtonController;
    EXPECT_TRUE(button.buttonObject->activeSelf());
    EXPECT_TRUE(button.button->interactable());
    EXPECT_TRUE(button.iconHolder->activeSelf());
    EXPECT_FALSE(button.timerHolder->activeSelf());
}

TEST_F(RewardsTest, TimeOutsidePlayAdvancesNeitherTimer) {
    RunSeconds(30.5);
    ASSERT_EQ(ShownButtons(), 1);
    for (GameState held : {GameState::ShowingAD, GameState::NotStarted, GameState::GameOver}) {
        // 400 s in each state is far longer than the offer interval, so a timer that kept running
        // would have added offers by now.
        game->gameState = held;
        RunSeconds(400.0);
    }
    EXPECT_EQ(ShownButtons(), 1) << "no offer and no withdrawal while the game is not in play";
    game->gameState = GameState::Started;
    // The half second counted before the hold is kept: 30.5 + 29 = 59.5 s of play, and one second
    // more passes the attempt at 60 s.
    RunSeconds(29.0);
    EXPECT_EQ(ShownButtons(), 1);
    RunSeconds(1.0);
    EXPECT_EQ(ShownButtons(), 2);
}

TEST_F(RewardsTest, TheSameSeedOffersTheSameOptionsInTheSameOrder) {
    const auto offerOrder = [this] {
        std::vector<Type> order;
        for (int i = 0; i < 3; ++i) {
            // Slightly over one interval, so three rounds end at 30.2, 60.4 and 90.6 s, each just
            // after one attempt.
            RunSeconds(30.2);
            for (const RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
                // Buttons from earlier rounds are still shown, so only the one not yet listed is
                // new, and the list keeps the order of the offers rather than of the models.
                const bool known = std::find(order.begin(), order.end(), model.rewardOptions) != order.end();
                if (model.rewardOptionButtonController->IsShown() && !known) order.push_back(model.rewardOptions);
            }
        }
        return order;
    };
    const std::vector<Type> first = offerOrder();
    ASSERT_EQ(first.size(), 3u) << "no option is offered twice while it stands";
    options->drawSeed = 3;
    // Start is called by hand to begin again from the seed. The three offers still standing must
    // go too, or the first round would find them all at once, in model order.
    options->Start();
    EXPECT_EQ(offerOrder(), first);
}

TEST_F(RewardsTest, WithEveryOptionStandingNoneIsDrawn) {
    for (RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
        model.rewardOptionButtonController->SetShown(true);
    }
    EXPECT_EQ(options->GetRandomReward(), nullptr);
    // With a single candidate left the draw is certain, whatever the seed. To be one, an option
    // must be both hidden and inactive.
    Button(Type::AutoClick).SetShown(false);
    EXPECT_EQ(options->GetRandomReward(), &Option(Type::AutoClick));
    Option(Type::AutoClick).isRewardActive = true;
    EXPECT_EQ(options->GetRandomReward(), nullptr) << "an active option is no candidate either";
}

TEST_F(RewardsTest, ATakenOptionCountsDownOnItsButtonAndFinishes) {
    Button(Type::MovingObjectRush).SetShown(true);
    // SetShown on the button bypasses the manager's count, so the count is set by hand to match.
    options->rewardsActive = 1;
    options->RewardOptionActivated(Type::MovingObjectRush, 12.3f, Type::FortuneWheel);
    const RewardOptionButtonController& button = Button(Type::MovingObjectRush);
    EXPECT_TRUE(Option(Type::MovingObjectRush).isRewardActive);
    EXPECT_TRUE(button.isRewardActive);
    EXPECT_FALSE(button.button->interactable());
    EXPECT_TRUE(button.timerHolder->activeSelf());
    EXPECT_FALSE(button.iconHolder->activeSelf());
    std::vector<std::string> texts;
    // Ends only when the countdown clears the button's flag. The button is held by reference, so
    // each pass reads its current state.
    while (button.isRewardActive) {
        const std::string& text = button.timerTMP->text;
        // Keeps a text only when it changes. 12.3 s starts at 12, and after about 0.8 s the rest
        // falls below 11.5 and reads 11; the last half second reads 00.
        if (texts.empty() || texts.back() != text) texts.push_back(text);
        RunFrames(1);
    }
    const std::vector<std::string> expected = {"12", "11", "10", "09", "08", "07", "06",
                                               "05", "04", "03", "02", "01", "00"};
    EXPECT_EQ(texts, expected);
    EXPECT_FALSE(button.IsShown());
    EXPECT_FALSE(Option(Type::MovingObjectRush).isRewardActive);
    EXPECT_EQ(options->rewardsActive, 0);
}

TEST(RewardTimerText, WholeSecondsToTheNearestWithALeadingZeroForOneDigit) {
    // Padding follows the rounding: 9.6 becomes 10 and needs no zero, while 9.4 becomes 09. A
    // remainder just below zero shows no minus sign, and thousands are grouped. The 5.5 would give
    // 06 under half-up and half-to-even rounding alike.
    const std::pair<float, const char*> cases[] = {
        {12.3f, "12"}, {11.6f, "12"}, {11.4f, "11"}, {10.2f, "10"}, {9.9f, "10"},  {9.6f, "10"},
        {9.4f, "09"},  {5.5f, "06"},  {0.4f, "00"},  {0.0f, "00"},  {-0.2f, "00"}, {1234.4f, "1,234"},
    };
    for (const auto& [remaining, text] : cases) {
        EXPECT_EQ(RewardOptionButtonController::TimerText(remaining), text) << remaining;
    }
}

TEST_F(RewardsTest, AnActivationOfNoTimeEndsAtOnce) {
    options->rewardsActive = 2;
    Button(Type::RearItemUnlock).SetShown(true);
    // No frame is run afterwards, so hiding, clearing the flag and lowering the count from 2 to 1
    // must all happen within this call.
    options->RewardOptionActivated(Type::RearItemUnlock, 0.0f, Type::FortuneWheel);
    EXPECT_FALSE(Button(Type::RearItemUnlock).IsShown());
    EXPECT_FALSE(Option(Type::RearItemUnlock).isRewardActive);
    EXPECT_EQ(options->rewardsActive, 1);
}

TEST_F(RewardsTest, AButtonWithoutTimerIsHiddenWhenTaken) {
    Button(Type::AutoClick).hasTimer = false;
    Button(Type::AutoClick).SetShown(true);
    options->RewardOptionActivated(Type::AutoClick, 15.0f, Type::FortuneWheel);
    EXPECT_FALSE(Button(Type::AutoClick).IsShown());
    // The two flags part here: the button's says that a countdown is running on it, the option's
    // that the reward is in effect.
    EXPECT_FALSE(Button(Type::AutoClick).isRewardActive);
    EXPECT_TRUE(Option(Type::AutoClick).isRewardActive);
}

TEST_F(RewardsTest, ActivationsAreIgnoredWhenOffersAreSwitchedOffOrTheTypeIsNotOffered) {
    options->useRewardOptions = false;
    options->RewardOptionActivated(Type::AutoClick, 15.0f, Type::FortuneWheel);
    EXPECT_FALSE(Option(Type::AutoClick).isRewardActive);
    options->useRewardOptions = true;
    // SpeedBoost has no button of its own among the models, so there is nothing to activate and no
    // other option may be marked in its place.
    options->RewardOptionActivated(Type::SpeedBoost, 15.0f, Type::FortuneWheel);
    for (const RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
        EXPECT_FALSE(model.isRewardActive) << RewardOptionsTypeName(model.rewardOptions);
    }
}

TEST_F(RewardsTest, AWheelGrantCountsDownAsItsRewardAndEndsAsTheWheel) {
    // Pushes the next offer far beyond the 60 s of the countdown, so a new one cannot disturb the
    // rewardsActive check at the end.
    options->rewardActivationInterval = 1000.0f;
    options->rewardsActive = 1;
    // For the wheel the third argument is the reward it granted: the button counts down under that
    // type while the option marked active is the wheel.
    options->RewardOptionActivated(Type::FortuneWheel, 60.0f, Type::EarningBoost);
    RewardOptionButtonController& wheel = Button(Type::FortuneWheel);
    EXPECT_EQ(wheel.currentReward, Type::EarningBoost);
    EXPECT_TRUE(elements[2].earningsInfo->activeSelf()) << "the granted type's display";
    EXPECT_FALSE(elements[2].speedInfo->activeSelf());
    RunSeconds(59.5);
    EXPECT_TRUE(Option(Type::FortuneWheel).isRewardActive);
    RunSeconds(1.0);
    EXPECT_FALSE(Option(Type::FortuneWheel).isRewardActive) << "the earnings boost's end is the wheel's";
    EXPECT_FALSE(elements[2].earningsInfo->activeSelf());
    EXPECT_EQ(options->rewardsActive, 0);
}

TEST_F(RewardsTest, AFinishedRewardFallsBackToTheWheelOnlyForTheWheelsBoosts) {
    Option(Type::FortuneWheel).isRewardActive = true;
    options->rewardsActive = 2;
    // Neither type has an active option of its own, so only a wrong fallback to the wheel could
    // lower the count.
    options->ActiveRewardFinished(Type::MissionChange);
    options->ActiveRewardFinished(Type::AutoClick);
    EXPECT_TRUE(Option(Type::FortuneWheel).isRewardActive) << "neither comes from the wheel";
    EXPECT_EQ(options->rewardsActive, 2);
    // No active option carries this type, and it is one the wheel can grant, so the end is booked
    // on the active wheel: 2 goes to 1.
    options->ActiveRewardFinished(Type::ScaleBoost);
    EXPECT_FALSE(Option(Type::FortuneWheel).isRewardActive);
    EXPECT_EQ(options->rewardsActive, 1);
    options->ActiveRewardFinished(Type::SpeedBoost);
    EXPECT_EQ(options->rewardsActive, 1) << "no wheel option is active any more";
    Option(Type::AutoClick).isRewardActive = true;
    // Forces a mismatch between an active option and a zero count, so the decrement meets its
    // lower bound.
    options->rewardsActive = 0;
    options->ActiveRewardFinished(Type::AutoClick);
    EXPECT_FALSE(Option(Type::AutoClick).isRewardActive);
    EXPECT_EQ(options->rewardsActive, 0) << "never below 0";
}

TEST_F(RewardsTest, ANewLevelStartsWithNoOfferStanding) {
    RunSeconds(60.5);
    // Leaves a mix to clean up: offers that merely stand and an option that is counting down.
    options->RewardOptionActivated(Type::FortuneWheel, 60.0f, Type::SpeedBoost);
    ASSERT_GE(ShownButtons(), 1);
    LevelTransitionController::OnTransitionFinished.Raise();
    EXPECT_EQ(ShownButtons(), 0);
    EXPECT_EQ(options->rewardsActive, 0);
    for (const RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
        EXPECT_FALSE(model.isRewardActive);
        EXPECT_FALSE(model.rewardOptionButtonController->isRewardActive);
        EXPECT_TRUE(model.rewardOptionButtonController->button->interactable());
    }
    EXPECT_FALSE(elements[2].speedInfo->activeSelf());
    // The reset came half a second after the attempt at 60 s. Had that half second been kept, the
    // next offer would come after about 29.5 s instead of 30.
    RunSeconds(29.5);
    EXPECT_EQ(ShownButtons(), 0) << "the offer timer started over";
    RunSeconds(1.0);
    EXPECT_EQ(ShownButtons(), 1);
}

TEST_F(RewardsTest, ResettingAnEmptyListStartsNoRoutine) {
    // The running routine is stopped and its handle cleared first, so a handle that is set after
    // the reset could only come from the reset itself.
    options->StopCoroutine(options->rewardActivationCorHandle);
    options->rewardActivationCorHandle = {};
    options->rewardOptionButtonModels.clear();
    options->rewardsActive = 2;
    options->ResetAllRewards();
    EXPECT_TRUE(options->rewardActivationCorHandle.IsNull());
    // The count keeps its 2, which shows that the reset leaves early when there are no options,
    // before it touches any state.
    EXPECT_EQ(options->rewardsActive, 2);
}

TEST_F(RewardsTest, TheRushTheRareItemsAndTheWheelReportTheirAchievements) {
    engine::GameObject::Create("TimeController")->AddComponent<TimeController>();
    engine::GameObject* holder = engine::GameObject::Create("Achievements");
    // Held inactive while the records are added, so that both components wake with the full list.
    holder->SetActive(false);
    auto* achievements = holder->AddComponent<AchievementManager>();
    for (int id : {15, 16, 17}) {
        AchivementConfiguration record;
        record.achivementID = id;
        record.achivementName = "Reward " + std::to_string(id);
        // A goal of 100 keeps a single step of progress from completing anything.
        record.baseAchievementGoal = record.achievementGoal = 100;
        achievements->achivementConfigurations.push_back(record);
    }
    holder->AddComponent<AchievementController>();
    holder->SetActive(true);
    RunFrames(1);
    // An activation of no time ends at once but must still count towards its achievement.
    options->RewardOptionActivated(Type::RearItemUnlock, 0.0f, Type::FortuneWheel);
    options->RewardOptionActivated(Type::MovingObjectRush, 10.0f, Type::FortuneWheel);
    options->RewardOptionActivated(Type::FortuneWheel, 60.0f, Type::SpeedBoost);
    // The auto-clicker is taken as well, yet each of the three records stands at exactly 1, so it
    // reports to none of them.
    options->RewardOptionActivated(Type::AutoClick, 15.0f, Type::FortuneWheel);
    for (int id : {15, 16, 17}) {
        ASSERT_NE(achievements->GetAchivementByID(id), nullptr);
        EXPECT_EQ(achievements->GetAchivementByID(id)->achievementProgressCount, 1) << id;
    }
}

}  // namespace
}  // namespace vc::game::test
