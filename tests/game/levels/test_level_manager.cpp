/*
 * Plays whole levels of the game against a temporary data folder and checks choosing, saving,
 * resuming, finishing and changing levels. Most tests launch the game, change the city or the
 * counters directly, send a pause or finish the level, and then either look at the managers or
 * restart on the same folder to see what survived. Progress lives in two places that have to
 * agree, the stored preferences and the saved or backup world files, and several tests remove or
 * damage one of them between runs. Voxels are followed through three states, in the city, on their
 * way and taken, whose sum must not change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/core/GameManager.h"
#include "game/core/SavedKeys.h"
#include "game/core/SessionManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/tornado/ParticleSystemHelper.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/EffectsManager.h"
#include "game/ui/MenuManager.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "support/GameFixture.h"

namespace vc::game {
namespace {

using anticheat::SecurePrefs;

class LevelManagerTest : public test::GameFixture {
protected:
    // A launch: the start-up scene, the game scene, the city and the loading bar. The tornado is
    // held still from the first frame of play, so only the test takes voxels.
    void Launch() {
        // The order matters: the start-up scene needs a frame to come alive before the remote
        // values are announced, and the wait for play begins after that.
        Engine().Scenes().LoadScene(scenes::kFirstSceneIndex);
        RunFrames(1);
        // Remote values arrive while the start-up scene waits.
        VTRemoteConfig::OnValueFetched.Raise();
        // The limit turns a start that never reaches play into a failed assertion instead of an
        // endless loop.
        for (int frame = 0; frame < 600; ++frame) {
            RunFrames(1);
            const GameManager* game = Engine().Scenes().FindObjectOfType<GameManager>();
            if (game != nullptr && game->gameState == GameState::Started) break;
        }
        // A fatal assertion in a helper leaves the helper, not the test, so after a failure here
        // the calling test still runs on.
        ASSERT_EQ(GameManager::instance()->gameState, GameState::Started);
        TornadoController::instance()->AttractingStatus(false);
    }

    // The process ends and the game is started again on the same data folder.
    void Restart() {
        // The old engine is destroyed before the preferences are opened again, so nothing of the
        // previous run is alive when the new one reads the folder.
        engineInstance.reset();
        engine::AppPrefs::OpenAt(folder.path());
        engineInstance = std::make_unique<engine::Engine>();
        scenes::RegisterScenes(Engine().Scenes(), settings);
        Launch();
    }

    LevelManager& Levels() { return *LevelManager::instance(); }
    voxel::VoxelEnvironment& World() { return *Levels().voxelEnvironment; }
    std::filesystem::path WorldFile(const std::string& name) { return World()._Modified_GetFullFilename(name); }

    // Takes `count` solid voxels of the level's city out of the world, as the tornado would.
    void TakeVoxels(int count) {
        // Cells count only when ClearVoxel reports success, so empty ones are passed over. Chunks
        // below height 72 are left alone. If the city holds fewer voxels than asked for, the
        // smaller true number is what gets reported.
        int taken = 0;
        for (voxel::VoxelChunk* chunk : World().GetChunks()) {
            if (chunk->position.y < 72) continue;
            for (int i = 0; i < 4096 && taken < count; ++i) {
                if (World().ClearVoxel(chunk, i)) ++taken;
            }
            if (taken == count) break;
        }
        // The whole amount is added in one call after the clearing, so the level sees a single
        // gain of, say, 500 and not 500 gains of one.
        Levels().AddVoxel(taken);
    }

    const LevelTranstionConfig& Record(int level, int world) {
        // The record must exist, because the result of the look-up is dereferenced without a
        // check.
        return *LevelTransitionController::instance()->FindConfig(level, world);
    }

    // Takes `count` solid voxels out of the city onto their way into the funnel, as still
    // particles that are not counted yet.
    void SendVoxelsOnTheirWay(int count) {
        ParticleSystemHelper& still = *TornadoController::instance()->staticTornadoVoxelFXParticleSpawner;
        int sent = 0;
        for (voxel::VoxelChunk* chunk : World().GetChunks()) {
            if (chunk->position.y < 72) continue;
            for (int i = 0; i < 4096 && sent < count; ++i) {
                if (!World().ClearVoxel(chunk, i)) continue;
                // One particle is emitted for each voxel cleared and AddVoxel is not called, so
                // the voxel moves from the city to the particles while voxelsTaken stays the same.
                still.EmitVoxel(glm::vec3(chunk->position), glm::vec3(0.0f), 1.0f, 120.0f, glm::u8vec4(200), 1);
                ++sent;
            }
            if (sent == count) break;
        }
    }

    // Voxels still in the city for the tornado to take, in every district.
    int VoxelsLeftInCity() {
        int left = 0;
        for (const voxel::VoxelChunk* chunk : World().GetChunks()) {
            left += ChunkController::CountCollectableVoxels(*chunk, Levels().worldIndex);
        }
        return left;
    }

    // Taken, still in the city, or on the way: every voxel the city started with is one of these.
    int VoxelsAccountedFor() {
        return Levels().voxelsTaken + VoxelsLeftInCity() + TornadoController::instance()->GetAllVoxelParticles();
    }

    // The next start finds a copy of a data folder from the source tree.
    void RestartOn(const std::string& dataName, int radiusIndex) {
        engineInstance.reset();
        // The database has to be closed before its files are removed. The -wal and -shm files go
        // too, because SQLite would otherwise find a log that belongs to a different database
        // beside the copied one.
        engine::AppPrefs::Close();
        namespace fs = std::filesystem;
        for (const char* leftover : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) fs::remove(folder.path() / leftover);
        const fs::path source = fs::path(VC_SOURCE_ROOT) / "tests" / "data" / dataName;
        // Files of the same name may already be in the folder; without overwrite_existing the copy
        // would throw on them.
        fs::copy(source, folder.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        engine::AppPrefs::OpenAt(folder.path());
        // Written after the copied preferences are open and before the engine exists, so the
        // launch below already reads this radius step.
        SecurePrefs::SetInt(keys::RadiusUpgradeIndex, radiusIndex);
        engineInstance = std::make_unique<engine::Engine>();
        scenes::RegisterScenes(Engine().Scenes(), settings);
        Launch();
    }

    int TopRadiusStep(int level, int world) {
        for (const LevelBasedUpgradeConfig& entry : settings.content->upgrades) {
            if (entry.gameLevel == level && entry.worldIndex == world) return entry.maxRadiusUpgradesCount;
        }
        // A function that returns a value cannot use a fatal assertion, so the failure is recorded
        // and zero is returned to let the test go on.
        ADD_FAILURE() << "no upgrades for level " << level << " of world " << world;
        return 0;
    }
};

TEST_F(LevelManagerTest, AFreshInstallPlaysTheFirstLevelOfTheFirstWorldFromItsInitialCity) {
    Launch();
    EXPECT_EQ(Levels().worldIndex, 0);
    EXPECT_EQ(Levels().levelIndex, 0);
    EXPECT_EQ(Levels().currentLevel, 0);
    EXPECT_FALSE(Levels().didLoadFromSavedData);
    // With -1 as the default, this accepts both a missing key and a stored -1: either way no saved
    // city is announced.
    EXPECT_EQ(SecurePrefs::GetInt(keys::DidSaveNewFile, -1), -1);
    EXPECT_GT(World().ChunkCount(), 100);
    EXPECT_EQ(Levels().currentLevelTotalVoxels, Record(0, 0).totalVoxels);
    EXPECT_FALSE(std::filesystem::exists(WorldFile(Levels().BackupWorldName()))) << "no backup of initial data";
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(LevelManagerTest, TheRemoteOrderAndTheStoredPositionChooseTheLevel) {
    // An order outside the list, such as 5 or -2, falls back to order 0, and position 99 falls
    // back to position 0. The case with order 1 and position 2 plays level 3, the third entry of
    // 1, 2, 3, 0.
    struct Case {
        int remoteOrder;
        int storedPosition;
        int expectedOrder;
        int expectedPosition;
    };
    // Order 1 of every world is order 0 turned by one: 1, 2, 3, 0.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, 1, 0}, Case{5, 0, 0, 0}, Case{-2, 0, 0, 0}, Case{1, 2, 1, 2},
                          Case{0, 99, 0, 0}}) {
        // Both values are set before the restart because the level is chosen while the game loads.
        VTRemoteConfig::SetIntValue("rv_level_order", c.remoteOrder);
        SecurePrefs::SetInt(keys::LevelIndex, c.storedPosition);
        Restart();
        EXPECT_EQ(Levels().levelOrderIndex, c.expectedOrder) << c.remoteOrder;
        EXPECT_EQ(Levels().levelIndex, c.expectedPosition) << c.storedPosition;
        const auto& order = Levels().currentWorld.LevelOrderConfigs[static_cast<size_t>(c.expectedOrder)];
        EXPECT_EQ(Levels().currentLevel, order.levelOrderList[static_cast<size_t>(c.expectedPosition)]);
    }
    // The remote value is not held by the engine and outlives each restart, so it is put back for
    // the tests that follow in the same process.
    VTRemoteConfig::SetIntValue("rv_level_order", 0);
}

TEST_F(LevelManagerTest, APauseSavesTheCityAndTheNextStartContinuesIt) {
    Launch();
    TakeVoxels(500);
    Engine().SendApplicationPause(true);
    EXPECT_EQ(SecurePrefs::GetInt(keys::DidSaveNewFile, -1), 1);
    EXPECT_EQ(SecurePrefs::GetInt(keys::VoxelsTaken, 0), 500);
    ASSERT_TRUE(std::filesystem::exists(WorldFile(Levels().SavedWorldName())));

    // The pause writes the saved city; the backup is made here, when the next start loads that
    // city successfully.
    Restart();
    EXPECT_TRUE(Levels().didLoadFromSavedData);
    EXPECT_EQ(Levels().voxelsTaken, 500);
    EXPECT_TRUE(std::filesystem::exists(WorldFile(Levels().BackupWorldName()))) << "a saved level gets a backup";
}

TEST_F(LevelManagerTest, AMissingSavedCityFallsBackToTheBackupAndThenToTheInitialCity) {
    Launch();
    TakeVoxels(300);
    Engine().SendApplicationPause(true);
    Restart();  // writes the backup of the saved city
    const std::string saved = WorldFile(Levels().SavedWorldName());
    const std::string backup = WorldFile(Levels().BackupWorldName());

    // Without the saved file the start has to use the backup, which was written from the same
    // city, so the count of 300 still fits it.
    std::filesystem::remove(saved);
    Restart();
    EXPECT_TRUE(Levels().didLoadFromSavedData) << "the backup city loaded";
    EXPECT_EQ(Levels().voxelsTaken, 300);

    std::filesystem::remove(saved);
    std::filesystem::remove(backup);
    // With both files gone the city is whole again. The stored progress has to go with it, or 300
    // voxels would count as taken while still standing.
    Restart();
    EXPECT_FALSE(Levels().didLoadFromSavedData);
    EXPECT_EQ(Levels().voxelsTaken, 0);
    // The default of 5 proves that -1 was really written and that the key is not merely missing.
    EXPECT_EQ(SecurePrefs::GetInt(keys::DidSaveNewFile, 5), -1);
    EXPECT_EQ(UpgradeManager::instance()->GetCurrentRadiusIndex(), 0);
}

TEST_F(LevelManagerTest, ACorruptSavedCityIsNotUsedAndNothingCrashes) {
    Launch();
    TakeVoxels(100);
    Engine().SendApplicationPause(true);
    const std::string saved = WorldFile(Levels().SavedWorldName());
    // Cutting the file in half leaves it present but unreadable as a whole city, a different case
    // from a missing file. No restart has happened yet, so there is no backup to turn to.
    std::filesystem::resize_file(saved, std::filesystem::file_size(saved) / 2);
    Restart();
    EXPECT_FALSE(Levels().didLoadFromSavedData) << "no backup existed yet, so the level starts over";
    EXPECT_GT(World().ChunkCount(), 100);
}

TEST_F(LevelManagerTest, AddingNothingNeverEndsALevel) {
    Launch();
    // The level is put at 10 of 10 without passing through AddVoxel. A gain of zero must not
    // trigger the end even though the count is already full; the next real gain does.
    Levels().currentLevelTotalVoxels = 10;
    Levels().voxelsTaken = 10;
    Levels().AddVoxel(0);
    EXPECT_FALSE(Levels().loadingNextLevel);
    Levels().AddVoxel(1);
    EXPECT_TRUE(Levels().loadingNextLevel) << "taking every voxel ends the level at once";
}

TEST_F(LevelManagerTest, AStalledLevelEndsTwoQuietChecksAfterPassingItsEndShare) {
    Launch();
    // The end share is 5 percent of 1000, so the 50 voxels added below just reach it.
    Levels().endGamePercentage = 0.05f;
    Levels().currentLevelTotalVoxels = 1000;
    Levels().voxelsTaken = 0;
    Levels().AddVoxel(50);
    // The check after 1 second sees the 50 new voxels and the one after 3 seconds is the first
    // quiet one. At 4.5 seconds the second quiet check, due after 5, is still to come.
    RunSeconds(4.5);
    EXPECT_FALSE(Levels().loadingNextLevel);
    RunSeconds(1.0);
    EXPECT_TRUE(Levels().loadingNextLevel) << "checks after 1, 3 and 5 seconds; the last two saw nothing new";
}

TEST_F(LevelManagerTest, FinishingALevelMovesToTheNextLevelOfTheWorld) {
    Launch();
    // Finishing advances the stored position and clears the count at once, while loadingNextLevel
    // stays true until the next level has been set up. Code that runs in between therefore sees
    // the new level number in the old city.
    Levels().AddVoxel(Levels().currentLevelTotalVoxels);
    EXPECT_TRUE(Levels().loadingNextLevel);
    EXPECT_EQ(Levels().levelIndex, 1);
    EXPECT_EQ(SecurePrefs::GetInt(keys::LevelIndex, 0), 1);
    EXPECT_EQ(Levels().voxelsTaken, 0);
    EXPECT_EQ(SecurePrefs::GetInt(keys::LevelCount, 0), 2);
    // The finished level's panel waits for the player; reading it is not play time.
    ASSERT_TRUE(Levels().WaitsForContinue());
    // The timer is compared across three seconds of waiting, which must leave it untouched.
    const float playedBefore = Levels().timer;
    RunSeconds(3.0);
    EXPECT_FALSE(LevelTransitionController::instance()->IsTransitionRunning());
    EXPECT_FLOAT_EQ(Levels().timer, playedBefore);
    EXPECT_TRUE(Levels().loadingNextLevel);
    ASSERT_TRUE(MenuManager::instance()->levelFinishedContinue->Click());
    EXPECT_FALSE(Levels().WaitsForContinue());
    EXPECT_TRUE(LevelTransitionController::instance()->IsTransitionRunning());
    // A second press finds nothing waiting and starts nothing anew.
    Levels().ContinueToNextLevel();
    RunSeconds(2.5);
    EXPECT_FALSE(Levels().loadingNextLevel) << "the next level is set up at the end of the transition";
    EXPECT_EQ(Levels().currentLevelTotalVoxels, Record(Levels().currentLevel, 0).totalVoxels);
    // The record's position belongs to the tornado's parent; the tornado itself sits below it in
    // local space.
    EXPECT_EQ(TornadoController::instance()->transform().Parent()->Position(),
              Record(Levels().currentLevel, 0).tornadoPosition);
    EXPECT_EQ(GameManager::instance()->gameState, GameState::Started);
}

TEST_F(LevelManagerTest, WithoutAContinueControlTheTransitionStartsAtOnce) {
    Launch();
    // With no control to press, waiting for the player would never end, so the finish has to start
    // the transition itself.
    MenuManager::instance()->levelFinishedContinue = nullptr;
    Levels().AddVoxel(Levels().currentLevelTotalVoxels);
    EXPECT_FALSE(Levels().WaitsForContinue());
    EXPECT_TRUE(LevelTransitionController::instance()->IsTransitionRunning());
    RunSeconds(2.5);
    EXPECT_FALSE(Levels().loadingNextLevel);
    EXPECT_FALSE(MenuManager::instance()->cityDestroyedUI->activeSelf()) << "the banner went by itself";
}

TEST_F(LevelManagerTest, AFinishedLevelSetsOffThreeConfettiBurstsAroundTheTornado) {
    Launch();
    // The position is read before the finish, so the bursts are measured from where the tornado
    // stood as the level ended.
    const glm::vec3 tornado = TornadoController::instance()->transform().Position();
    Levels().AddVoxel(Levels().currentLevelTotalVoxels);
    std::vector<glm::vec3> bursts;
    for (const EffectModel& effect : EffectsManager::instance()->spawnedEffects.at(EffectType::Confetti)) {
        // The list may also hold effects that are switched off, and these are not part of this
        // finish.
        if (effect.obj->ActiveSelf()) bursts.push_back(effect.obj->transform().Position());
    }
    ASSERT_EQ(bursts.size(), 3u);
    EXPECT_EQ(bursts[0], tornado);
    // The bursts are expected in the order centre, left, right. With the tornado at x = 100, the
    // second would lie between 70 and 90 and the third between 110 and 130.
    const float left = tornado.x - bursts[1].x;
    const float right = bursts[2].x - tornado.x;
    EXPECT_GE(left, 10.0f);
    EXPECT_LE(left, 30.0f);
    EXPECT_GE(right, 10.0f);
    EXPECT_LE(right, 30.0f);
    for (const glm::vec3& burst : bursts) {
        EXPECT_FLOAT_EQ(burst.y, tornado.y);
        EXPECT_FLOAT_EQ(burst.z, tornado.z);
    }
}

TEST_F(LevelManagerTest, APauseOnTheFinishedPanelResumesAtTheNextLevelFromItsStart) {
    Launch();
    const float startingMoney = TornadoController::instance()->startingMoney;
    TornadoController::instance()->money = startingMoney + 5000.0f;
    Levels().AddVoxel(Levels().currentLevelTotalVoxels);
    ASSERT_TRUE(Levels().WaitsForContinue());
    // The stored position already names the next level while the panel is showing, so the restart
    // opens that level directly, without the panel and with the radius back at step 0.
    Engine().SendApplicationPause(true);
    Restart();
    EXPECT_EQ(Levels().levelIndex, 1);
    EXPECT_FALSE(Levels().loadingNextLevel);
    EXPECT_FALSE(MenuManager::instance()->cityDestroyedUI->activeSelf());
    EXPECT_EQ(UpgradeManager::instance()->GetCurrentRadiusIndex(), 0);
}

TEST_F(LevelManagerTest, TheLastLevelOfTheLastWorldStartsTheGameOver) {
    SecurePrefs::SetInt(keys::WorldIndex, 3);
    SecurePrefs::SetInt(keys::LevelIndex, 3);
    Launch();
    ASSERT_EQ(Levels().worldIndex, 3);
    Levels().AddVoxel(Levels().currentLevelTotalVoxels);
    EXPECT_EQ(GameManager::instance()->gameState, GameState::GameFinished);
    // The default of 9 cannot be mistaken for the expected 0, so both reads prove that the
    // position was stored again from the beginning.
    EXPECT_EQ(SecurePrefs::GetInt(keys::WorldIndex, 9), 0);
    EXPECT_EQ(SecurePrefs::GetInt(keys::LevelIndex, 9), 0);
}

TEST_F(LevelManagerTest, APauseDuringATransitionSavesTheCityButNotTheCameraOrUpgrades) {
    Launch();
    Levels().AddVoxel(Levels().currentLevelTotalVoxels);
    ASSERT_TRUE(Levels().loadingNextLevel);
    Engine().SendApplicationPause(true);
    EXPECT_TRUE(std::filesystem::exists(WorldFile(Levels().SavedWorldName())));
    // The data folder started empty, so a missing key shows that neither the launch nor this pause
    // wrote it.
    EXPECT_FALSE(SecurePrefs::HasKey(keys::CamPosX));
    EXPECT_FALSE(SecurePrefs::HasKey(keys::RadiusUpgradeIndex));
}

TEST_F(LevelManagerTest, APauseDuringATransitionLetsTheNextLevelStartAfresh) {
    Launch();
    TornadoController& tornado = *TornadoController::instance();
    // The upgrade and the money give the finished level something to carry over, so a leak into
    // the next level would show after the restart.
    UpgradeManager::instance()->DidUpgrade(UpgradeType::Radius, false, true);
    tornado.money = 164000.0f;
    Levels().AddVoxel(Levels().currentLevelTotalVoxels);
    ASSERT_TRUE(Levels().loadingNextLevel);
    const int nextLevel = Levels().currentLevel;
    // The finished level's last voxels are still on their way.
    SendVoxelsOnTheirWay(60);

    // The resume between the two pauses is the point: it must not store upgrades, and the second
    // pause must not store money or particles for a level that has not begun.
    Engine().SendApplicationPause(true);
    Engine().SendApplicationPause(false);
    Engine().SendApplicationPause(true);
    EXPECT_FALSE(SecurePrefs::HasKey(keys::LevelMoney));
    EXPECT_FALSE(SecurePrefs::HasKey(keys::RadiusUpgradeIndex)) << "a resume in the transition saves no upgrades";
    // Sixty particles are in flight, yet zero is stored. They belong to the finished level and
    // would otherwise count towards the next one.
    EXPECT_EQ(SecurePrefs::GetInt(keys::LastActiveParticles, -1), 0);

    Restart();
    EXPECT_EQ(Levels().currentLevel, nextLevel);
    EXPECT_TRUE(Levels().didLoadFromSavedData) << "the city as the finished level left it";
    EXPECT_EQ(Levels().voxelsTaken, 0);
    EXPECT_FLOAT_EQ(TornadoController::instance()->money, TornadoController::instance()->startingMoney);
    EXPECT_EQ(UpgradeManager::instance()->GetCurrentRadiusIndex(), 0);
}

TEST_F(LevelManagerTest, EveryVoxelIsTakenLeftOrOnItsWayAcrossResumeBackupAndRestart) {
    Launch();
    // The total is measured, not taken from a record, and covers every district. After the two
    // steps below it is made up of 300 taken, 40 on their way and the rest still standing.
    const int cityTotal = VoxelsAccountedFor();
    TakeVoxels(300);
    SendVoxelsOnTheirWay(40);
    ASSERT_EQ(VoxelsAccountedFor(), cityTotal);
    Engine().SendApplicationPause(true);

    Restart();  // from the saved city; its backup is written now
    EXPECT_EQ(Levels().voxelsTaken, 340) << "the voxels on their way at the pause count as taken";
    EXPECT_EQ(VoxelsAccountedFor(), cityTotal);

    TakeVoxels(100);
    SendVoxelsOnTheirWay(7);
    Engine().SendApplicationPause(true);
    std::filesystem::remove(WorldFile(Levels().SavedWorldName()));
    Restart();  // from the backup city, which the later pause's particles never left
    // The backup dates from the previous restart, so the later 100 and 7 voxels stand in the city
    // again and the count returns to 300 + 40 = 340.
    EXPECT_EQ(Levels().voxelsTaken, 340);
    EXPECT_EQ(VoxelsAccountedFor(), cityTotal);

    std::filesystem::remove(WorldFile(Levels().SavedWorldName()));
    std::filesystem::remove(WorldFile(Levels().BackupWorldName()));
    Restart();  // from the initial city
    EXPECT_EQ(Levels().voxelsTaken, 0);
    EXPECT_EQ(VoxelsAccountedFor(), cityTotal);
}

TEST_F(LevelManagerTest, AResumedLevelWhoseDistrictWasEatenIntoCountsWhatIsLeftAndEnds) {
    // The saved city (from an earlier layout of Downtown) lacks most of what the fourth level's
    // last step reaches from where the level now starts: the level counts what is left there
    // for the tornado, and a player who bought the whole reach takes it, however little, and
    // the level ends.
    RestartOn("stalled-save", TopRadiusStep(3, 0));
    ASSERT_EQ(Levels().currentLevel, 3);
    ASSERT_TRUE(Levels().didLoadFromSavedData);
    // A smaller total than the record's shows that the level counted what is really left; with the
    // recorded total it could wait for voxels that no longer exist.
    EXPECT_LT(Levels().currentLevelTotalVoxels, Record(3, 0).totalVoxels);
    EXPECT_EQ(Levels().voxelsTaken, 0);

    // The launch holds the tornado still, so it has to be released before it can finish the level
    // by itself. The loop allows it sixty seconds.
    TornadoController::instance()->AttractingStatus(true);
    for (int second = 0; second < 60 && !Levels().loadingNextLevel; ++second) RunSeconds(1.0);
    EXPECT_TRUE(Levels().loadingNextLevel) << Levels().voxelsTaken << " of " << Levels().currentLevelTotalVoxels;
}

TEST_F(LevelManagerTest, VoxelsGoneFromTheNextDistrictAfterItWasCountedAheadAreNotCountedAtItsSetUp) {
    Launch();
    Levels().AddVoxel(Levels().currentLevelTotalVoxels);
    ASSERT_TRUE(MenuManager::instance()->levelFinishedContinue->Click());
    const LevelTranstionConfig& next = Record(Levels().currentLevel, 0);
    ASSERT_FALSE(next.district.Empty());
    // Most of the transition is left when the district has been counted ahead.
    RunSeconds(1.0);
    ASSERT_TRUE(LevelTransitionController::instance()->IsTransitionRunning());
    int cleared = 0;
    for (voxel::VoxelChunk* chunk : World().GetChunks()) {
        // Rounding down before the cast matters below zero: a position of minus half a chunk
        // belongs to chunk -1, while a plain cast would give 0.
        const int chunkX = static_cast<int>(std::floor(chunk->position.x / voxel::kChunkSize));
        const int chunkZ = static_cast<int>(std::floor(chunk->position.z / voxel::kChunkSize));
        if (!next.district.Contains(chunkX, chunkZ)) continue;
        // Counted before the chunk is cleared, since afterwards nothing would be left to count.
        cleared += ChunkController::CountCollectableVoxels(*chunk, Levels().worldIndex);
        World().ClearChunk(chunk);
    }
    ASSERT_GT(cleared, 0);
    // The starting value of -1 cannot be a real count, so it would reveal a set-up that never
    // happened.
    int countedAtSetUp = -1;
    // The total is captured at the moment of set-up, before later play can change it. The handler
    // writes to a local declared above it, so the subscription ends before that variable does.
    const auto setUp = LevelManager::OnLevelSetUp.AddScoped([&] { countedAtSetUp = Levels().currentLevelTotalVoxels; });

    RunSeconds(1.5);

    EXPECT_EQ(countedAtSetUp, TornadoController::instance()->GetAllVoxelParticles())
        << "nothing is left in the district but what is still on its way";
}

TEST_F(LevelManagerTest, OnlyAResumeAfterASavingPauseResetsTheChunks) {
    Launch();
    // This resume has no pause before it, so it has nothing to put back and must not write
    // anything.
    Engine().SendApplicationPause(false);
    EXPECT_FALSE(SecurePrefs::HasKey(keys::RadiusUpgradeIndex)) << "nothing was saved, so nothing is reset";
    Engine().SendApplicationPause(true);
    // A second pause without a resume in between must leave the request for a chunk reset
    // standing.
    Engine().SendApplicationPause(true);
    EXPECT_EQ(SecurePrefs::GetInt(keys::NeedToResetChunks, 0), 1);
    Engine().SendApplicationPause(false);
    EXPECT_EQ(SecurePrefs::GetInt(keys::NeedToResetChunks, 1), 0);
    EXPECT_EQ(SecurePrefs::GetInt(keys::LastActiveParticles, 1), 0);
}

TEST_F(LevelManagerTest, ProgressAndViewDistanceFollowTheirFormulas) {
    Launch();
    Levels().levelIndex = 2;
    Levels().currentWorld.totalLevels = 4;
    Levels().currentLevelTotalVoxels = 1000;
    Levels().voxelsTaken = 500;
    // Two finished levels and half of the third, out of four: (2 + 500 / 1000) / 4 = 0.625.
    EXPECT_FLOAT_EQ(Levels().CurrentWorldProgress(), 0.625f);
    Levels().UpdateChunkVisibleDistance(0.5f);
    EXPECT_EQ(World().VisibleChunksDistance(), 9);
    EXPECT_FLOAT_EQ(World().FogDistance(), 375.0f);
}

}  // namespace
}  // namespace vc::game
