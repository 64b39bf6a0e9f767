/*
 * Plays the shipped game from its first scene to check that achievements and missions are counted
 * and saved together with the level. `Launch` brings the game into play, and `KillAndStartAgain`
 * drops the engine and launches again on the same folder, so only what reached the store survives.
 * Since a start makes reports of its own, the tests measure counts against a value read after
 * launching.
 */
#include <gtest/gtest.h>

#include "game/core/GameManager.h"
#include "game/levels/LevelManager.h"
#include "game/missions/AchievementManager.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/tornado/TornadoController.h"
#include "support/GameFixture.h"

namespace vc::game {
namespace {

// The game scene as it ships, with its achievements and missions, on a real store.
class MissionsInGameTest : public test::GameFixture {
protected:
    // A launch up to play; the tornado is held still, so only the test takes voxels.
    void Launch() {
        Engine().Scenes().LoadScene(scenes::kFirstSceneIndex);
        RunFrames(1);
        // Raised by the test itself, so the start does not depend on a remote answer.
        VTRemoteConfig::OnValueFetched.Raise();
        // The game is given at most 600 frames to get into play; the assertion after the loop
        // reports a start that never gets there.
        for (int frame = 0; frame < 600; ++frame) {
            RunFrames(1);
            const GameManager* game = Engine().Scenes().FindObjectOfType<GameManager>();
            if (game != nullptr && game->gameState == GameState::Started) break;
        }
        ASSERT_EQ(GameManager::instance()->gameState, GameState::Started);
        TornadoController::instance()->AttractingStatus(false);
    }

    // The process ends without a pause (a kill) and the game starts again on the same folder.
    void KillAndStartAgain() {
        engineInstance.reset();
        // Reopened from the folder, so the new engine starts from what was stored. The new engine
        // also needs its scenes registered before `Launch` can load one.
        engine::AppPrefs::OpenAt(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        scenes::RegisterScenes(Engine().Scenes(), settings);
        Launch();
    }

    // Looked up at each call, because a restart replaces the manager and a kept reference would
    // dangle.
    AchievementManager& Achievements() { return *AchievementManager::instance(); }
    // The id must belong to an existing achievement; the pointer is used unchecked.
    int Count(int id) { return Achievements().GetAchivementByID(id)->achievementProgressCount; }
};

TEST_F(MissionsInGameTest, TheShippedGameStartsWithAFullSetAndCountsWhatTheLevelReports) {
    Launch();
    ASSERT_TRUE(Achievements().IsLoaded());
    EXPECT_EQ(Achievements().currentMissions.size(), 3u);
    const int counted = Count(LevelManager::kVoxelsTakenAchievement);
    EXPECT_GE(counted, 1) << "the level's first count, of nothing, is a report too";
    LevelManager::instance()->AddVoxel(5);
    EXPECT_EQ(Count(LevelManager::kVoxelsTakenAchievement), counted + 1);
}

TEST_F(MissionsInGameTest, AFinishedLevelIsCountedAndSavedWithTheLevelsOwnCommit) {
    Launch();
    // The level's whole total in a single call finishes it at once.
    LevelManager::instance()->AddVoxel(LevelManager::instance()->currentLevelTotalVoxels);
    EXPECT_EQ(Count(LevelManager::kLevelFinishedAchievement), 1);
    EXPECT_EQ(Count(LevelManager::kWorldFinishedAchievement), 0);
    // A copy, since the manager's own list goes away with the engine.
    const std::vector<AchivementConfiguration> set = Achievements().currentMissions;

    // No pause comes first, so the count can survive only through the save made when the level
    // finished.
    KillAndStartAgain();
    EXPECT_EQ(LevelManager::instance()->levelIndex, 1) << "the level moved on";
    EXPECT_EQ(Count(LevelManager::kLevelFinishedAchievement), 1) << "and its count with it";
    ASSERT_EQ(Achievements().currentMissions.size(), set.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
        EXPECT_EQ(Achievements().currentMissions[i].achivementID, set[i].achivementID);
    }
}

TEST_F(MissionsInGameTest, ProgressSinceTheLastSaveGoesOnlyWithTheLevelsState) {
    Launch();
    // What a start reports by itself, on nothing saved.
    const int startReports = Count(LevelManager::kVoxelsTakenAchievement);
    for (int i = 0; i < 10; ++i) LevelManager::instance()->AddVoxel(1);
    KillAndStartAgain();
    EXPECT_EQ(Count(LevelManager::kVoxelsTakenAchievement), startReports)
        << "unsaved reports are lost with the level's unsaved voxels, no more and no less";
    EXPECT_EQ(LevelManager::instance()->voxelsTaken, 0);

    for (int i = 0; i < 10; ++i) LevelManager::instance()->AddVoxel(1);
    const int paused = Count(LevelManager::kVoxelsTakenAchievement);
    Engine().SendApplicationPause(true);
    KillAndStartAgain();
    EXPECT_EQ(LevelManager::instance()->voxelsTaken, 10);
    // The saved count is the first start's reports plus ten, and the new start adds its own again.
    // With one report per start that would be 11 + 1 = 12.
    EXPECT_EQ(Count(LevelManager::kVoxelsTakenAchievement), paused + startReports);
}

}  // namespace
}  // namespace vc::game
