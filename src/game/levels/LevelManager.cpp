/*
 * Picks the world and level to play, loads its city, counts the voxels taken from it and moves on
 * when the level is done. LoadLevel settles the indices first, because the save file names and the
 * choice of city depend on them, then tries the saved city, its backup and the initial one in
 * turn. ResetAll sets the total that AddVoxel and Update measure voxelsTaken against. Both end a
 * level through LevelFinished and NextLevel, where loadingNextLevel blocks further counting until
 * ResetAll clears it. A pause writes keys and city together, and the resume after it clears the
 * marks the pause left.
 */
#include "game/levels/LevelManager.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "game/core/GameManager.h"
#include "game/core/MoneyManager.h"
#include "game/core/SavedKeys.h"
#include "game/core/SessionManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/InPlaceObjs.h"
#include "game/levels/LevelTransitionController.h"
#include "game/levels/SolarSystemManager.h"
#include "game/levels/WorldAssets.h"
#include "game/player/CameraController.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {

using anticheat::SecurePrefs;

// Built from the level number, not its place in the play order: world 0 with currentLevel 3 gives
// "WorldLevel_0_Level_3_savedWorld". The name follows worldIndex and currentLevel as they stand,
// so both must be settled before a load or save asks for it.
std::string LevelManager::SavedWorldName() const {
    return fmt::format("WorldLevel_{0}_Level_{1}_savedWorld", worldIndex, currentLevel);
}

std::string LevelManager::BackupWorldName() const { return SavedWorldName() + "_backup"; }

// Returns 0 for an empty or negative count or total, which also keeps the division from meeting a
// zero total. The result is not capped at 1, so a caller that needs a fraction has to clamp it.
float LevelManager::CurrentGameProgress() const {
    if (voxelsTaken <= 0 || currentLevelTotalVoxels <= 0) return 0.0f;
    return static_cast<float>(voxelsTaken) / static_cast<float>(currentLevelTotalVoxels);
}

// Adds the share of levels already done to a quarter of the level's own progress. With levelIndex
// 1 of 4 levels and half the voxels taken this is 0.25 + 0.125 = 0.375.
float LevelManager::CurrentWorldProgress() const {
    const float done = levelIndex > 0 && currentWorld.totalLevels > 0
                           ? static_cast<float>(levelIndex) / static_cast<float>(currentWorld.totalLevels)
                           : 0.0f;
    return done + 0.25f * std::clamp(CurrentGameProgress(), 0.0f, 1.0f);
}

// Returns false without a voxel environment. An asset that was not found is passed on as a null
// pointer, and the load's own result is returned.
bool LevelManager::LoadInitialWorld() {
    voxel::VoxelEnvironment* environment = voxelEnvironment.Get();
    if (environment == nullptr) return false;
    std::optional<voxel::TextAsset> asset = LoadWorldAsset(currentWorld);
    // The pointer leads into the local asset, so it is good only until this method returns.
    return environment->Modified_LoadGameBinary(true, asset ? &*asset : nullptr, false, nullptr);
}

void LevelManager::OnEnable() {
    // By reference, which reads as null once this manager is gone.
    GameManager::levelScore = [self = engine::Ref<LevelManager>(this)] {
        return self != nullptr ? GameManager::Score(self->voxelsTaken, self->currentLevelTotalVoxels) : 0;
    };
}

void LevelManager::OnDisable() { GameManager::levelScore = nullptr; }

// Wraps round: with three worlds, index 1 gives 2 and index 2 gives 0.
int LevelManager::NextWorldIndex() const {
    return worldIndex + 1 < static_cast<int>(worldConfigs.size()) ? worldIndex + 1 : 0;
}

