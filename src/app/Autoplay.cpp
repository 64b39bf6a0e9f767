/*
 * Follows a running game frame by frame and turns each level into a record that is printed and can
 * be written as JSON. BeginLevel takes the baselines and opens current_, a callback on the game's
 * level-finished event fills and closes it, and AfterFrame moves it to levels_ and waits for the
 * next level. RecordFrameTime has to run after the frame's update and before AfterFrame, because
 * it files the time by the state AfterFrame is about to change. Finish closes a level still open,
 * so the report is complete only after it.
 */
#include "app/Autoplay.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/FrameTimes.h"
#include "game/core/GameManager.h"
#include "game/core/MoneyManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::app {
namespace {

// Filled and empty marks together must come to this width, in the progress line and in the
// finished line alike.
constexpr int kBarWidth = 20;
// A progress line at every tenth of the level, and at least this often in game seconds.
constexpr double kPrintInterval = 15.0;

// Without a money manager the amount is written plainly: 1234.5 becomes $1234.50.
std::string Money(float value) {
    if (const game::MoneyManager* money = game::MoneyManager::Instance()) {
        return money->FormatEveryThirdPower(value, "N2", true);
    }
    return fmt::format("${:.2f}", value);
}

// The formatter takes a float, so counts above 16,777,216 may lose their last digit here. The
// final table and the JSON use the integers themselves.
std::string Count(int value) {
    if (const game::MoneyManager* money = game::MoneyManager::Instance()) {
        return money->FormatEveryThirdPower(static_cast<float>(value), "N0", false);
    }
    return std::to_string(value);
}

}  // namespace

// Adds up all chunks, so its cost grows with the city. It is reached only through Measure, at a
// level's start and end, and not on ordinary frames.
int VoxelsLeftInCity(const game::LevelManager& levels) {
    const voxel::VoxelEnvironment* environment = levels.voxelEnvironment.Get();
    // A missing environment gives 0, the same answer as an emptied city.
    if (environment == nullptr) return 0;
    int left = 0;
    for (const voxel::VoxelChunk* chunk : environment->GetChunks()) {
        left += game::ChunkController::CountCollectableVoxels(*chunk, levels.worldIndex);
    }
    return left;
}

// Copies the current state of the managers and helpers over the record. A manager that does not
// exist leaves its fields as they were, so a record measured earlier keeps its last known values.
// It reads the baselines and level start that BeginLevel sets, so those must be in place first.
void Autoplay::Measure(engine::Engine& engine, LevelRecord& record) const {
    const auto* levels = game::LevelManager::Existing();
    const auto* tornado = game::TornadoController::Existing();
    if (levels != nullptr) {
        record.voxelsTaken = levels->voxelsTaken;
        record.voxelsLeft = VoxelsLeftInCity(*levels);
    }
    if (tornado != nullptr) {
        record.money = tornado->money;
        record.voxelsOnTheWay = tornado->GetAllVoxelParticles();
        // The tornado's counter is not reset here, so the level's share is a difference: 12 at the
        // start and 20 now gives 8.
        record.objectsCaught = tornado->objectsCaught - caughtAtStart_;
    }
    if (levels != nullptr) record.moneyEarned = levels->thisLevelMoneyEarned - earnedAtStart_;
    if (const auto* upgrades = game::UpgradeManager::Existing()) {
        // AfterFrame has normally noted a purchase already. If it saw one at 42.5 s, the counts
        // match here and 42.5 stays; only a purchase not yet seen gets the present time.
        if (upgrades->upgradesBought != record.upgradesBought) {
            record.lastUpgradeSeconds = engine.GetTime().time - levelStartedAt_;
        }
        record.upgradesBought = upgrades->upgradesBought;
    }
    // Needs no baseline, because BeginLevel resets the player's counts.
    record.taps = player_.taps();
    record.achievementsCollected = collector_.collected();
    record.moneyFromRewards = collector_.moneyCollected();
    record.gameSeconds = engine.GetTime().time - levelStartedAt_;
    record.moneyFromTaps = timeline_.MoneyFromTaps();
    record.moneyFromVoxels = timeline_.MoneyFromVoxels();
    record.rewards = rewardCounts_.Counts();
    record.timeline = timeline_.Samples();
    record.purchases = timeline_.Purchases();
}

