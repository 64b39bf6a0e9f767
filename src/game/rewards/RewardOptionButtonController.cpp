/*
 * Runs an option button through its offer and countdown. RewardActivated locks the button and
 * starts a routine that rewrites the timer text each frame; when the time is up, the routine
 * reports the reward to the manager and hides the button. ResetRewardOption cuts this short and
 * makes the button pressable again.
 */
#include "game/rewards/RewardOptionButtonController.h"

#include <algorithm>

#include "game/rewards/RewardOptionsManager.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Time.h"

namespace vc::game {
namespace {
// From here down the countdown reads with a leading zero ("09").
constexpr float kLeadingZeroFrom = 9.9f;

void Show(uikit::Element* element, bool shown) {
    if (element != nullptr) element->SetActive(shown);
}
}  // namespace

// Later showings leave the pressable state alone, so after a countdown the button stays locked
// until ResetRewardOption or ToggleButtonState(true) runs.
void RewardOptionButtonController::SetShown(bool shown) {
    shown_ = shown;
    Show(buttonObject, shown);
    if (shown && !shownBefore_) {
        shownBefore_ = true;
        ToggleButtonState(true);
    }
}

bool RewardOptionButtonController::IsShown() const { return shown_; }

void RewardOptionButtonController::ToggleButtonState(bool isActive) {
    if (button != nullptr) button->SetInteractable(isActive);
    Show(timerHolder, !isActive);
    Show(iconHolder, isActive);
}

void RewardOptionButtonController::RewardActivated(RewardOptionsType reward, float timer,
                                                   RewardOptionsType fortuneReward) {
    // A grant during a countdown is ignored: it neither extends nor replaces the running one.
    if (isRewardActive) return;
    isRewardActive = true;
    // A wheel grant counts down as the reward it granted, with that reward's display.
    currentReward = reward == RewardOptionsType::FortuneWheel ? fortuneReward : reward;
    ToggleButtonState(false);
    StopCoroutine(rewardTimerCor);
    // Started after currentReward is set, because the routine picks its display by that field.
    rewardTimerCor = StartCoroutine(RewardTimer(timer));
}

std::string RewardOptionButtonController::TimerText(float remaining) {
    // The last frame usually overshoots: 0.02 s past the end gives -0.02, which is clamped to 0
    // and reads "00".
    const float shown = std::max(remaining, 0.0f);
    std::string text = engine::FormatNumber(static_cast<double>(shown), 0, engine::Culture::Current());
    // "010" would read wrong: the zero only pads a single digit.
    if (shown <= kLeadingZeroFrom && text.size() < 2) text.insert(text.begin(), '0');
    return text;
}

engine::Routine RewardOptionButtonController::RewardTimer(float time) {
    uikit::Element* info = nullptr;
    for (const RewardMultiplierInfoModel& entry : multiplierInfoHolder) {
        if (entry.rewardType == currentReward) {
            info = entry.infoHolder;
            break;
        }
    }
    Show(info, true);
    float elapsed = 0.0f;
    // A time of zero or less skips the loop, and the reward ends at once.
    while (elapsed < time) {
        elapsed += engine::Time::deltaTime();
        if (timerTMP != nullptr) timerTMP->text = TimerText(time - elapsed);
        co_await engine::NextFrame{};
    }
    Show(info, false);
    isRewardActive = false;
    DeactivateRewardOption();
}

void RewardOptionButtonController::DeactivateRewardOption() {
    // After a wheel grant this reports the reward the wheel gave, not FortuneWheel.
    if (RewardOptionsManager* manager = RewardOptionsManager::Existing()) manager->ActiveRewardFinished(currentReward);
    SetShown(false);
}

// Does not tell the manager, and leaves the button shown or hidden as it was.
void RewardOptionButtonController::ResetRewardOption() {
    isRewardActive = false;
    ToggleButtonState(true);
    StopCoroutine(rewardTimerCor);
    rewardTimerCor = {};
    // The stopped routine never reaches its own hiding step, so the displays are hidden here.
    for (const RewardMultiplierInfoModel& entry : multiplierInfoHolder) Show(entry.infoHolder, false);
}

}  // namespace vc::game
