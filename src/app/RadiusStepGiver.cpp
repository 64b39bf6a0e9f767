/*
 * Gives free radius steps one at a time from AfterFrame, on frames where both managers exist and
 * the game is in its Started state, until the count is used up or the radius is at its maximum.
 */
#include "app/RadiusStepGiver.h"

#include "game/core/GameManager.h"
#include "game/economy/UpgradeManager.h"
#include "platform/engine/Engine.h"

namespace vc::app {
namespace {

constexpr double kSecondsBetweenSteps = 2.0;

}  // namespace

void RadiusStepGiver::AfterFrame(engine::Engine& engine) {
    if (Done()) return;
    const game::GameManager* manager = game::GameManager::Existing();
    game::UpgradeManager* upgrades = game::UpgradeManager::Existing();
    if (manager == nullptr || upgrades == nullptr || manager->gameState != game::GameState::Started) return;
    const double now = engine.GetTime().time;
    if (nextAt_ < 0.0) nextAt_ = now + kSecondsBetweenSteps;
    if (now < nextAt_) return;
    // Counted from now rather than from the missed due time, so a long gap gives one step, not a
    // burst.
    nextAt_ = now + kSecondsBetweenSteps;
    if (upgrades->GetCurrentRadiusIndex() >= upgrades->MaxRadiusUpgrades()) {
        stepsLeft_ = 0;
        return;
    }
    // The rewarded path: the step is given without taking money.
    upgrades->DidUpgrade(game::UpgradeType::Radius, true, true);
    --stepsLeft_;
}

}  // namespace vc::app
