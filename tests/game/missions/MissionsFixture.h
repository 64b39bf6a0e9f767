#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "game/core/TimeController.h"
#include "game/missions/AchievementController.h"
#include "game/missions/AchievementManager.h"
#include "game/tornado/TornadoFixture.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Culture.h"

namespace vc::game::test {

// A record with a goal growing by `goalMultiplier` of the base per collection.
inline AchivementConfiguration Record(int id, int goal, float reward, float goalMultiplier = 1.0f,
                                      float rewardMultiplier = 1.0f) {
    AchivementConfiguration record;
    record.achivementID = id;
    record.achivementName = "Record " + std::to_string(id);
    record.achivementDescription = "Count {0}";
    record.baseAchievementGoal = goal;
    record.achievementGoalMultiplier = goalMultiplier;
    record.baseReward = reward;
    record.rewardMultiplier = rewardMultiplier;
    return record;
}

// The tornado's small game scene with the achievements and missions beside it, on a real store in
// a temporary folder and a clock the test moves by hand. The level is in once `Launch` returns.
class MissionsTest : public TornadoTest {
protected:
    // The clock outlives the restarts a test makes.
    MissionsTest() {
        // Local time is what is saved; pin the zone so that no daylight-saving change falls inside.
        setenv("TZ", "UTC", 1);
        tzset();
        engine::Culture::SetCurrent(engine::Culture::FromLocaleName("en_US.UTF-8"));
        // Whole seconds: the saved start keeps no fractions.
        clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
        engine::Clock::SetCurrent(&clock);
    }
    ~MissionsTest() override { engine::Clock::SetCurrent(nullptr); }
    MissionsTest(const MissionsTest&) = delete;
    MissionsTest& operator=(const MissionsTest&) = delete;

    // Achievements 0, 11 and 22, missions drawn from 0, 11, 22 and a template 99 with no
    // achievement, three slots.
    virtual void Configure(AchievementManager& achievements) {
        achievements.achivementConfigurations = {Record(0, 10, 100.0f, 0.5f), Record(11, 2, 500.0f),
                                                 Record(22, 3, 50.0f)};
        achievements.missionsConfigurations = {Record(0, 5, 1000.0f, 0.0f), Record(11, 1, 2000.0f, 0.0f),
                                               Record(22, 2, 3000.0f, 0.0f), Record(99, 1, 4000.0f, 0.0f)};
        achievements.amountOfMissions = 3;
        achievements.drawSeed = seed;
    }

    // Builds the achievements into the scene, runs their first frame and lets the level tell
    // them it is in, as the level manager does once its city is loaded.
    void Launch() {
        engine::GameObject* holder = engine::GameObject::Create("Achievements");
        manager = holder->AddComponent<AchievementManager>();
        Configure(*manager);
        controller = engine::GameObject::Create("AchievementController")->AddComponent<AchievementController>();
        engine::GameObject::Create("TimeController")->AddComponent<TimeController>();
        RunFrames(1);
        LevelManager::OnLevelLoaded.Raise();
    }

    // The game is sent away (its pause save), the process ends and the game starts again on the
    // same data folder.
    void Restart() {
        engineInstance->SendApplicationPause(true);
        StartAgain();
    }
    // The process ends without a pause (a kill) and the game starts again.
    void StartAgain() {
        TearDown();
        SetUp();
        Launch();
    }

    std::vector<int> CurrentIds() const {
        std::vector<int> ids;
        for (const AchivementConfiguration& mission : manager->currentMissions) ids.push_back(mission.achivementID);
        return ids;
    }

    engine::ManualClock clock;
    std::uint32_t seed = 7;
    AchievementManager* manager = nullptr;
    AchievementController* controller = nullptr;
};

}  // namespace vc::game::test
