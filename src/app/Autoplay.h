#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoplayCollector.h"
#include "app/AutoplayPlayer.h"
#include "app/AutoplayRewardCounts.h"
#include "app/AutoplayTimeline.h"
#include "platform/engine/Notification.h"

namespace vc::game {
class LevelManager;
}

namespace vc::engine {
class Engine;
}

namespace vc::app {

// One level as autoplay saw it.
struct LevelRecord {
    int worldIndex = 0;
    std::string worldName;
    int level = 0;
    int levelIndex = 0;
    double gameSeconds = 0.0;
    int voxelsTaken = 0;
    int levelTotalVoxels = 0;
    // The voxels the tornado could still take, in the whole city.
    int voxelsLeft = 0;
    // Voxels out of the city and not yet counted: still particles and swirling ones not yet paid.
    int voxelsOnTheWay = 0;
    // Taken plus left when the level was set up: what taken + left + on the way must stay.
    int levelStartTotal = 0;
    float money = 0.0f;
    // What the level earned (voxels and taps), the upgrades bought and the taps made in it.
    float moneyEarned = 0.0f;
    int upgradesBought = 0;
    // Game seconds into the level of the last purchase.
    double lastUpgradeSeconds = 0.0;
    int taps = 0;
    // Moving objects and props the tornado caught in the level.
    int objectsCaught = 0;
    // Achievements and missions the player collected in the level.
    int achievementsCollected = 0;
    bool finished = false;
    std::string policy = "human";
    // The level's earnings by where they came from, counted where the money is added.
    float moneyFromTaps = 0.0f;
    float moneyFromVoxels = 0.0f;
    // What the collected achievements and missions paid.
    float moneyFromRewards = 0.0f;
    // The adverts shown in the level, the seconds the game stood still for them, the rewards
    // granted and the wheel's spins.
    RewardCounts rewards;
    std::vector<TimelineSample> timeline;
    std::vector<PurchaseRecord> purchases;
    // Wall time of each simulated frame of the level (the update, no drawing) in milliseconds,
    // the frame it finished in included; and of the frames from that one until the next level
    // was set up (the finished panel, continue, the transition and the next level's set-up).
    std::vector<double> frameMs;
    std::vector<double> transitionFrameMs;
};

// Plays the game without a person: a player that taps, buys and orbits, and an observer that
// watches each frame for the levels' starts and ends, prints a progress bar and a summary, and
// says when it is done (`levels` levels finished and the next one set up, or the world finished).
class Autoplay {
public:
    Autoplay(std::FILE* out, std::uint32_t seed, int levels, AutoplayPolicy policy = AutoplayPolicy::Human)
        : out_(out), player_(seed, policy), policy_(policy), levelsToPlay_(levels) {}

    // Before and after every frame.
    void BeforeFrame(engine::Engine& engine) {
        player_.BeforeFrame(engine);
        // The idle player touches nothing and the tapper only taps: only the human (and the
        // human who takes offers) collects.
        if (BuysUpgrades(policy_)) collector_.BeforeFrame(engine);
    }
    void AfterFrame(engine::Engine& engine);
    // Between the two: the wall time the frame's update took (this tool's own measuring inside
    // it is taken out).
    void RecordFrameTime(double milliseconds);
    bool Done() const { return done_; }
    // At the end of the run, after the pause calls if the run was sent away: closes the level
    // in play as unfinished and prints the summary.
    void Finish(engine::Engine& engine);
    const std::vector<LevelRecord>& Levels() const { return levels_; }

private:
    void BeginLevel(engine::Engine& engine);
    void Measure(engine::Engine& engine, LevelRecord& record) const;
    void PrintProgress(engine::Engine& engine);

    std::FILE* out_;
    AutoplayPlayer player_;
    AutoplayCollector collector_;
    AutoplayPolicy policy_;
    AutoplayTimeline timeline_;
    AutoplayRewardCounts rewardCounts_;
    int levelsToPlay_;
    float earnedAtStart_ = 0.0f;
    int caughtAtStart_ = 0;
    std::vector<LevelRecord> levels_;
    std::optional<LevelRecord> current_;
    double levelStartedAt_ = 0.0;
    int lastDecile_ = -1;
    double lastPrintAt_ = 0.0;
    bool waitingForNextLevel_ = false;
    bool sawTransition_ = false;
    // Time spent measuring a finished level inside the frame now being timed.
    double measuringInFrameMs_ = 0.0;
    engine::ScopedSubscription finishedSubscription_;
    bool done_ = false;
};

// The summary as JSON, written so that a failed write leaves no half file. False with the
// reason in `error`.
// The voxels of the level that still stand in the city and can be taken.
int VoxelsLeftInCity(const game::LevelManager& levels);

bool WriteAutoplayReport(const std::string& path, const std::vector<LevelRecord>& levels, std::string& error);
std::string AutoplayReportJson(const std::vector<LevelRecord>& levels);

}  // namespace vc::app