// Works in a fixed order: stored indices, overrides, range checks, play order, definitions, city,
// then the events. Each index is brought into range before it is used to look something up.
// Without a configured world it stops before raising an event.
void LevelManager::LoadLevel() {
    const SessionManager* session = SessionManager::Instance();
    levelOrderIndex = session != nullptr ? session->fetchedLevelOrderIndex : 0;
    worldIndex = SecurePrefs::GetInt(keys::WorldIndex, 0);
    levelIndex = SecurePrefs::GetInt(keys::LevelIndex, 0);

    const int worldCount = static_cast<int>(worldConfigs.size());
    // The overrides default to -1, which fails the range check and leaves the stored index in
    // force. An override beyond the last world is ignored in the same way.
    if (overRideWorldIndex >= 0 && overRideWorldIndex < worldCount) worldIndex = overRideWorldIndex;
    if (worldCount == 0) {
        engine::Log::Error("No world is configured; the level cannot be loaded");
        return;
    }
    // A stored index from a build with more worlds falls back to the first world.
    if (worldIndex < 0 || worldIndex >= worldCount) worldIndex = 0;
    currentWorld = worldConfigs[static_cast<size_t>(worldIndex)];
    // Checked against the world just chosen, since the number of levels belongs to that world.
    if (overRideLevelIndex >= 0 && overRideLevelIndex < currentWorld.totalLevels) levelIndex = overRideLevelIndex;

    // The fetched number must be below the count of orders, yet the search below matches it
    // against each order's own levelOrderIndex, not its position. With two orders, a fetched 5
    // becomes 0 and the order numbered 0 is looked for.
    if (levelOrderIndex < 0 || levelOrderIndex >= static_cast<int>(currentWorld.LevelOrderConfigs.size())) {
        levelOrderIndex = 0;
    }
    const LevelOrderConfig* order = nullptr;
    for (const LevelOrderConfig& candidate : currentWorld.LevelOrderConfigs) {
        if (candidate.levelOrderIndex == levelOrderIndex) {
            order = &candidate;
            break;
        }
    }
    engine::Log::Debug(fmt::format("Index: {0} ; is null?: {1}", levelOrderIndex, order == nullptr ? "True" : "False"));
    // No order of that number: the world's first order serves.
    if (order == nullptr && !currentWorld.LevelOrderConfigs.empty()) order = &currentWorld.LevelOrderConfigs.front();
    currentLevelOrder = order != nullptr ? *order : LevelOrderConfig{};
    // levelIndex is a place in the play order and currentLevel the level number found there: with
    // the list {0, 2, 1}, index 1 plays level 2. An index outside the list starts again at its
    // first entry.
    if (levelIndex < 0 || levelIndex >= static_cast<int>(currentLevelOrder.levelOrderList.size())) levelIndex = 0;
    currentLevel = currentLevelOrder.levelOrderList.empty()
                       ? 0
                       : currentLevelOrder.levelOrderList[static_cast<size_t>(levelIndex)];
    // The list is configured data, so a number the world does not have falls back to level 0.
    if (currentLevel >= currentWorld.totalLevels || currentLevel < 0) currentLevel = 0;

    // Comes before all the loads below, whichever file they end up reading.
    if (voxel::VoxelEnvironment* environment = voxelEnvironment.Get()) {
        ApplyWorldDefinitions(*environment, currentWorld);
    }

    didLoadFromSavedData = false;
    UpgradeManager* upgrades = UpgradeManager::instance();
    voxel::VoxelEnvironment* environment = voxelEnvironment.Get();
    // -1 stands for no saved city, both when the key was never written and when the failure path
    // below puts it back. A pause sets it to 1.
    if (SecurePrefs::GetInt(keys::DidSaveNewFile, -1) == -1) {
        LoadInitialWorld();
    } else {
        if (environment != nullptr && environment->Modified_LoadGameBinary(true, SavedWorldName(), false, nullptr)) {
            didLoadFromSavedData = true;
            // Voxels still on their way at the save were gone from the city but not yet counted,
            // so they are added here: 900 taken and 40 on the way resume as 940.
            voxelsTaken = SecurePrefs::GetInt(keys::VoxelsTaken, 0) + SecurePrefs::GetInt(keys::LastActiveParticles, 0);
        } else {
            engine::Log::Warning(fmt::format("The saved world {} did not load; trying its backup", SavedWorldName()));
            didLoadFromSavedData =
                environment != nullptr && environment->Modified_LoadGameBinary(true, BackupWorldName(), false, nullptr);
            // The stored upgrade data goes back together with the city, so that both come from the
            // same moment. The voxel count below is read from its backup key for the same reason.
            upgrades->SwapAllSavedDatasWithBackupData();
            // The backup's count already holds the voxels that were on their way when its city
            // was saved (see ResetAll); the particles stored now belong to the later, lost city.
            if (didLoadFromSavedData) {
                voxelsTaken = SecurePrefs::GetInt(keys::Backup(keys::VoxelsTaken), 0);
            } else {
                engine::Log::Warning("The backup world did not load either; the level starts over");
                upgrades->DeleteUpgradesData();
                upgrades->DeletAllBackUpData();
                LoadInitialWorld();
                // Makes the next LoadLevel go straight to the initial city unless a pause has
                // saved a new one by then.
                SecurePrefs::SetInt(keys::DidSaveNewFile, -1);
            }
        }
        // Copies whichever city the steps above loaded, so after a fall back the backup is written
        // afresh from the city now in play. A start without a save skips this.
        CreateWorldBackup();
    }

    // Listeners learn that the city is loaded before the level is shown, and OnLevelLoaded follows
    // once it is. GetWorld comes after both because it raises the tuning and the first count.
    OnWorldLoaded.Raise(didLoadFromSavedData);
    LevelTransitionController::instance()->LoadWithoutTransition(worldIndex, currentLevel, false);
    OnLevelLoaded.Raise();
    // The planet strip is scenery: a scene without one plays the same.
    if (SolarSystemManager* planets = SolarSystemManager::Existing()) planets->SurfPlanets(worldIndex, true);
    GetWorld();
    UpdateVoxelsUI();
}

