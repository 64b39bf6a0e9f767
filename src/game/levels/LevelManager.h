#pragma once
#include <optional>
#include <string>
#include <vector>

#include <functional>

#include "game/core/MonoSingleton.h"
#include "game/levels/LevelConfigs.h"
#include "game/levels/LevelFinishedSummary.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"

namespace vc::voxel {
class VoxelChunk;
class VoxelEnvironment;
}  // namespace vc::voxel

namespace vc::game {

// Chooses the world and level, has the voxel world load the level's saved, backup or
// initial city, counts the voxels taken, decides when the level is finished and moves on
// to the next level or world. Saves the partly destroyed city when the app is paused.
class LevelManager final : public MonoSingleton<LevelManager> {
public:
    // Raised once per finished level, before its counters are cleared for the next one.
    static inline engine::Notification<> OnLevelFinished;
    // Raised when a level's world is loaded and shown, before its voxels are counted.
    static inline engine::Notification<> OnLevelLoaded;
    // Raised with the level's progress (voxels taken over its total) and its index in the world
    // at every count, also of nothing.
    static inline engine::Notification<float, int> OnLevelProgress;
    // Raised with the finished level's figures once it is decided what comes next.
    static inline engine::Notification<const LevelFinishedSummary&> OnLevelCompleted;
    // Raised with an achievement's id when the level counts towards it: 0 at every count of taken
    // voxels (also of none), 11 when a level is finished and its world has a further one, 12 when
    // a world's last level is finished. The achievements above count it.
    static inline engine::Notification<int> OnAchievementProgress;
    static constexpr int kVoxelsTakenAchievement = 0;
    static constexpr int kLevelFinishedAchievement = 11;
    static constexpr int kWorldFinishedAchievement = 12;
    // Raised when a finished level is celebrated (not when a level is skipped).
    static inline engine::Notification<> OnConfettiRequested;
    // What the level tells the tornado above it, at the moments it used to call it:
    // the city is loaded (from a save or not) and the tornado's reach is to be set for it;
    static inline engine::Notification<bool> OnWorldLoaded;
    // the level's tuning (level number, world index) is to be applied;
    static inline engine::Notification<int, int> OnLevelTuning;
    // the level's moving objects are to be set up (level number, world index);
    static inline engine::Notification<int, int> OnMovingObjectsSetUp;
    // the level is set up and play goes on;
    static inline engine::Notification<> OnLevelSetUp;
    // a finished level gives way to a transition: the tornado stops reaching out;
    static inline engine::Notification<> OnTransitionAhead;
    // the city is about to be written at a pause, and play resumes after one.
    static inline engine::Notification<> OnWorldSaving;
    static inline engine::Notification<> OnWorldResumed;
    // The voxels taken but still on their way to the tornado; the tornado hands this in.
    static inline std::function<int()> voxelsOnTheWay;
    // Whether the next level's transition waits for the player to continue; the interface
    // that has the continue control hands this in while it is enabled. Unset: it goes on.
    static inline std::function<bool()> nextLevelWaitsForContinue;

    engine::Ref<voxel::VoxelEnvironment> voxelEnvironment;
    float endGamePercentage = 0.05f;
    int currentLevelTotalVoxels = 1111110;
    int voxelsTaken = 0;
    float timer = 0.0f;
    float thisLevelMoneyEarned = 0.0f;
    int levelIndex = 0;
    int overRideLevelIndex = -1;
    int levelOrderIndex = 0;
    int currentLevel = 0;
    int worldIndex = 0;
    int overRideWorldIndex = -1;
    std::vector<WorldConfig> worldConfigs;
    // What the voxel counter shows.
    std::string totalVoxelsTMP;
    WorldConfig currentWorld;
    LevelOrderConfig currentLevelOrder;
    bool loadingNextLevel = false;
    bool didLoadFromSavedData = false;
    float endGameTimer = 1.0f;
    int endGameLastVoxelsTaken = 0;
    int endGameCheckCount = 0;
    int minVisibleChunkDistanceAndroid = 5;
    int maxVisibleChunkDistanceAndroid = 13;
    float minFogDistanceAndroid = 300.0f;
    float maxFogDistanceAndroid = 450.0f;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void LoadLevel();
    void ResetAll(const LevelTranstionConfig& config, bool isReset);
    void GetWorld();
    void AddVoxel(int value);
    void LevelFinished();
    void NextLevel();
    // The finished level's continue control: starts the transition to the next level that
    // NextLevel left waiting. Does nothing when none waits.
    void ContinueToNextLevel();
    // Whether the next level's transition waits for the player to continue.
    bool WaitsForContinue() const { return pendingTransition_.has_value(); }
    float CurrentGameProgress() const;
    float CurrentWorldProgress() const;
    void UpdateVoxelsUI();
    void UpdateChunkVisibleDistance(float t);
    void CreateWorldBackup();
    void OnAppPauseStateChanged(bool pause);
    // Why the last pause could not save the level; empty after a pause that saved it.
    std::string lastSaveError;

    // "WorldLevel_{0}_Level_{1}_savedWorld" for the level in play, and its backup's name.
    std::string SavedWorldName() const;
    std::string BackupWorldName() const;

    // Counts ahead, a few chunks a frame, what the next level's set-up will ask of its district,
    // so that the set-up finds the counts made instead of making them all in one frame. Only a
    // head start: a chunk that changes afterwards is counted again at the set-up.
    void PrepareDistrictCount(const ChunkArea& district);
    // Counts up to `chunks` of the waiting chunks; false once none wait.
    bool CountAheadStep(int chunks);

    // The world after the one in play, the first after the last.
    int NextWorldIndex() const;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    bool LoadInitialWorld();
    // The voxels still there to take in a district of the city.
    int VoxelsLeftInDistrict(const ChunkArea& district) const;
    // What is left in the district for a tornado at `at` whose last step reaches `reach`: the
    // columns it meets (by their ground) and every column before them in its taking order
    // (nearest corner first).
    int VoxelsLeftInReach(const ChunkArea& district, glm::vec3 at, float reach) const;

    void RequestConfetti();

    // A transition NextLevel has decided on but not started: (world, from level, to level).
    struct PendingTransition {
        int world = 0;
        int fromLevel = 0;
        int toLevel = 0;
    };
    std::optional<PendingTransition> pendingTransition_;
    // The district's chunks PrepareDistrictCount has not counted yet, last first.
    std::vector<engine::Ref<const voxel::VoxelChunk>> countAhead_;
    // thisLevelMoneyEarned when the level in play was set up.
    float moneyEarnedAtLevelStart_ = 0.0f;
};

}  // namespace vc::game
