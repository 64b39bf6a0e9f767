// The tornado's money, its three upgrade effects and fever.
#include <algorithm>

#include <glm/common.hpp>

#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/player/PlayerController.h"
#include "game/tornado/TornadoController.h"
#include "game/tornado/TornadoEffectConfig.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Time.h"
#include "platform/engine/VisualEffect.h"

namespace vc::game {
namespace {
// Fever speeds the swirl up by this factor, once per switch.
constexpr float kFeverParticleSpeedFactor = 1.25f;
// The last three radius steps release three times the particles.
constexpr int kFinalStepsParticleFactor = 3;
}  // namespace

// The index counts from 0, so 1 is added to let the first level already earn a full step. With a
// base of 2, an incomMultiplier of 1.5 and index 3, a voxel earns 2 * (4 * 1.5) = 12; an earnings
// multiplier of 2 makes it 24. With no player the boost is 1, not 0, so income goes on.
float TornadoController::GetCurrentIncomeValue() const {
    const PlayerController* player = playerController != nullptr ? playerController.Get() : PlayerController::Existing();
    const float boost = player != nullptr ? player->earningsMultiplier : 1.0f;
    return baseIncomeForCube * (static_cast<float>(incomeLevelIndex + 1) * incomMultiplier) * boost;
}

// The -1 marker is exchanged for a real amount before anything is added; otherwise the total and
// the tallies would each drop by 1. Sources other than Tap and Take still reach the total and the
// level's earnings, but neither of the two tallies.
void TornadoController::AddMoney(float value, MoneySource source) {
    // Exactly -1 stands for one voxel's income.
    if (value == -1.0f) value = GetCurrentIncomeValue();
    money += value;
    if (source == MoneySource::Tap) moneyFromTaps += value;
    if (source == MoneySource::Take) moneyFromTakes += value;
    if (LevelManager* levels = LevelManager::Existing()) levels->thisLevelMoneyEarned += value;
    if (MenuManager* menu = MenuManager::Existing()) menu->UpdateMoneyText(money);
}

// A price equal to the balance is accepted and leaves 0. The negated test also refuses a NaN
// price, which would pass a plain "price > money" check and spoil the balance. On refusal nothing
// changes.
bool TornadoController::SubMoney(float price) {
    if (!(price <= money)) return false;
    money -= price;
    if (MenuManager* menu = MenuManager::Existing()) menu->UpdateMoneyText(money);
    return true;
}

void TornadoController::UpgradeIncome(int index) { incomeLevelIndex = index; }

void TornadoController::UpgradeSpeed(int index) {
    if (TornadoEffectConfig* effects = tornadoEffectConfig.Get()) {
        effects->UpdateSpeedByLayer(tornadoSpeedMultiplier, index, TornadoLayer::mid);
    }
    const float step = static_cast<float>(index);
    // Rotation and the two lift speeds are worked out from their recorded bases, so passing the
    // same index twice gives the same three values, and index 0 gives the bases.
    rotationSpeed = baseRotationSpeed + rotationSpeedMultiplier * step;
    lerpSpeed = lerpSpeed + towardstornadoSpeedMultiplier * step;
    minLerpUpSpeed = baseMinLerpUpSpeed + speedUpgradeMultiplier * step;
    maxLerpUpSpeed = baseLerpUpSpeed + speedUpgradeMultiplier * step;
    SetParticleSimulationSpeed(lerpSpeed);
}

// A growth still running is killed first, since two routines would write the same scale and
// position in turn. The new one starts from whatever scale the old one had reached.
void TornadoController::UpgradeRadius(int index) {
    engine::Scheduler& routines = engine::Engine::Current().Routines();
    if (scaleCoroutine) routines.Kill(scaleCoroutine);
    scaleCoroutine = StartCoroutine(Growth(index));
}

engine::Routine TornadoController::Growth(int levelIndex) {
    isUsingTornadoVoxelFX = true;
    UpdateTornadoVoxelFX(levelIndex);

    // The range is rebuilt from the unscaled limits at each step, so the factors never pile up
    // from one upgrade to the next. The cast drops the fraction: 5 * 1.5 gives 7.
    currentMinParticlesToAttract =
        static_cast<int>(static_cast<float>(minParticlesToAttract) * particlesToAttractMultiplier);
    currentMaxParticlesToAttract =
        static_cast<int>(static_cast<float>(maxParticlesToAttract) * particlesToAttractMultiplier);
    // A negative maximum level switches the boost off. With a maximum of 10 it applies from
    // levelIndex 8 on.
    if (currentMaxTornadoLevel >= 0 && levelIndex + 2 >= currentMaxTornadoLevel) {
        currentMinParticlesToAttract *= kFinalStepsParticleFactor;
        currentMaxParticlesToAttract *= kFinalStepsParticleFactor;
    }

    engine::Transform& body = transform();
    const auto atLastStep = [levelIndex] { return levelIndex == UpgradeManager::instance()->MaxRadiusUpgrades(); };
    const glm::vec3 startScale = body.localScale;
    // A tornado already at its largest scale skips the animation, but the particle settings above
    // have been updated by then, and the trigger must still get its last radius here.
    if (startScale.x >= maxScale) {
        if (atLastStep()) SetColliderSize(kLastStepColliderRadius);
        co_return;
    }
    const float s = std::clamp(baseScale + scaleMultiplier * static_cast<float>(levelIndex), minScale, maxScale);
    const glm::vec3 targetScale(s);
    const glm::vec3 startPosition = body.localPosition;
    glm::vec3 targetPosition = startPosition;
    // The foot stays on the ground as the funnel grows.
    targetPosition.y = s * yPosOffset;

    // t runs from 0 to 1 in 1 / scaleLerpSpeed seconds and stands still while an ad shows. Scale
    // and position share the same k, so they stay in step.
    float t = 0.0f;
    while (t < 1.0f) {
        if (!IsShowingAd()) {
            t += engine::Time::deltaTime() * scaleLerpSpeed;
            const float k = std::clamp(t, 0.0f, 1.0f);
            body.localScale = glm::mix(startScale, targetScale, k);
            body.localPosition = glm::mix(startPosition, targetPosition, k);
        }
        // The wait sits outside the ad check: inside it, the loop would spin without ever yielding
        // while an ad is showing.
        co_await engine::NextFrame{};
    }
    body.localScale = targetScale;
    body.localPosition = targetPosition;
    if (atLastStep()) SetColliderSize(kLastStepColliderRadius);
}

void TornadoController::UpdateFeverTornado(bool state) {
    // The swirl speed is multiplied and divided relative to its present value, so a repeated call
    // with the same state must do nothing. Two switches on in a row would otherwise give 1.25 *
    // 1.25 = 1.5625 times the speed.
    if (state == isVFXPlaying) return;
    engine::VisualEffect* effect = tornadoFeverVFX.Get();
    engine::ParticleSystem* swirl = tornadoVoxelFX.Get();
    if (state) {
        if (effect != nullptr) {
            effect->gameObject().SetActive(true);
            effect->Play();
        }
        if (swirl != nullptr) swirl->SetSimulationSpeed(swirl->simulationSpeed() * kFeverParticleSpeedFactor);
    } else {
        if (effect != nullptr) {
            effect->Stop();
            effect->gameObject().SetActive(false);
        }
        // Dividing by the same factor undoes the switch on: 2.0 becomes 2.5 in fever and 2.0 again
        // after it.
        if (swirl != nullptr) swirl->SetSimulationSpeed(swirl->simulationSpeed() / kFeverParticleSpeedFactor);
    }
    isVFXPlaying = state;
}

}  // namespace vc::game