void LevelManager::GetWorld() {
    OnLevelTuning.Raise(currentLevel, worldIndex);
    OnMovingObjectsSetUp.Raise(currentLevel, worldIndex);
    // A count of nothing: it raises the progress and refreshes the counter, but AddVoxel does not
    // finish a level on a value of 0.
    AddVoxel(0);
}

// Sums the collectable voxels of the chunks in the district's columns. Without an environment it
// returns 0, which ResetAll would take as nothing left.
int LevelManager::VoxelsLeftInDistrict(const ChunkArea& district) const {
    const voxel::VoxelEnvironment* environment = voxelEnvironment.Get();
    if (environment == nullptr) return 0;
    int left = 0;
    environment->ForEachChunkInColumns(
        district.x0, district.z0, district.x1, district.z1,
        [&](const voxel::VoxelChunk& chunk) { left += ChunkController::CountCollectableVoxels(chunk, worldIndex); });
    return left;
}

// Drops what waited from an earlier call before it queues the new district, so chunks of two
// districts never mix. The queue holds references, not counts, and CountAheadStep works it off.
void LevelManager::PrepareDistrictCount(const ChunkArea& district) {
    countAhead_.clear();
    const voxel::VoxelEnvironment* environment = voxelEnvironment.Get();
    if (environment == nullptr || district.Empty()) return;
    environment->ForEachChunkInColumns(district.x0, district.z0, district.x1, district.z1,
                                       [&](const voxel::VoxelChunk& chunk) { countAhead_.emplace_back(&chunk); });
}

// Takes chunks from the back, which makes each removal cheap. With 10 waiting and steps of 4 it
// returns true, true, then false as the last 2 go.
bool LevelManager::CountAheadStep(int chunks) {
    for (int counted = 0; counted < chunks && !countAhead_.empty(); ++counted) {
        if (const voxel::VoxelChunk* chunk = countAhead_.back().Get()) {
            // The number is dropped on purpose: the call is made so that the count is ready when
            // ResetAll's set-up asks for it.
            ChunkController::CountCollectableVoxels(*chunk, worldIndex);
        }
        // A chunk that is gone by now is removed as well and uses up one of the step's chunks, so
        // the loop ends even if none of them exist any more.
        countAhead_.pop_back();
    }
    return !countAhead_.empty();
}

