/*
 * Exercises achievements and missions in a small running game: counting, paying, drawing new sets,
 * the period timer and saving. After `Launch`, progress comes in through the level, the controller
 * or the manager itself, and the outcome is read from the manager's records, the tornado's money
 * and the store. Time passes only when a test advances the clock. A drawn set depends on the seed,
 * so tests about one particular mission put their own list in `currentMissions`, and tests about
 * achievements alone often empty it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/core/SavedKeys.h"
#include "game/missions/MissionsFixture.h"
#include "platform/anticheat/SecurePrefs.h"

namespace vc::game::test {
namespace {

using anticheat::SecurePrefs;
using namespace std::chrono_literals;

TEST_F(MissionsTest, TheFirstStartDrawsAFullSetAndStoresItsSlotsAndStart) {
    Launch();
    const std::vector<int> ids = CurrentIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 3u) << "a set never holds one id twice";
    for (int slot = 0; slot < 3; ++slot) {
        // The default -1 is no template's id, so a slot that was never written fails here.
        EXPECT_EQ(SecurePrefs::GetInt(keys::Format(keys::MissionId, slot), -1), ids[static_cast<size_t>(slot)]);
    }
    EXPECT_FALSE(SecurePrefs::GetString(keys::MissionStartDate, "").empty());
    // Exact equality works because the clock stands still until a test moves it.
    EXPECT_EQ(manager->missionStartDateTime, engine::DateTime::Now());
    EXPECT_FALSE(manager->HasUnsavedChanges());
}

TEST_F(MissionsTest, ProgressCountsForTheAchievementAndTheCurrentMissionOfTheSameId) {
    Launch();
    // Fresh copies of two templates replace the drawn set, so that the missions under test do not
    // depend on the seed.
    manager->currentMissions = {manager->CreateNewAchievementFromCurrentOne(*manager->GetMissionByID(0)),
                                manager->CreateNewAchievementFromCurrentOne(*manager->GetMissionByID(99))};
    // Six lies between the two goals for id 0: past the mission's 5, short of the achievement's
    // 10. One report therefore makes the mission collectable and leaves the achievement waiting.
    manager->AddAchivementProgression(0, 6);
    EXPECT_EQ(manager->GetAchivementByID(0)->achievementProgressCount, 6);
    EXPECT_FALSE(manager->GetAchivementByID(0)->canCollect);
    EXPECT_EQ(manager->GetCurrentMissionsByID(0)->achievementProgressCount, 6);
    EXPECT_TRUE(manager->GetCurrentMissionsByID(0)->canCollect);
    // 99 is only a mission: with no achievement to count it, it never moves.
    manager->AddAchivementProgression(99, 5);
    EXPECT_EQ(manager->GetCurrentMissionsByID(99)->achievementProgressCount, 0);
    EXPECT_FALSE(manager->GetCurrentMissionsByID(99)->canCollect);
    manager->AddAchivementProgression(5, 1);
    EXPECT_EQ(manager->GetAchivementByID(0)->achievementProgressCount, 6) << "an unknown id changes nothing";
}

TEST_F(MissionsTest, TheGameBelowReportsThroughTheController) {
    Launch();
    manager->currentMissions.clear();
    // The argument is an amount of voxels, but each call is one report: 3 and then 0 bring the
    // count to 2, not 3.
    levels->AddVoxel(3);
    levels->AddVoxel(0);
    TornadoController::OnAchievementProgress.Raise(22);
    EXPECT_EQ(manager->GetAchivementByID(0)->achievementProgressCount, 2) << "every count, whatever it counts";
    EXPECT_EQ(manager->GetAchivementByID(22)->achievementProgressCount, 1);
    controller->gameObject().SetActive(false);
    levels->AddVoxel(1);
    EXPECT_EQ(manager->GetAchivementByID(0)->achievementProgressCount, 2) << "a switched-off controller hears nothing";
}

TEST_F(MissionsTest, CollectingPaysTheRewardOnlyWhenTheGoalIsReached) {
    Launch();
    manager->currentMissions.clear();
    tornado->money = 0.0f;
    // A reference, so the checks after each call read the manager's live record and not a copy.
    AchivementConfiguration& cars = *manager->GetAchivementByID(22);
    manager->AddAchivementProgression(22, 2);
    controller->OnAchievementCollect(22);
    EXPECT_EQ(tornado->money, 0.0f) << "not collectable yet: nothing is paid";
    EXPECT_EQ(cars.collectedCount, 0);
    manager->AddAchivementProgression(22, 1);
    ASSERT_TRUE(cars.canCollect);
    controller->OnAchievementCollect(22);
    EXPECT_EQ(tornado->money, 50.0f);
    EXPECT_EQ(cars.collectedCount, 1);
    // One collection adds one base each to goal and reward: 3 + 1 x 3 = 6 and 50 + 1 x 50 = 100.
    // The count of 3 is now short of 6, which is why the record stops being collectable.
    EXPECT_EQ(cars.achievementGoal, 6);
    EXPECT_EQ(cars.reward, 100.0f);
    EXPECT_FALSE(cars.canCollect);
}

TEST_F(MissionsTest, ARepeatableAchievementPastItsNextGoalIsCollectableAgainAtOnce) {
    Launch();
    tornado->money = 0.0f;
    // The goal starts at 10 and grows by 5 a collection, so a count of 35 covers six goals at
    // once.
    manager->AddAchivementProgression(0, 35);
    const AchivementConfiguration& voxels = *manager->GetAchivementByID(0);
    std::vector<int> goals;
    while (voxels.canCollect) {
        // The goal is noted before collecting, because the collection moves it on. The loop ends
        // when the goal outgrows the count: after six collections it is 10 + 0.5 x 6 x 10 = 40.
        goals.push_back(voxels.achievementGoal);
        controller->OnAchievementCollect(0);
    }
    EXPECT_EQ(goals, (std::vector<int>{10, 15, 20, 25, 30, 35}));
    EXPECT_EQ(voxels.achievementProgressCount, 35) << "collecting keeps the count";
    EXPECT_EQ(voxels.achievementGoal, 40);
    EXPECT_EQ(tornado->money, 100.0f + 200.0f + 300.0f + 400.0f + 500.0f + 600.0f);
}

TEST_F(MissionsTest, ASingleAchievementEndsFinishedAfterItsOneCollection) {
    Launch();
    AchivementConfiguration& levelsDone = *manager->GetAchivementByID(11);
    levelsDone.repeatable = false;
    tornado->money = 0.0f;
    // Five is past the goal of 2 and also past 4, which would be the next goal of a repeatable
    // record. If the first collection did not finish the record, the second call would pay another
    // 1000.
    manager->AddAchivementProgression(11, 5);
    controller->OnAchievementCollect(11);
    controller->OnAchievementCollect(11);
    EXPECT_TRUE(levelsDone.isFinished);
    // Finishing is marked by the flag alone; the number of collections, which drives the growth of
    // the goal, stays at 0.
    EXPECT_EQ(levelsDone.collectedCount, 0);
    EXPECT_EQ(tornado->money, 500.0f) << "paid once";
    manager->AddAchivementProgression(11, 5);
    EXPECT_EQ(levelsDone.achievementProgressCount, 5) << "a finished achievement counts no more";
}

TEST_F(MissionsTest, AMissionPaysOnceAndKeepsCountingWithoutBecomingCollectableAgain) {
    Launch();
    // Template 22 has a goal of 2 and pays 3000. It can progress because an achievement with the
    // same id exists.
    manager->currentMissions = {manager->CreateNewAchievementFromCurrentOne(*manager->GetMissionByID(22))};
    tornado->money = 0.0f;
    manager->AddAchivementProgression(22, 2);
    controller->OnMissionCollect(22);
    EXPECT_EQ(tornado->money, 3000.0f);
    controller->OnMissionCollect(22);
    EXPECT_EQ(tornado->money, 3000.0f) << "a finished mission pays nothing";
    // A finished achievement stops counting, but a finished mission goes on: 2 + 4 = 6, well past
    // its goal, and still not collectable.
    manager->AddAchivementProgression(22, 4);
    const AchivementConfiguration& mission = manager->currentMissions.front();
    EXPECT_EQ(mission.achievementProgressCount, 6);
    EXPECT_FALSE(mission.canCollect);
    // Id 11 has both a template and an achievement, so only its absence from the current set keeps
    // it from paying.
    controller->OnMissionCollect(11);
    EXPECT_EQ(tornado->money, 3000.0f) << "no current mission has that id";
}

TEST_F(MissionsTest, TheSetAfterAFullSetHoldsOnlyTheTemplatesNotInIt) {
    // 0, 11, 22 and 99 are all eligible here: three slots, four templates.
    for (std::uint32_t draws : {1u, 2u, 3u, 4u, 5u}) {
        // Set before `Launch`, which hands the seed to the manager through `Configure`.
        seed = draws;
        // A fresh install for each seed.
        SecurePrefs::DeleteAll();
        // The restart keeps the data folder. Without the wipe above, the launch would load the set
        // saved under the previous seed instead of drawing one.
        TearDown();
        SetUp();
        Launch();
        const std::vector<int> first = CurrentIds();
        ASSERT_EQ(first.size(), 3u);
        manager->ChangeNextMissions();
        const std::vector<int> second = CurrentIds();
        // Four templates less the three just used leave one candidate for three slots.
        ASSERT_EQ(second.size(), 1u) << "the other two slots stay empty";
        EXPECT_EQ(std::count(first.begin(), first.end(), second.front()), 0);
        // The helper list keeps the ids of the set just replaced, in slot order; these are the
        // ones the draw left out.
        EXPECT_EQ(manager->missionListHelper, first);
        manager->ChangeNextMissions();
        // Now only one id is excluded, so three candidates remain and every slot is filled again.
        EXPECT_EQ(CurrentIds().size(), 3u) << "only one template was left out of the full set";
    }
}

TEST_F(MissionsTest, AWorldsOwnTemplatesAreDrawnOnlyInThatWorld) {
    Launch();
    // The indexes follow the order in `Configure`: entry 1 is id 11, now tied to world 2, and
    // entry 2 is id 22, now tied to world 1. Ids 0 and 99 keep fitting both.
    manager->missionsConfigurations[1].worldItFitsOn = 2;
    manager->missionsConfigurations[2].worldItFitsOn = 1;
    // With a single slot, a draw excludes at most one id, so the eligible templates keep getting
    // their turn.
    manager->amountOfMissions = 1;
    std::map<int, std::set<int>> drawnIn;
    for (int period = 0; period < 60; ++period) {
        // Even periods play in world 1 and odd ones in world 2, thirty draws each, enough for
        // every eligible template to turn up.
        levels->worldIndex = 1 + period % 2;
        manager->ChangeNextMissions();
        for (const AchivementConfiguration& mission : manager->currentMissions) {
            drawnIn[levels->worldIndex].insert(mission.achivementID);
            EXPECT_EQ(mission.worldItFitsOn, -1) << "a drawn copy fits any world";
        }
    }
    EXPECT_EQ(drawnIn[1], (std::set<int>{0, 22, 99}));
    EXPECT_EQ(drawnIn[2], (std::set<int>{0, 11, 99}));
}

TEST_F(MissionsTest, StatusOffLoadsCountsPaysRotatesAndSavesNothing) {
    // The scene is built here and not by `Launch`, because the status has to be off before the
    // first frame and before the level reports itself loaded.
    engine::GameObject::Create("TimeController")->AddComponent<TimeController>();
    engine::GameObject* holder = engine::GameObject::Create("Achievements");
    manager = holder->AddComponent<AchievementManager>();
    Configure(*manager);
    manager->status = false;
    controller = holder->AddComponent<AchievementController>();
    RunFrames(1);
    LevelManager::OnLevelLoaded.Raise();
    EXPECT_FALSE(manager->IsLoaded());
    EXPECT_TRUE(manager->currentMissions.empty());
    EXPECT_FALSE(SecurePrefs::HasKey(keys::Format(keys::MissionId, 0)));
    levels->AddVoxel(1);
    manager->AddAchivementProgression(0, 50);
    EXPECT_EQ(manager->GetAchivementByID(0)->achievementProgressCount, 0);
    // Forced by hand, since no progress is counted. The status is then the only thing left to stop
    // the payment.
    manager->GetAchivementByID(0)->canCollect = true;
    tornado->money = 0.0f;
    controller->OnAchievementCollect(0);
    manager->CollectAchievement(0);
    EXPECT_EQ(tornado->money, 0.0f);
    controller->OnMissionChange();
    manager->ChangeNextMissions();
    EXPECT_TRUE(manager->currentMissions.empty());
    // With the display on, a working manager would raise the timer event in each of the three
    // frames below.
    manager->ToggleShouldUpdateUI(true);
    int timerFrames = 0;
    auto timer = AchievementManager::OnMissionTimer.AddScoped([&](engine::TimeSpan) { ++timerFrames; });
    RunFrames(3);
    EXPECT_EQ(timerFrames, 0);
    // Even a save asked for directly must leave the store without a key.
    manager->SaveData();
    EXPECT_FALSE(SecurePrefs::HasKey(keys::Format(keys::AchievementId, 0)));
}

TEST_F(MissionsTest, APeriodThatRanOutWhileThePopUpWasClosedRotatesWhenItOpens) {
    Launch();
    const std::vector<int> first = CurrentIds();
    std::vector<engine::TimeSpan> shown;
    int newSets = 0;
    // Both subscriptions write to locals of this test, so they are declared after them and go away
    // before them.
    auto timer = AchievementManager::OnMissionTimer.AddScoped([&](engine::TimeSpan left) { shown.push_back(left); });
    auto sets = AchievementManager::OnNewMissions.AddScoped([&](const auto&) { ++newSets; });
    // The period lasts ten minutes, so this leaves it one minute overdue.
    clock.Advance(11min);
    RunFrames(5);
    EXPECT_EQ(CurrentIds(), first) << "closed, the timer does not run";
    EXPECT_TRUE(shown.empty());
    manager->ToggleShouldUpdateUI(true);
    RunFrames(1);
    EXPECT_EQ(newSets, 1);
    EXPECT_NE(CurrentIds(), first);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back(), engine::TimeSpan::Zero()) << "the period's end shows as zero, never below";
    // The new period starts at the moment of the rotation, not at the end of the old one, so the
    // overdue minute is not taken off it. That is why nine full minutes are left one minute later.
    EXPECT_EQ(manager->missionStartDateTime, engine::DateTime::Now());
    clock.Advance(1min);
    RunFrames(1);
    EXPECT_EQ(shown.back(), engine::TimeSpan::FromParts(0, 0, 9, 0));
    EXPECT_EQ(newSets, 1);
}

TEST_F(MissionsTest, TheAdvertsBonusBringsThePeriodsEndCloser) {
    Launch();
    manager->ToggleShouldUpdateUI(true);
    engine::TimeSpan left;
    auto timer = AchievementManager::OnMissionTimer.AddScoped([&](engine::TimeSpan span) { left = span; });
    // Called without a text, the bonus moves the start back five minutes, which leaves 10 - 5 = 5.
    manager->SubtractStartTimeBonusMinutes();
    RunFrames(1);
    EXPECT_EQ(left, engine::TimeSpan::FromParts(0, 0, 5, 0));
    // Seven more minutes put the end two minutes in the past: 10 - 5 - 7 = -2.
    manager->SubtractStartTimeBonusMinutes("00:07:00");
    RunFrames(1);
    EXPECT_EQ(left, engine::TimeSpan::Zero()) << "past its end: the set rotates and the timer shows zero";
    // The clock has not moved since the rotation, so the next frame shows the whole new period.
    RunFrames(1);
    EXPECT_EQ(left, engine::TimeSpan::FromParts(0, 0, 10, 0));
}

TEST_F(MissionsTest, ProgressWritesNothingUntilTheGamesSaveAndThenEverything) {
    Launch();
    const std::string progressKey = keys::Format(keys::AchievementProgress, 22);
    for (int i = 0; i < 100; ++i) controller->OnAchievementPorgressionChange(22);
    // Expecting 0 and not the default -1 shows two things: the launch already stored this record,
    // and none of the hundred reports touched it since.
    EXPECT_EQ(SecurePrefs::GetInt(progressKey, -1), 0) << "the store is not written at every report";
    EXPECT_TRUE(manager->HasUnsavedChanges());
    engineInstance->SendApplicationPause(true);
    EXPECT_EQ(SecurePrefs::GetInt(progressKey, -1), 100);
    EXPECT_FALSE(manager->HasUnsavedChanges());
}

TEST_F(MissionsTest, ProgressCollectionsTheSetAndItsStartComeBackAfterARestart) {
    Launch();
    // Past the first goal of 10, so one collection is possible; it raises the goal to 15, which is
    // checked after the restart.
    manager->AddAchivementProgression(0, 17);
    controller->OnAchievementCollect(0);
    manager->AddAchivementProgression(22, 2);
    const std::vector<int> set = CurrentIds();
    // A mission of the set that can progress (99 has no achievement), collected.
    const auto chosen = std::find_if(set.begin(), set.end(), [](int id) { return id != 99; });
    const std::size_t slot = static_cast<std::size_t>(chosen - set.begin());
    // Forty is beyond every mission goal here (5, 1 and 2). It also counts for the achievement
    // with the same id, hence the conditional 40 in the sums below.
    manager->AddAchivementProgression(*chosen, 40);
    controller->OnMissionCollect(*chosen);
    ASSERT_TRUE(manager->currentMissions[slot].isFinished);
    clock.Advance(3min);
    // Moves the start away from the moment of the draw, so a start that was not saved again after
    // the bonus would be noticed.
    manager->SubtractStartTimeBonusMinutes("00:01:00");
    const engine::DateTime start = manager->missionStartDateTime;

    // Plain values are copied out, because the restart builds a new manager and the old records
    // are gone.
    std::vector<std::pair<int, bool>> before;
    for (const AchivementConfiguration& mission : manager->currentMissions) {
        before.emplace_back(mission.achievementProgressCount, mission.isFinished);
    }
    // Four minutes have passed and one was taken off, so the ten-minute period is still running
    // and the loading has no reason to rotate the set.
    clock.Advance(1min);
    Restart();
    EXPECT_EQ(manager->GetAchivementByID(0)->achievementProgressCount, 17 + (*chosen == 0 ? 40 : 0));
    EXPECT_EQ(manager->GetAchivementByID(0)->collectedCount, 1);
    EXPECT_EQ(manager->GetAchivementByID(0)->achievementGoal, 15);
    EXPECT_EQ(manager->GetAchivementByID(22)->achievementProgressCount, 2 + (*chosen == 22 ? 40 : 0));
    ASSERT_EQ(CurrentIds(), set);
    for (std::size_t i = 0; i < set.size(); ++i) {
        const AchivementConfiguration& mission = manager->currentMissions[i];
        EXPECT_EQ(std::make_pair(mission.achievementProgressCount, mission.isFinished), before[i]) << "slot " << i;
        EXPECT_EQ(mission.isFinished, i == slot) << "slot " << i;
    }
    EXPECT_EQ(manager->missionStartDateTime, start);
}

TEST_F(MissionsTest, ARotationReachesTheStoreWithTheNextSaveAndLeavesNoOldSlotBehind) {
    Launch();
    manager->ChangeNextMissions();
    const std::vector<int> shortSet = CurrentIds();
    ASSERT_EQ(shortSet.size(), 1u);
    // The pause save must also clear slots 1 and 2. If the first set's ids stayed there, the
    // loading would find three missions and keep a mixture of both sets.
    Restart();
    // Slots 1 and 2 are gone: the loading finds the set short and draws afresh, leaving out the
    // one it read.
    const std::vector<int> drawn = CurrentIds();
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), shortSet.front()), 0);
}

TEST_F(MissionsTest, ASavedMissionContentNoLongerHasStartsAFreshSet) {
    Launch();
    // Written straight to the store behind the manager's back. The restart must then be the one
    // without a pause, since a pause save would put the manager's own id back over 555.
    SecurePrefs::SetInt(keys::Format(keys::MissionId, 1), 555);
    StartAgain();
    const std::vector<int> drawn = CurrentIds();
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 555), 0);
}

}  // namespace
}  // namespace vc::game::test
