#pragma once
#include <string>
#include <vector>

#include "game/core/RewardOptionsType.h"
#include "platform/engine/Component.h"
#include "platform/engine/Scheduler.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/Text.h"

namespace vc::game {

// A display shown on an option button while a reward of its type counts down.
struct RewardMultiplierInfoModel {
    RewardOptionsType rewardType = RewardOptionsType::EarningBoost;
    uikit::Element* infoHolder = nullptr;
};

// One boost option's button on the play screen: pressable while offered, then counting down
// while its reward runs. The component sits on an object of its own under the canvas; the
// elements belong to the canvas. Any element may be missing and is then skipped.
class RewardOptionButtonController final : public engine::Component {
public:
    // The whole option button: shown while the option is offered or counting down.
    uikit::Element* buttonObject = nullptr;
    uikit::Element* timerHolder = nullptr;
    uikit::Element* iconHolder = nullptr;
    uikit::Text* timerTMP = nullptr;
    bool hasTimer = true;
    std::vector<RewardMultiplierInfoModel> multiplierInfoHolder;
    // The pressable part; its press is bound by the scene.
    uikit::Button* button = nullptr;
    bool isRewardActive = false;
    RewardOptionsType currentReward = RewardOptionsType::AutoClick;
    engine::RoutineHandle rewardTimerCor;

    // Shows or hides the button; the first showing makes it pressable. The shown state is kept
    // here too, so a button whose element is missing still counts as offered.
    void SetShown(bool shown);
    bool IsShown() const;
    // The countdown text of `remaining` seconds: whole seconds to the nearest, two digits at
    // least once the time is down to 9.9 s.
    static std::string TimerText(float remaining);

    void ToggleButtonState(bool isActive);
    void RewardActivated(RewardOptionsType reward, float timer, RewardOptionsType fortuneReward);
    void DeactivateRewardOption();
    void ResetRewardOption();

private:
    engine::Routine RewardTimer(float time);
    bool shownBefore_ = false;
    bool shown_ = false;
};

}  // namespace vc::game