// Works in three passes: add up the voxels per column, find the farthest place in the taking order
// among the columns the reach touches, then sum the columns up to that place. Take three columns
// in a row, the tornado at the first one's corner and a reach of 1.5 chunk sizes. The footprints
// lie 0, 1 and 2 sizes away, so two are touched, the limit is 1 size and the third column is left
// out.
int LevelManager::VoxelsLeftInReach(const ChunkArea& district, glm::vec3 at, float reach) const {
    const voxel::VoxelEnvironment* environment = voxelEnvironment.Get();
    // An empty district must stop here: a zero or negative width or depth would make the size
    // computed for the column table meaningless.
    if (environment == nullptr || district.Empty()) return 0;
    struct Column {
        int voxels = 0;
        // The ground chunk's collider spans the whole column while it holds anything; a column
        // whose ground is gone meets the trigger only where its higher voxels stand, if at all.
        int groundVoxels = 0;
        bool hasChunks = false;
    };
    const int width = district.x1 - district.x0;
    std::vector<Column> columns(static_cast<std::size_t>(width) * static_cast<std::size_t>(district.z1 - district.z0));
    const auto columnAt = [&](int chunkX, int chunkZ) -> Column& {
        // Row by row along x, counted from the district's own corner. It has no range check, so it
        // may only be asked for chunks with x0 <= x < x1 and z0 <= z < z1.
        return columns[static_cast<std::size_t>(chunkZ - district.z0) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(chunkX - district.x0)];
    };
    environment->ForEachChunkInColumns(
        district.x0, district.z0, district.x1, district.z1, [&](const voxel::VoxelChunk& chunk) {
            Column& column = columnAt(chunk.Coord().x, chunk.Coord().z);
            const int collectable = ChunkController::CountCollectableVoxels(chunk, worldIndex);
            column.hasChunks = true;
            column.voxels += collectable;
            // Only chunks low enough to be ground feed groundVoxels, while voxels takes in the
            // whole height. A column with nothing but upper floors left can therefore be counted
            // but cannot extend the limit.
            if (chunk.position.y <= ChunkController::kGroundChunkMaxHeight) {
                column.groundVoxels += collectable;
            }
        });
    const double ax = static_cast<double>(at.x), az = static_cast<double>(at.z);
    // Distances from the tornado to a column's corner (its place in the taking order) and to
    // the nearest point of its footprint.
    const auto cornerDistance = [&](int chunkX, int chunkZ) {
        // Measured to the corner with the lowest x and z, whichever side the tornado stands on.
        return std::hypot(chunkX * voxel::kChunkSize - ax, chunkZ * voxel::kChunkSize - az);
    };
    const auto footprintDistance = [&](int chunkX, int chunkZ) {
        const double x0 = chunkX * voxel::kChunkSize, z0 = chunkZ * voxel::kChunkSize;
        // Zero while the tornado is between the column's two edges, otherwise the gap to the
        // nearer one. Three units before x0 the terms are 3, 0 and a negative number, so dx is 3.
        const double dx = std::max({x0 - ax, 0.0, ax - (x0 + voxel::kChunkSize)});
        const double dz = std::max({z0 - az, 0.0, az - (z0 + voxel::kChunkSize)});
        return std::hypot(dx, dz);
    };
    // Below any real distance, so if the reach touches no ground the last pass adds nothing and
    // the result is 0.
    double lastInOrder = -1.0;
    for (int chunkZ = district.z0; chunkZ < district.z1; ++chunkZ) {
        for (int chunkX = district.x0; chunkX < district.x1; ++chunkX) {
            const Column& column = columnAt(chunkX, chunkZ);
            if (column.groundVoxels > 0 && footprintDistance(chunkX, chunkZ) <= static_cast<double>(reach)) {
                lastInOrder = std::max(lastInOrder, cornerDistance(chunkX, chunkZ));
            }
        }
    }
    int left = 0;
    for (int chunkZ = district.z0; chunkZ < district.z1; ++chunkZ) {
        for (int chunkX = district.x0; chunkX < district.x1; ++chunkX) {
            const Column& column = columnAt(chunkX, chunkZ);
            // Goes by the taking order alone, not by the reach: a column that has lost its ground
            // still counts if its corner is no farther than the limit.
            if (column.hasChunks && cornerDistance(chunkX, chunkZ) <= lastInOrder) left += column.voxels;
        }
    }
    return left;
}

