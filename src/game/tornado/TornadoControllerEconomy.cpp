// The tornado's money, its three upgrade effects and fever.
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/TornadoController.h"
#include "game/tornado/TornadoEffectConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/VisualEffect.h"

namespace vc::game {

float TornadoController::GetCurrentIncomeValue() const { return income_.GetCurrentIncomeValue(EarningsBoost()); }

void TornadoController::AddMoney(float value, MoneySource source) {
    // The amount really added can differ from the value passed in, so the level total takes what
    // AddMoney returns. SubMoney leaves that total alone, which makes it earnings and not a
    // balance.
    const float added = income_.AddMoney(value, source, EarningsBoost());
    if (LevelManager* levels = LevelManager::Existing()) levels->thisLevelMoneyEarned += added;
    OnMoneyChanged.Raise(money);
}

bool TornadoController::SubMoney(float price) {
    // A refused price returns before the event, so listeners hear only of payments that went
    // through.
    if (!income_.SubMoney(price)) return false;
    OnMoneyChanged.Raise(money);
    return true;
}

void TornadoController::UpgradeIncome(int index) { income_.UpgradeIncome(index); }

void TornadoController::UpgradeSpeed(int index) {
    if (TornadoEffectConfig* effects = tornadoEffectConfig.Get()) {
        effects->UpdateSpeedByLayer(tornadoSpeedMultiplier, index, TornadoLayer::mid);
    }
    flights_.ApplySpeedStep(index);
    particleStream_.SetSimulationSpeed(lerpSpeed);
}

void TornadoController::UpgradeRadius(int index) {
    engine::Scheduler& routines = engine::Engine::Current().Routines();
    // An earlier growth still under way is stopped first; otherwise two routines would scale the
    // same transform.
    if (scaleCoroutine) routines.Kill(scaleCoroutine);
    isUsingTornadoVoxelFX = true;
    UpdateTornadoVoxelFX(index);
    particleStream_.SetRangeForStep(index, currentMaxTornadoLevel, particlesToAttractMultiplier);
    // Both conditions are passed as functions because the growth routine asks them while it runs,
    // after this call has returned. The index is captured by value for the same reason.
    scaleCoroutine = StartCoroutine(growth_.Grow(
        transform(), index, [this] { return IsShowingAd(); },
        [index] { return index == UpgradeManager::instance()->MaxRadiusUpgrades(); }));
}

void TornadoController::UpdateFeverTornado(bool state) {
    // Only a change of state gets through, so the particle speed is switched once per change even
    // if this is called repeatedly.
    if (state == isVFXPlaying) return;
    engine::VisualEffect* effect = tornadoFeverVFX.Get();
    if (effect != nullptr) {
        if (state) {
            // The object is active before Play, and below it is switched off only after Stop.
            effect->gameObject().SetActive(true);
            effect->Play();
        } else {
            effect->Stop();
            effect->gameObject().SetActive(false);
        }
    }
    particleStream_.SpeedForFever(state);
    // The state is recorded even when there is no effect to show, since the particle speed has
    // changed all the same.
    isVFXPlaying = state;
}

}  // namespace vc::game
