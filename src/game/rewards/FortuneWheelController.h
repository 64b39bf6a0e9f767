#pragma once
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
    void SpinWheel();
    // Seeds the draws of the winning entry (a run given a seed spins the same every time).
    void SeedDraws(std::uint32_t seed) { draws_.Seed(seed); }

private:
    engine::Routine WheelSpinAnim();
    engine::RandomGenerator draws_;
};

}  // namespace vc::game
