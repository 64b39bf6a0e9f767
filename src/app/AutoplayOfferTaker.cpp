#include "app/AutoplayOfferTaker.h"

#include "game/rewards/AdsManager.h"
#include "game/rewards/PopUpWindowController.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/uikit/Button.h"

namespace vc::app {
namespace {

// A glance at the play screen four times a second, as between taps.
constexpr double kLookInterval = 0.25;
// Reading the pop-up (or noticing the button) before the thumb gets there.
constexpr double kReactionMin = 0.6;
constexpr double kReactionMax = 1.5;

bool Pressable(const uikit::Button* button) {
    return button != nullptr && button->interactable() && button->activeInHierarchy();
}

uikit::Button* OptionButton(const game::RewardOptionButtonModel& model) {
    return model.rewardOptionButtonController != nullptr ? model.rewardOptionButtonController->button : nullptr;
}

}  // namespace

uikit::Button* AutoplayOfferTaker::WhatToPress(engine::Engine& engine) const {
    const game::AdsManager* ads = game::AdsManager::Existing();
    // The advert is watched to its end.
    if (ads != nullptr && ads->isShowingAD) return nullptr;
    const game::MenuManager* menu = game::MenuManager::Existing();
    const game::GamePlayPanelsType open =
        menu != nullptr ? menu->currentGameplayPanelType : game::GamePlayPanelsType::nothing;
    if (open == game::GamePlayPanelsType::RewardWheel) {
        // The wheel's pop-up offers spins: the free one, then one for each advert watched. While it
        // spins, or waits for its advert, there is nothing to press.
        for (game::PopUpWindowController* window : engine.Scenes().FindObjectsOfType<game::PopUpWindowController>()) {
            if (window->isFortuneWheel && !window->isSpinning && Pressable(window->fortuneWheelSpinButton)) {
                return window->fortuneWheelSpinButton;
            }
        }
        return nullptr;
    }
    game::RewardOptionsManager* options = game::RewardOptionsManager::Existing();
    if (options == nullptr) return nullptr;
    // The offer of the open pop-up first; then any offer left standing on the play screen. The
    // wheel's button alone grants nothing: its rewards come from spinning, in its pop-up.
    for (const game::RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
        if (model.panelType == static_cast<int>(open) && open != game::GamePlayPanelsType::nothing &&
            Pressable(OptionButton(model))) {
            return OptionButton(model);
        }
    }
    for (const game::RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
        if (model.rewardOptions != game::RewardOptionsType::FortuneWheel && Pressable(OptionButton(model))) {
            return OptionButton(model);
        }
    }
    return nullptr;
}

void AutoplayOfferTaker::BeforeFrame(engine::Engine& engine) {
    const double now = engine.GetTime().time;
    if (now < nextLookAt_) return;
    nextLookAt_ = now + kLookInterval;
    uikit::Button* target = WhatToPress(engine);
    if (target == nullptr) {
        seen_ = nullptr;
        return;
    }
    if (target != seen_) {
        // Something new to press: the hand gets there after a moment.
        seen_ = target;
        pressAt_ = now + Uniform(kReactionMin, kReactionMax);
        return;
    }
    if (now < pressAt_) return;
    if (target->Click()) ++presses_;
    seen_ = nullptr;
}

}  // namespace vc::app
