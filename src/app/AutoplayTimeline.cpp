/*
 * Turns the game's running totals into a record of one level. Begin stores the totals and upgrade
 * steps as a baseline; AfterFrame then compares each frame with the last known steps, logs
 * purchases, and only afterwards writes the samples that are due, so a sample already shows the
 * steps bought in its frame. Both calls need times from the same clock.
 */
#include "app/AutoplayTimeline.h"

#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/TornadoController.h"

namespace vc::app {
namespace {

// Same order as the steps and prices in ReadLadder, since one index serves all three.
constexpr const char* kTypeNames[3] = {"radius", "speed", "income"};

}  // namespace

AutoplayTimeline::Ladder AutoplayTimeline::ReadLadder() {
    Ladder ladder;
    const game::UpgradeManager* upgrades = game::UpgradeManager::Existing();
    const game::LevelBasedUpgradeConfig* config =
        upgrades != nullptr ? upgrades->GetCurrentLevelBasedUpgradeConfig() : nullptr;
    // The zero steps returned here stay marked unknown; compared as real ones, a later step 5
    // would look like five purchases.
    if (config == nullptr) return ladder;
    ladder.steps = {config->radiusUpgradeIndex, config->speedUpgradeIndex, config->incomUpgradeIndex};
    ladder.prices = {config->radiusPrice, config->speedPrice, config->incomePrice};
    ladder.known = true;
    return ladder;
}

void AutoplayTimeline::Begin(double now) {
    startedAt_ = now;
    const game::TornadoController* tornado = game::TornadoController::Existing();
    tapsAtStart_ = tornado != nullptr ? tornado->moneyFromTaps : 0.0f;
    takesAtStart_ = tornado != nullptr ? tornado->moneyFromTakes : 0.0f;
    nextSample_ = 0;
    samples_.clear();
    purchases_.clear();
    // Read before the first sample, which copies its steps from ladder_.
    ladder_ = ReadLadder();
    Sample(nextSample_++);
}

float AutoplayTimeline::MoneyFromTaps() const {
    const game::TornadoController* tornado = game::TornadoController::Existing();
    return tornado != nullptr ? tornado->moneyFromTaps - tapsAtStart_ : 0.0f;
}

float AutoplayTimeline::MoneyFromVoxels() const {
    const game::TornadoController* tornado = game::TornadoController::Existing();
    return tornado != nullptr ? tornado->moneyFromTakes - takesAtStart_ : 0.0f;
}

// The second that is due, not the frame's exact time: a frame reaching 2.5 with second 1 still due
// writes samples 1 and 2 with the same state.
void AutoplayTimeline::Sample(int t) {
    TimelineSample sample;
    sample.t = t;
    if (const game::TornadoController* tornado = game::TornadoController::Existing()) sample.money = tornado->money;
    sample.moneyFromTaps = MoneyFromTaps();
    sample.moneyFromVoxels = MoneyFromVoxels();
    if (const game::LevelManager* levels = game::LevelManager::Existing()) sample.voxelsTaken = levels->voxelsTaken;
    sample.radiusStep = ladder_.steps[0];
    sample.speedStep = ladder_.steps[1];
    sample.incomeStep = ladder_.steps[2];
    samples_.push_back(sample);
}

void AutoplayTimeline::AfterFrame(double now) {
    const Ladder ladder = ReadLadder();
    if (ladder.known && ladder_.known) {
        for (std::size_t type = 0; type < 3; ++type) {
            // A step or more bought since the last frame, each at the price then shown.
            for (int step = ladder_.steps[type] + 1; step <= ladder.steps[type]; ++step) {
                const float price = step == ladder_.steps[type] + 1 ? ladder_.prices[type] : ladder.prices[type];
                purchases_.push_back(PurchaseRecord{now - startedAt_, kTypeNames[type], step, price});
            }
        }
    }
    // An unreadable ladder leaves the last known one in place, so steps bought meanwhile are still
    // found once it can be read again.
    if (ladder.known) ladder_ = ladder;
    while (now - startedAt_ >= static_cast<double>(nextSample_) - 1e-9) Sample(nextSample_++);
}

}  // namespace vc::app