// Opens a record for the level now set up. Without a level manager it returns with current_ still
// empty, and AfterFrame tries again on the next frame.
void Autoplay::BeginLevel(engine::Engine& engine) {
    const auto* levels = game::LevelManager::Existing();
    if (levels == nullptr) return;
    LevelRecord record;
    record.worldIndex = levels->worldIndex;
    record.worldName = levels->currentWorld.name;
    record.level = levels->currentLevel;
    record.levelIndex = levels->levelIndex;
    record.levelTotalVoxels = levels->currentLevelTotalVoxels;
    record.policy = PolicyName(policy_);
    // The timeline and reward counts start from this same moment, so their times and the record's
    // seconds share one zero.
    levelStartedAt_ = engine.GetTime().time;
    timeline_.Begin(levelStartedAt_);
    rewardCounts_.Begin(levelStartedAt_);
    earnedAtStart_ = levels->thisLevelMoneyEarned;
    if (const auto* tornado = game::TornadoController::Existing()) caughtAtStart_ = tornado->objectsCaught;
    player_.ResetCounts();
    collector_.ResetCount();
    // Comes after the baselines and resets above; measured earlier, the new record would carry
    // over the previous level's figures.
    Measure(engine, record);
    record.gameSeconds = 0.0;
    // Voxels on the way are included, since some may already be out of the city at the start: 0
    // taken, 990 left and 10 on the way give 1000.
    record.levelStartTotal = record.voxelsTaken + record.voxelsLeft + record.voxelsOnTheWay;
    current_ = record;
    // No real tenth is -1, so the first progress call prints at once.
    lastDecile_ = -1;
    lastPrintAt_ = levelStartedAt_;
    fmt::print(out_, "autoplay: {} level {} (position {}): {} voxels to take, {} in the city\n", record.worldName,
               record.level, record.levelIndex, Count(record.levelTotalVoxels), Count(record.voxelsLeft));

    // The level's last voxels are counted in the same call that clears its counters for the
    // next level, so the finished level is measured from inside that call.
    // That measuring is this tool's work, not the game's: its time is taken out of the frame's.
    finishedSubscription_ = game::LevelManager::OnLevelFinished.AddScoped([this, &engine] {
        // Nothing to close when no level is open.
        if (!current_) return;
        const auto measuringStarted = std::chrono::steady_clock::now();
        // The callback holds this object and the engine by reference, so both must stay where they
        // are until the subscription is reset.
        Measure(engine, *current_);
        current_->finished = true;
        const std::chrono::duration<double, std::milli> measuring = std::chrono::steady_clock::now() - measuringStarted;
        // Added up rather than assigned, then subtracted and cleared by RecordFrameTime for the
        // frame being timed.
        measuringInFrameMs_ += measuring.count();
    });
}

void Autoplay::PrintProgress(engine::Engine& engine) {
    const auto* levels = game::LevelManager::Existing();
    const auto* tornado = game::TornadoController::Existing();
    if (levels == nullptr || tornado == nullptr || !current_) return;
    // The clamp also protects the bar: a share above 1 would make the empty part negative, and its
    // cast to an unsigned size would ask for an enormous string.
    const float share = std::clamp(levels->CurrentGameProgress(), 0.0f, 1.0f);
    const int decile = static_cast<int>(share * 10.0f);
    const double now = engine.GetTime().time;
    // Prints when the tenth changes or 15 game seconds have passed since the last line, so a slow
    // stretch still shows signs of life.
    if (decile == lastDecile_ && now - lastPrintAt_ < kPrintInterval) return;
    lastDecile_ = decile;
    lastPrintAt_ = now;
    // The bar rounds while the tenth and the percentage truncate. A share of 0.375 gives tenth 3,
    // 8 marks of 20 (7.5 rounded up) and 37%.
    const int filled = static_cast<int>(std::lround(share * static_cast<float>(kBarWidth)));
    fmt::print(out_, "  [{}{}] {:3d}%  {}/{} voxels  {}  {:.1f} s\n",
               std::string(static_cast<std::size_t>(filled), '#'),
               std::string(static_cast<std::size_t>(kBarWidth - filled), '-'), static_cast<int>(share * 100.0f),
               Count(levels->voxelsTaken), Count(levels->currentLevelTotalVoxels), Money(tornado->money),
               now - levelStartedAt_);
}

