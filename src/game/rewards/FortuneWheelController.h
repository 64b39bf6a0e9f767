#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

#include "game/core/RewardOptionsType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Random.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Text.h"

namespace vc::game {

// One entry of the wheel's strip, in strip order.
struct FortuneWheelElementModel {
    RewardOptionsType rewardType = RewardOptionsType::EarningBoost;
    uikit::Text* rewardTMP = nullptr;
};

// The fortune wheel: a vertical strip of reward entries that sweeps fast for a few seconds,
// stops on an entry drawn at random (never the first or the last), flashes it and grants it.
class FortuneWheelController final : public engine::Component {
public:
    // Raised with 0 when the wheel has granted, to close every pop-up (the menu above does).
    static inline engine::Notification<int> OnGamePlayPanelsAsked;
    // Raised when a spin has handed its reward to the ad layer, with the reward.
    static inline engine::Notification<RewardOptionsType> OnSpinGranted;

    float spinSpeed = 10.0f;
    float elementStep = 130.0f;
    float spinTime = 3.0f;
    float slowDownSpeed = 1.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    std::vector<FortuneWheelElementModel> fortuneWheelElements;
    glm::vec4 winColor{1.0f, 0.85f, 0.2f, 1.0f};
    float flashingSpeed = 3.0f;
    // The strip, moved along its vertical axis.
    uikit::Element* rectTransform = nullptr;
    bool isSpinning = false;

    void OnEnable() override;
    // A spin cut off (the wheel switched off) leaves the wheel free to spin again.
    void OnDisable() override;
    void SpinWheel();
    // Seeds the draws of the winning entry (a run given a seed spins the same every time).
    // Unseeded, the first spin seeds them from the engine's random source.
    void SeedDraws(std::uint32_t seed) {
        draws_.Seed(seed);
        drawsSeeded_ = true;
    }

    // How long the winner flashes, and how long the wheel waits after the grant before it asks
    // for the pop-ups to close.
    static constexpr float kFlashSeconds = 2.0f;
    static constexpr float kCloseDelaySeconds = 0.5f;

private:
    engine::Routine WheelSpinAnim();
    void SetStripY(float y);
    engine::RandomGenerator draws_;
    bool drawsSeeded_ = false;
};

}  // namespace vc::game