// Starts the count of a level whose city is in place. voxelsTaken must already be right, since it
// goes into both the attainable total and the backup key. Clearing loadingNextLevel lets AddVoxel
// count again.
void LevelManager::ResetAll(const LevelTranstionConfig& config, bool isReset) {
    loadingNextLevel = false;
    // NextLevel subtracts this from the running sum to get what the finished level alone earned.
    moneyEarnedAtLevelStart_ = thisLevelMoneyEarned;
    currentLevelTotalVoxels = config.totalVoxels;
    // An earlier level may have reached into this level's district, and a saved city keeps what it
    // took. The level counts what is still there for it; counting voxels that are gone would put
    // its end, and even its stall share, out of reach for good.
    if (!config.district.Empty()) {
        const int onTheWay = voxelsOnTheWay ? voxelsOnTheWay() : 0;
        // A level laid out for its reach holds only what its last step takes.
        const int left = config.lastStepReach > 0.0f
                             ? VoxelsLeftInReach(config.district, config.tornadoPosition, config.lastStepReach)
                             : VoxelsLeftInDistrict(config.district);
        // Everything the level can still reach. With a configured total of 1000, 200 taken, 700
        // left and 50 on the way it is 950, and the total drops to that. A larger sum leaves the
        // configured total as it is.
        const int attainable = voxelsTaken + left + onTheWay;
        if (attainable < currentLevelTotalVoxels) {
            engine::Log::Info(fmt::format("Level {0}: {1} of its {2} voxels are gone from its district; it counts {3}",
                                          currentLevel, currentLevelTotalVoxels - attainable, currentLevelTotalVoxels,
                                          attainable));
            currentLevelTotalVoxels = attainable;
        }
    }
    InPlaceObjs::instance()->InitStaticObjects(currentLevel, worldIndex);
    UpgradeManager::instance()->SetUpgradeData(currentLevel, worldIndex, didLoadFromSavedData, isReset);
    // A backup city written at load lacks the voxels that were on their way at the pause before:
    // its count is the level's whole count, those voxels included.
    SecurePrefs::SetInt(keys::Backup(keys::VoxelsTaken), voxelsTaken);
    OnMovingObjectsSetUp.Raise(currentLevel, worldIndex);
    OnLevelTuning.Raise(currentLevel, worldIndex);
    CameraController::instance()->SetMaxYPos(config.maxCameraYPos);
    OnLevelSetUp.Raise();
    UpdateVoxelsUI();
}

void LevelManager::AddVoxel(int value) {
    // Voxels that arrive after the level has ended belong to neither level and are dropped.
    if (loadingNextLevel) return;
    OnAchievementProgress.Raise(kVoxelsTakenAchievement);
    voxelsTaken += value;
    // Finishing runs before the progress is raised, so listeners then get the levelIndex that
    // NextLevel has already moved on.
    if (value != 0 && voxelsTaken >= currentLevelTotalVoxels) LevelFinished();
    OnLevelProgress.Raise(CurrentGameProgress(), levelIndex);
    UpdateVoxelsUI();
}

// Ends a level in two ways: at once when everything it counts is taken, or when the count has
// stood still for a while past endGamePercentage. AddVoxel covers the usual end, this covers
// levels where no further voxel arrives.
void LevelManager::Update() {
    if (GameManager::instance()->gameState != GameState::Started) return;
    // Reading the finished level's panel is not playing.
    if (WaitsForContinue()) return;
    const float dt = engine::Time::deltaTime();
    // Keeps running from one level to the next, and NextLevel reports it as the world's seconds.
    timer += dt;
    // A resumed level whose reach holds nothing more (its voxels gone before the tornado came)
    // would wait for ever: with everything it counts taken, it ends.
    if (!loadingNextLevel && currentLevelTotalVoxels <= voxelsTaken) {
        LevelFinished();
        return;
    }
    if (CurrentGameProgress() < endGamePercentage) return;
    endGameTimer += dt;
    if (endGameTimer <= 2.0f) return;
    // Compares the count about every two seconds. Two unchanged checks in a row end the level, and
    // a change starts the tally over. If 500 voxels is the last count, one check notes 500, the
    // next two find it unchanged and the second of them finishes.
    if (voxelsTaken == endGameLastVoxelsTaken) {
        endGameTimer = 0.0f;
        endGameCheckCount += 1;
        if (endGameCheckCount >= 2) LevelFinished();
    } else {
        endGameCheckCount = 0;
        endGameTimer = 0.0f;
    }
    endGameLastVoxelsTaken = voxelsTaken;
}

void LevelManager::LevelFinished() {
    // Checked here as well as in NextLevel, so that a level already on its way out does not raise
    // the confetti again.
    if (loadingNextLevel) return;
    RequestConfetti();
    NextLevel();
}

void LevelManager::RequestConfetti() { OnConfettiRequested.Raise(); }