// A small state machine over current_ and waitingForNextLevel_: no level yet, level in play, level
// just finished, and waiting for the next. Each call handles one state, and the first three return
// early.
void Autoplay::AfterFrame(engine::Engine& engine) {
    if (done_) return;
    const auto* gameManager = game::GameManager::Existing();
    if (gameManager == nullptr) return;

    // Also reached after a wait that ended before the game was in its started state; the level is
    // then opened on a later frame.
    if (!current_ && !waitingForNextLevel_) {
        if (gameManager->gameState == game::GameState::Started) BeginLevel(engine);
        return;
    }
    if (current_ && !current_->finished) {
        timeline_.AfterFrame(engine.GetTime().time);
        // Takes unscaled time, which goes on while the game's own clock is stopped.
        rewardCounts_.AfterFrame(engine, static_cast<double>(engine.GetTime().unscaledDeltaTime));
        // Checked each frame so the purchase time is right to the frame. Measure would be too
        // heavy for this, as it counts the whole city.
        if (const auto* upgrades = game::UpgradeManager::Existing();
            upgrades != nullptr && upgrades->upgradesBought != current_->upgradesBought) {
            current_->lastUpgradeSeconds = engine.GetTime().time - levelStartedAt_;
            current_->upgradesBought = upgrades->upgradesBought;
        }
        PrintProgress(engine);
        return;
    }
    if (current_ && current_->finished) {
        // Only a reference into current_, so the lines below must print and copy it before
        // current_ is reset.
        const LevelRecord& record = *current_;
        fmt::print(out_, "  [{}] 100%  level finished in {:.1f} s of game time: {} voxels taken of {}, {}\n",
                   std::string(kBarWidth, '#'), record.gameSeconds, Count(record.voxelsTaken),
                   Count(record.levelTotalVoxels), Money(record.money));
        levels_.push_back(record);
        current_.reset();
        // Dropped here, after the event has returned, and not from within the callback that it
        // owns.
        finishedSubscription_.Reset();
        // From now on RecordFrameTime adds frames to the stored record's transition times.
        waitingForNextLevel_ = true;
        sawTransition_ = false;
        return;
    }
    // The next level starts once the transition has set it up; the world may be over instead.
    const auto* transitions = game::LevelTransitionController::Existing();
    const auto* levels = game::LevelManager::Existing();
    const bool transitionRunning = transitions != nullptr && transitions->IsTransitionRunning();
    // Tested before the level count, so a finished world ends the run even when more levels were
    // asked for.
    if (gameManager->gameState == game::GameState::GameFinished) {
        fmt::print(out_, "autoplay: the world is finished\n");
        done_ = true;
        return;
    }
    if (transitionRunning || (levels != nullptr && levels->loadingNextLevel)) {
        // The flag keeps the message to one line per transition, however many frames it lasts.
        if (!sawTransition_) {
            sawTransition_ = true;
            fmt::print(out_, "autoplay: the transition to the next level has started\n");
        }
        return;
    }
    // Reached only when no transition or load is running, so the run ends with the next level
    // ready. With 2 levels to play, the first finish falls through to BeginLevel and the second
    // stops here. A request for 0 still plays one level, as the count is not tested before a
    // finish.
    if (static_cast<int>(levels_.size()) >= levelsToPlay_) {
        fmt::print(out_, "autoplay: the next level is set up\n");
        done_ = true;
        return;
    }
    waitingForNextLevel_ = false;
    if (gameManager->gameState == game::GameState::Started) BeginLevel(engine);
}

void Autoplay::RecordFrameTime(double milliseconds) {
    // A 21 ms frame with 5 ms of measuring counts as 16 ms. The floor at zero keeps differences
    // between the two clocks from giving a negative time.
    milliseconds = std::max(0.0, milliseconds - measuringInFrameMs_);
    // Cleared before the early return, so no measuring time carries over into a later frame.
    measuringInFrameMs_ = 0.0;
    if (done_) return;
    if (current_) {
        current_->frameMs.push_back(milliseconds);
        // The finishing frame goes into both lists: it belongs to the level's play and also begins
        // the transition.
        if (current_->finished) current_->transitionFrameMs.push_back(milliseconds);
    } else if (waitingForNextLevel_ && !levels_.empty()) {
        levels_.back().transitionFrameMs.push_back(milliseconds);
    }
}

