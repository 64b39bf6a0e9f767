#include "game/rewards/PopUpWindowController.h"

#include "game/rewards/AdsManager.h"
#include "game/rewards/FortuneWheelController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/uikit/Canvas.h"

namespace vc::game {
namespace {

void Show(uikit::Element* element, bool show) {
    if (element != nullptr) element->SetActive(show);
}

// The entry at the top of a list: entries may stand in another order than they were made.
uikit::Element* TopMostShownChild(const uikit::Element& content) {
    uikit::Element* top = nullptr;
    for (int i = 0; i < content.childCount(); ++i) {
        uikit::Element* child = content.GetChild(i);
        if (child == nullptr || !child->activeSelf()) continue;
        if (top == nullptr || child->screenRect().yMax() > top->screenRect().yMax()) top = child;
    }
    return top;
}

}  // namespace

void PopUpWindowController::OnWindowShown() {
    HASH_IN = uikit::Animator::StringToHash(kOpenState);
    HASH_OUT = uikit::Animator::StringToHash(kCloseTrigger);
    // Opened again while closing: the window stays.
    if (deactivateCor_) StopCoroutine(deactivateCor_);
    deactivateCor_ = {};
    isDeactivating = false;
    DoWindowAnimation(true);
    if (isFortuneWheel) {
        Show(freeSpinHolder, isFreeSpin);
        Show(adSpinHolder, !isFreeSpin);
        isSpinning = false;
        // A wheel still turning from before keeps the button until it has stopped: a spin asked
        // for now would be refused, and its advert watched for nothing.
        const bool wheelBusy = fortuneWheelController != nullptr && fortuneWheelController->isSpinning;
        if (fortuneWheelSpinButton != nullptr) fortuneWheelSpinButton->SetInteractable(!wheelBusy);
        if (AdsManager* ads = AdsManager::Existing()) {
            spinAdSubscription_ = ads->fortuneWheelAdEnded.AddScoped([this](bool watched) { DidWatchSpinAd(watched); });
        }
    }
    if (isAchievement && contentPanel != nullptr) {
        if (uikit::Element* first = TopMostShownChild(*contentPanel)) SnapToFirstElement(*first);
    }
}

void PopUpWindowController::OnWindowHidden() { spinAdSubscription_.Reset(); }

void PopUpWindowController::OnDisable() { OnWindowHidden(); }

void PopUpWindowController::Update() {
    if (animator != nullptr && window != nullptr && window->activeInHierarchy()) {
        animator->Step(engine::Time::deltaTime());
    }
}

void PopUpWindowController::DoWindowAnimation(bool show) {
    // A window that never played its opening (hidden at start) has nothing to animate out of.
    const bool animates = animator != nullptr && (show || animator->currentStateHash() != 0);
    if (!animates) {
        if (!show) DeactivateWindow();
        return;
    }
    if (show) {
        animator->ResetTrigger(HASH_OUT);
        animator->Play(HASH_IN);
        return;
    }
    animator->SetTrigger(HASH_OUT);
    deactivateCor_ = StartCoroutine(DeactivateWindowLater());
}

engine::Routine PopUpWindowController::DeactivateWindowLater() {
    co_await engine::WaitForSeconds{kHideDelaySeconds};
    deactivateCor_ = {};
    DeactivateWindow();
}

void PopUpWindowController::DeactivateWindow() {
    Show(window, false);
    OnWindowHidden();
}

void PopUpWindowController::DeactivatePopUp() {
    if (isDeactivating) return;
    isDeactivating = true;
    DoWindowAnimation(false);
}

void PopUpWindowController::SnapToFirstElement(uikit::Element& target) {
    if (achievementsScrollList == nullptr) return;
    // Both rects from an up-to-date layout; the list moves its content up by the offset.
    const uikit::Rect viewport = achievementsScrollList->screenRect();
    const uikit::Rect entry = target.screenRect();
    const uikit::Canvas* canvas = achievementsScrollList->canvas();
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    achievementsScrollList->SetScrollOffset(achievementsScrollList->scrollOffset() +
                                            (viewport.yMax() - entry.yMax()) / scale);
}

void PopUpWindowController::FortuneWheelSpin() {
    if (isSpinning) return;
    isSpinning = true;
    if (fortuneWheelSpinButton != nullptr) fortuneWheelSpinButton->SetInteractable(false);
    if (isFreeSpin) {
        isFreeSpin = false;
        if (fortuneWheelController != nullptr) fortuneWheelController->SpinWheel();
        return;
    }
    // The wheel turns when the advert reports that it was watched (DidWatchSpinAd).
    if (AdsManager* ads = AdsManager::Existing()) {
        ads->ShowFortuneWheelSpinAd();
    } else {
        engine::Log::Error("PopUpWindowController: no AdsManager in the scene; the wheel's advert cannot show");
    }
}

void PopUpWindowController::DidWatchSpinAd(bool status) {
    if (status && fortuneWheelController != nullptr) fortuneWheelController->SpinWheel();
}

}  // namespace vc::game
