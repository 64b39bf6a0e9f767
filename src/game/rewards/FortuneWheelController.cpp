#include "game/rewards/FortuneWheelController.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "game/rewards/AdsManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace vc::game {
namespace {

const glm::vec4 kWhite{1.0f};

void SetColor(const FortuneWheelElementModel& entry, const glm::vec4& color) {
    if (entry.rewardTMP != nullptr) entry.rewardTMP->color = color;
}

}  // namespace

void FortuneWheelController::OnEnable() {
    for (const FortuneWheelElementModel& entry : fortuneWheelElements) SetColor(entry, kWhite);
}

void FortuneWheelController::OnDisable() { isSpinning = false; }

void FortuneWheelController::SpinWheel() {
    if (isSpinning) return;
    // The first and the last entries never win, so a strip needs a third one between them.
    if (fortuneWheelElements.size() < 3) {
        engine::Log::Error(fmt::format("FortuneWheelController: the strip has {} entries and needs at least 3 to spin",
                                       fortuneWheelElements.size()));
        return;
    }
    isSpinning = true;
    StartCoroutine(WheelSpinAnim());
}

void FortuneWheelController::SetStripY(float y) {
    if (rectTransform == nullptr) return;
    rectTransform->SetAnchoredPosition({rectTransform->anchoredPosition().x, y});
}

engine::Routine FortuneWheelController::WheelSpinAnim() {
    for (const FortuneWheelElementModel& entry : fortuneWheelElements) SetColor(entry, kWhite);
    if (!drawsSeeded_) SeedDraws(engine::Random::NextUInt());
    const int count = static_cast<int>(fortuneWheelElements.size());
    const int k = draws_.Range(0, count - 2);
    const FortuneWheelElementModel winner = fortuneWheelElements[static_cast<std::size_t>(k) + 1];
    const float target = minY + elementStep * static_cast<float>(k);

    // The fast spin: one sweep of the strip from minY to maxY every 1/spinSpeed seconds. The
    // phase keeps what runs past the end of a sweep, so the rate holds whatever the frame time.
    float elapsed = 0.0f;
    float phase = 0.0f;
    while (elapsed < spinTime) {
        const float dt = engine::Time::deltaTime();
        elapsed += dt;
        phase += dt * spinSpeed;
        if (phase >= 1.0f) phase = std::fmod(phase, 1.0f);
        SetStripY(minY + std::clamp(phase, 0.0f, 1.0f) * (maxY - minY));
        co_await engine::NextFrame{};
    }

    // The approach to the winner completes in the frame the spin ends: the strip stops on it.
    SetStripY(target);

    const glm::vec4 from = winner.rewardTMP != nullptr ? winner.rewardTMP->color : kWhite;
    elapsed = 0.0f;
    do {
        elapsed += engine::Time::deltaTime();
        const float x = std::fmod(elapsed * flashingSpeed, 2.0f);
        const float f = 1.0f - std::abs(x - 1.0f);
        SetColor(winner, from + (winColor - from) * f);
        co_await engine::NextFrame{};
    } while (elapsed < kFlashSeconds);

    SetColor(winner, winColor);
    if (AdsManager* ads = AdsManager::Existing()) {
        ads->GiveFortuneWheelReward(winner.rewardType);
    } else {
        engine::Log::Error("FortuneWheelController: no AdsManager in the scene; the wheel's reward is lost");
    }
    OnSpinGranted.Raise(winner.rewardType);
    co_await engine::WaitForSeconds{kCloseDelaySeconds};
    OnGamePlayPanelsAsked.Raise(0);
    isSpinning = false;
}

}  // namespace vc::game
