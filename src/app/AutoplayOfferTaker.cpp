#include "app/AutoplayOfferTaker.h"

#include "game/rewards/AdsManager.h"
#include "game/rewards/FortuneWheelController.h"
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

bool IsOfferPopUp(game::GamePlayPanelsType type) {
    switch (type) {
        case game::GamePlayPanelsType::AutoClick:
        case game::GamePlayPanelsType::AirRush:
        case game::GamePlayPanelsType::RewardWheel:
        case game::GamePlayPanelsType::UnlockRareItems: return true;
        default: return false;
    }
}

}  // namespace

AutoplayOfferTaker::Move AutoplayOfferTaker::NextMove(engine::Engine& engine) const {
    const game::AdsManager* ads = game::AdsManager::Existing();
    // The advert is watched to its end.
    if (ads != nullptr && ads->isShowingAD) return {};
    const game::MenuManager* menu = game::MenuManager::Existing();
    const game::GamePlayPanelsType open =
        menu != nullptr ? menu->currentGameplayPanelType : game::GamePlayPanelsType::nothing;
    if (!takesOffers_) return {nullptr, IsOfferPopUp(open)};

    if (open == game::GamePlayPanelsType::RewardWheel) {
        // The wheel's pop-up offers spins: the free one, then one for each advert watched. While
        // it spins it is left alone (it closes itself once it has granted); with no spin to press
        // (its advert was not watched) it is closed.
        for (game::PopUpWindowController* window : engine.Scenes().FindObjectsOfType<game::PopUpWindowController>()) {
            if (!window->isFortuneWheel) continue;
            if (window->fortuneWheelController != nullptr && window->fortuneWheelController->isSpinning) return {};
            if (!window->isSpinning && Pressable(window->fortuneWheelSpinButton)) {
                return {window->fortuneWheelSpinButton, false};
            }
        }
        return {nullptr, true};
    }
    game::RewardOptionsManager* options = game::RewardOptionsManager::Existing();
    if (options == nullptr) return {nullptr, IsOfferPopUp(open)};
    // The offer of the open pop-up first; then any offer left standing on the play screen.
    if (IsOfferPopUp(open)) {
        for (const game::RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
            if (model.panelType == static_cast<int>(open) && Pressable(OptionButton(model))) {
                return {OptionButton(model), false};
            }
        }
        return {nullptr, true};
    }
    if (open != game::GamePlayPanelsType::nothing) return {};
    for (const game::RewardOptionButtonModel& model : options->rewardOptionButtonModels) {
        if (Pressable(OptionButton(model))) return {OptionButton(model), false};
    }
    return {};
}

void AutoplayOfferTaker::BeforeFrame(engine::Engine& engine) {
    const double now = engine.GetTime().time;
    if (now < nextLookAt_) return;
    nextLookAt_ = now + kLookInterval;
    const Move move = NextMove(engine);
    if (!move.Any()) {
        seen_ = {};
        return;
    }
    if (!(move == seen_)) {
        // Something new to do: the hand gets there after a moment.
        seen_ = move;
        moveAt_ = now + Uniform(kReactionMin, kReactionMax);
        return;
    }
    if (now < moveAt_) return;
    seen_ = {};
    if (move.press != nullptr) {
        if (move.press->Click()) ++presses_;
        return;
    }
    // The pop-up's close control.
    if (game::MenuManager* menu = game::MenuManager::Existing()) menu->ToggleGamePlayPanels(0);
}

}  // namespace vc::app