void LevelManager::ContinueToNextLevel() {
    if (!pendingTransition_) return;
    const PendingTransition next = *pendingTransition_;
    // Cleared before the transition starts, so WaitsForContinue is already false while it runs and
    // a second call finds nothing to start.
    pendingTransition_.reset();
    LevelTransitionController::instance()->StartTransition(next.world, next.world, next.fromLevel, next.toLevel);
}

// Settles what follows, stores it and announces it. Called directly, without LevelFinished, it
// moves on without confetti.
void LevelManager::NextLevel() {
    if (loadingNextLevel) return;
    loadingNextLevel = true;
    // The finished level's keys go and the next level's come in one commit.
    engine::PrefTransaction save = SecurePrefs::BeginTransaction();
    if (OnLevelFinished.HasHandlers()) OnLevelFinished.Raise();
    GameManager::instance()->LevelSegmentCompleted();
    // Filled in before the indices and the count change below: levelIndex 2 is reported as
    // position 3, with the voxels of the level just finished.
    LevelFinishedSummary summary{currentWorld.name, levelIndex + 1, currentWorld.totalLevels,
                                 thisLevelMoneyEarned - moneyEarnedAtLevelStart_, voxelsTaken};
    UpgradeManager* upgrades = UpgradeManager::instance();
    // Both limits apply: in a world of 5 levels whose order lists only 4, the world ends after
    // index 3.
    if (levelIndex + 1 < currentWorld.totalLevels &&
        levelIndex + 1 < static_cast<int>(currentLevelOrder.levelOrderList.size())) {
        OnAchievementProgress.Raise(kLevelFinishedAchievement);
        levelIndex += 1;
        const int previousLevel = currentLevelOrder.levelOrderList[static_cast<size_t>(levelIndex - 1)];
        currentLevel = currentLevelOrder.levelOrderList[static_cast<size_t>(levelIndex)];
        SecurePrefs::SetInt(keys::LevelIndex, levelIndex);
        upgrades->DeleteUpgradesData();
        upgrades->DeletAllBackUpData();
        OnLevelCompleted.Raise(summary);
        OnTransitionAhead.Raise();
        // Set before the wait is asked about, because ContinueToNextLevel starts only what is
        // stored here.
        pendingTransition_ = PendingTransition{worldIndex, previousLevel, currentLevel};
        // With a continue control on the banner the transition waits for the player.
        if (!nextLevelWaitsForContinue || !nextLevelWaitsForContinue()) ContinueToNextLevel();
        voxelsTaken = 0;
    } else {
        OnAchievementProgress.Raise(kWorldFinishedAchievement);
        // Back to the first place in the order, which goes with the new world. Both values are
        // stored below for LoadLevel to read.
        levelIndex = 0;
        worldIndex = NextWorldIndex();
        upgrades->DeleteUpgradesData();
        upgrades->DeletAllBackUpData();
        summary.worldFinished = true;
        summary.worldSeconds = timer;
        summary.worldMoneyEarned = thisLevelMoneyEarned;
        OnLevelCompleted.Raise(summary);
        SecurePrefs::SetInt(keys::LevelIndex, 0);
        SecurePrefs::SetInt(keys::WorldIndex, worldIndex);
        GameManager::instance()->GameFinished();
    }
    // LoadLevel adds this key to the stored count, so particles of the finished level must not
    // remain in it.
    SecurePrefs::SetInt(keys::LastActiveParticles, 0);
    // The frame does not wait for the disk: the commit is synced in the background, and the
    // next save (or the quit) waits for it.
    const auto reportFailure = [](const std::string& error) {
        engine::Log::Error("The finished level could not be saved: " + error);
    };
    std::string error;
    // A commit that cannot begin and one that fails later in the background end in the same log
    // message.
    if (!save.CommitInBackground(reportFailure, error)) reportFailure(error);
    // Starting at 1 brings the next level's first stall check after about one second instead of
    // two. The zero below differs from any count past the threshold, so that check also clears
    // endGameCheckCount, which is still 2 after a stall.
    endGameTimer = 1.0f;
    endGameLastVoxelsTaken = 0;
}

void LevelManager::UpdateVoxelsUI() {
    // Without a money manager the counter shows the plain digits.
    if (const MoneyManager* money = MoneyManager::Instance()) {
        totalVoxelsTMP = money->FormatEveryThirdPower(static_cast<float>(voxelsTaken), "N0", false);
    } else {
        totalVoxelsTMP = std::to_string(voxelsTaken);
    }
}

