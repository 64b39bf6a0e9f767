#include <algorithm>

#include "game/player/PlayerController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace vc::game {

void PlayerController::OnRewardValueBoost(RewardOptionsType type) {
    if (type != RewardOptionsType::EarningBoost && type != RewardOptionsType::SpeedBoost) return;
    // No guard against a second start: each boost runs its own routine and the first to end
    // brings the multiplier back to 1.
    StartCoroutine(MultiplierBoost(type));
}

engine::Routine PlayerController::MultiplierBoost(RewardOptionsType type) {
    if (type == RewardOptionsType::SpeedBoost) {
        speedMultiplier = speedBoost;
        co_await engine::WaitForSeconds{speedBoostTime};
        speedMultiplier = 1.0f;
    } else {
        earningsMultiplier = earningsBoost;
        co_await engine::WaitForSeconds{earningsBoostTime};
        earningsMultiplier = 1.0f;
    }
}

void PlayerController::OnAutoClickerStart() {
    if (isAutoClickerActive) return;
    autoClickCor = StartCoroutine(AutoClicker());
    OnAutoClickerStarted.Raise(autoClickerTime);
}

engine::Routine PlayerController::AutoClicker() {
    isAutoClickerActive = true;
    float elapsed = 0.0f;
    float sinceTap = 0.0f;
    // At most one tap a frame, so a long frame never bunches taps together.
    while (elapsed < autoClickerTime && !stopAllBoosts) {
        const float deltaTime = engine::Time::deltaTime();
        elapsed += deltaTime;
        sinceTap += deltaTime;
        if (sinceTap > timeBettwenClick) {
            sinceTap = 0.0f;
            GiveMoneyFromTap(RandomPositionOnScreen());
        }
        co_await engine::NextFrame{};
    }
    isAutoClickerActive = false;
}

void PlayerController::OnTornadoSacaleBoost() {
    if (isScaleBoostActive) return;
    // Always from and back to the holder's own size, whatever it is at the moment.
    scaleBoostCor = StartCoroutine(ScaleBoost(glm::vec3(1.0f), glm::vec3(1.0f) * scaleBoost, scaleTransitionSpeed));
}

engine::Routine PlayerController::ScaleBoost(glm::vec3 start, glm::vec3 goal, float speed) {
    isScaleBoostActive = true;
    const auto scaleTo = [this](const glm::vec3& scale) {
        if (engine::GameObject* holder = parent.Get()) holder->transform().localScale = scale;
    };
    // A speed that could never arrive makes the change at once rather than never.
    const auto advance = [speed](float t) { return speed > 0.0f ? t + engine::Time::deltaTime() * speed : 1.0f; };

    float t = 0.0f;
    do {
        t = advance(t);
        scaleTo(start + (goal - start) * std::clamp(t, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    } while (t < 1.0f);
    scaleTo(goal);

    // A level transition cuts the hold short, never the growth or the shrinking.
    float held = 0.0f;
    while (held < scaleBoostTime && !stopAllBoosts) {
        held += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }

    t = 0.0f;
    do {
        t = advance(t);
        scaleTo(goal + (start - goal) * std::clamp(t, 0.0f, 1.0f));
        co_await engine::NextFrame{};
    } while (t < 1.0f);
    scaleTo(start);
    isScaleBoostActive = false;
}

void PlayerController::ToogleBoostState(bool stopBoosts) { stopAllBoosts = stopBoosts; }

}  // namespace vc::game