// A level still open is measured one last time and stored with its finished flag as it stands, so
// a run cut short still reports its last level. A second call would print the table again but add
// no record.
void Autoplay::Finish(engine::Engine& engine) {
    if (current_) {
        Measure(engine, *current_);
        levels_.push_back(*current_);
        current_.reset();
    }
    // Ends the callback's hold on this object and the engine, even when the level never finished.
    finishedSubscription_.Reset();
    fmt::print(out_, "autoplay summary ({} policy):\n", PolicyName(policy_));
    fmt::print(out_, "  {:<10} {:>5} {:>8} {:>9} {:>9} {:>12} {:>8} {:>9} {:>6}  {}\n", "world", "level", "seconds",
               "taken", "of", "earned", "upgrades", "last buy", "taps", "");
    for (const LevelRecord& record : levels_) {
        fmt::print(out_, "  {:<10} {:>5} {:>8.1f} {:>9} {:>9} {:>12} {:>8} {:>8.1f}s {:>6}  {}\n", record.worldName,
                   record.level, record.gameSeconds, record.voxelsTaken, record.levelTotalVoxels,
                   Money(record.moneyEarned), record.upgradesBought, record.lastUpgradeSeconds, record.taps,
                   record.finished ? "finished" : "not finished");
    }
}

namespace {

// Rounds to the nearest multiple of unit, halves away from zero: 12.3456 with 0.01 becomes 1235
// hundredths, 12.35. Floats need this, since 0.1f widened to double would be written as
// 0.10000000149011612.
double Rounded(double value, double unit) { return std::round(value / unit) * unit; }

nlohmann::ordered_json TimelineJson(const std::vector<TimelineSample>& samples) {
    // Made an array from the start, so a level without samples is written as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TimelineSample& s : samples) {
        list.push_back({{"t", s.t},
                        {"money", Rounded(static_cast<double>(s.money), 0.01)},
                        {"moneyFromTaps", Rounded(static_cast<double>(s.moneyFromTaps), 0.01)},
                        {"moneyFromVoxels", Rounded(static_cast<double>(s.moneyFromVoxels), 0.01)},
                        {"voxelsTaken", s.voxelsTaken},
                        {"radiusStep", s.radiusStep},
                        {"speedStep", s.speedStep},
                        {"incomeStep", s.incomeStep}});
    }
    return list;
}

nlohmann::ordered_json FrameTimesJson(const std::vector<double>& frameMs) {
    const FrameTimeSummary summary = SummarizeFrameTimes(frameMs);
    // A braced list of string and value pairs becomes a JSON object, with the keys kept in the
    // order written here.
    return {{"median", Rounded(summary.median, 0.001)},
            {"p99", Rounded(summary.p99, 0.001)},
            {"worst", Rounded(summary.worst, 0.001)}};
}

// The rewarded figure is given as a sum and also split by kind, so adding all the fields together
// would count adverts twice.
nlohmann::ordered_json AdvertsJson(const AdvertCounts& adverts) {
    return {{"total", adverts.Total()},         {"interstitial", adverts.interstitial},
            {"rewarded", adverts.Rewarded()},   {"rewardedUpgrade", adverts.upgrade},
            {"rewardedOption", adverts.option}, {"rewardedWheel", adverts.wheel}};
}

nlohmann::ordered_json BoostsJson(const RewardCounts& counts) {
    nlohmann::ordered_json boosts = {{"total", counts.BoostsTotal()}};
    // The wheel grants one of the others and nothing of its own.
    for (std::size_t type = 0; type < counts.boosts.size(); ++type) {
        // The position in boosts is the enum's value, so the array and the enum must keep the same
        // order.
        const auto reward = static_cast<game::RewardOptionsType>(type);
        if (reward == game::RewardOptionsType::FortuneWheel) continue;
        // Types never used are written too, as 0, so the set of keys is the same for each level.
        boosts[std::string(game::RewardOptionsTypeName(reward))] = counts.boosts[type];
    }
    return boosts;
}