// Blends from the minimum at t = 0 to the maximum at t = 1. With the default limits, 0.5 gives 9
// chunks and a fog distance of 375.
void LevelManager::UpdateChunkVisibleDistance(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    voxel::VoxelEnvironment* environment = voxelEnvironment.Get();
    if (environment == nullptr) return;
    const float chunks = static_cast<float>(minVisibleChunkDistanceAndroid) +
                         t * static_cast<float>(maxVisibleChunkDistanceAndroid - minVisibleChunkDistanceAndroid);
    // The fraction is cut off, not rounded: t = 0.3 comes to 7.4 and shows 7 chunks.
    environment->SetVisibleChunksDistance(static_cast<int>(chunks));
    environment->SetFogDistance(minFogDistanceAndroid + t * (maxFogDistanceAndroid - minFogDistanceAndroid));
}

void LevelManager::CreateWorldBackup() {
    // Made at load, behind the loading bar: the frame makes the bytes, the disk takes its time
    // behind it, and the level starts once the file is whole.
    if (voxel::VoxelEnvironment* environment = voxelEnvironment.Get()) {
        environment->SaveGameBinaryBehind(BackupWorldName());
    }
}

void LevelManager::OnApplicationPause(bool paused) { OnAppPauseStateChanged(paused); }

// The pause half saves everything as one commit, the resume half clears what the pause marked.
// NeedToResetChunks links them: a resume that finds no such mark does nothing.
void LevelManager::OnAppPauseStateChanged(bool pause) {
    if (pause) {
        // Keys and world file are one save: committed together, or the previous save stays whole.
        engine::PrefTransaction save = SecurePrefs::BeginTransaction();
        // Sends the next LoadLevel to the saved city, so it belongs in the same commit as the file
        // it points to.
        SecurePrefs::SetInt(keys::DidSaveNewFile, 1);
        SecurePrefs::SetInt(keys::NeedToResetChunks, 1);
        // Between levels the camera and the upgrades still belong to the finished level, while
        // currentLevel may already name the next, so neither is stored.
        if (!loadingNextLevel) {
            const glm::vec3 camera = CameraController::instance()->oldCamPos;
            SecurePrefs::SetFloat(keys::CamPosX, camera.x);
            SecurePrefs::SetFloat(keys::CamPosY, camera.y);
            SecurePrefs::SetFloat(keys::CamPosZ, camera.z);
            UpgradeManager::instance()->SaveUpgradesData(currentLevel);
        }
        try {
            // Raised before the city is written, so what listeners change in it or in the keys
            // still goes into this save.
            OnWorldSaving.Raise();
            voxel::VoxelEnvironment* environment = voxelEnvironment.Get();
            if (environment == nullptr) throw std::runtime_error("there is no voxel world");
            // The file joins the open transaction. Each failure here throws, which skips the
            // commit and leaves the reason in lastSaveError.
            if (!environment->_Modified_SaveGameBinary(SavedWorldName(), save)) {
                throw std::runtime_error(environment->LastError());
            }
            std::string error;
            if (!save.Commit(error)) throw std::runtime_error(error);
            lastSaveError.clear();
        } catch (const std::exception& error) {
            lastSaveError = error.what();
            engine::Log::Error(fmt::format("Error saving current world level {0}_{1} with ex.: {2}", worldIndex,
                                           currentLevel, error.what()));
        }
        return;
    }
    if (SecurePrefs::GetInt(keys::NeedToResetChunks, 0) != 1) return;
    engine::PrefTransaction save = SecurePrefs::BeginTransaction();
    SecurePrefs::SetInt(keys::NeedToResetChunks, 0);
    // LoadLevel adds this key to the voxel count, so once this is committed a later load adds
    // nothing from the pause.
    SecurePrefs::SetInt(keys::LastActiveParticles, 0);
    // While the next level loads, the upgrades in hand are the finished level's.
    if (!loadingNextLevel) UpgradeManager::instance()->SaveUpgradesData(currentLevel);
    std::string error;
    if (!save.Commit(error)) engine::Log::Error("The resumed level's state could not be saved: " + error);
    // Raised even if the commit failed: the error is logged and play goes on.
    OnWorldResumed.Raise();
}

}  // namespace vc::game