// One entry per grant in the order held, with times and lengths cut to thousandths of a second.
nlohmann::ordered_json GrantsJson(const std::vector<RewardGrant>& grants) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RewardGrant& grant : grants) {
        list.push_back({{"t", Rounded(grant.t, 0.001)},
                        {"type", std::string(game::RewardOptionsTypeName(grant.type))},
                        {"seconds", Rounded(grant.seconds, 0.001)}});
    }
    return list;
}

nlohmann::ordered_json PurchasesJson(const std::vector<PurchaseRecord>& purchases) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PurchaseRecord& p : purchases) {
        // Seconds keep three decimals and money two, as elsewhere in the report.
        list.push_back({{"t", Rounded(p.t, 0.001)},
                        {"type", p.type},
                        {"step", p.step},
                        {"price", Rounded(static_cast<double>(p.price), 0.01)}});
    }
    return list;
}

}  // namespace

// Builds the whole text in memory, one object per record, in the order the levels were played. The
// library writes a number that is not finite as null, and throws on a string that is not valid
// UTF-8, such as a badly encoded world name.
std::string AutoplayReportJson(const std::vector<LevelRecord>& levels) {
    nlohmann::ordered_json report;
    report["levels"] = nlohmann::ordered_json::array();
    for (const LevelRecord& record : levels) {
        // The voxel counts sit beside levelStartTotal so a reader can check that taken, left and
        // on the way still add up to it.
        report["levels"].push_back({{"world", record.worldIndex},
                                    {"worldName", record.worldName},
                                    {"level", record.level},
                                    {"levelIndex", record.levelIndex},
                                    {"finished", record.finished},
                                    {"gameSeconds", std::round(record.gameSeconds * 1000.0) / 1000.0},
                                    {"voxelsTaken", record.voxelsTaken},
                                    {"levelTotalVoxels", record.levelTotalVoxels},
                                    {"voxelsLeft", record.voxelsLeft},
                                    {"voxelsOnTheWay", record.voxelsOnTheWay},
                                    {"levelStartTotal", record.levelStartTotal},
                                    {"money", record.money},
                                    {"moneyEarned", record.moneyEarned},
                                    {"upgradesBought", record.upgradesBought},
                                    {"lastUpgradeSeconds", std::round(record.lastUpgradeSeconds * 1000.0) / 1000.0},
                                    {"taps", record.taps},
                                    {"objectsCaught", record.objectsCaught},
                                    {"achievementsCollected", record.achievementsCollected},
                                    {"policy", record.policy},
                                    {"moneyFromTaps", Rounded(static_cast<double>(record.moneyFromTaps), 0.01)},
                                    {"moneyFromVoxels", Rounded(static_cast<double>(record.moneyFromVoxels), 0.01)},
                                    {"moneyFromRewards", Rounded(static_cast<double>(record.moneyFromRewards), 0.01)},
                                    {"advertsWatched", AdvertsJson(record.rewards.adverts)},
                                    {"advertSeconds", Rounded(record.rewards.advertSeconds, 0.001)},
                                    {"boostsUsed", BoostsJson(record.rewards)},
                                    {"wheelSpins", record.rewards.wheelSpins},
                                    {"rewardsGranted", GrantsJson(record.rewards.grants)},
                                    {"frameMs", FrameTimesJson(record.frameMs)},
                                    {"timeline", TimelineJson(record.timeline)},
                                    {"purchases", PurchasesJson(record.purchases)}});
    }
    // Indented by two spaces, with a closing newline that dump does not add.
    return report.dump(2) + "\n";
}

bool WriteAutoplayReport(const std::string& path, const std::vector<LevelRecord>& levels, std::string& error) {
    // The text is complete before the file is touched, so an exception while building it leaves an
    // existing report alone.
    const std::string text = AutoplayReportJson(levels);
    // The mode is octal: the owner may write, everyone may read.
    return engine::WriteFileAtomically(path, std::vector<unsigned char>(text.begin(), text.end()), 0644, error);
}

}  // namespace vc::app
