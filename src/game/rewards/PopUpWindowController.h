#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Notification.h"
#include "platform/uikit/Animator.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/ScrollList.h"

namespace vc::game {

class FortuneWheelController;

// The window of one play-screen pop-up (achievements, missions, boost offers, the wheel): its
// opening and closing animation, the achievements list's scroll to its first entry, and the
// wheel's spin button (one free spin, then an advert per spin). The menu shows the window and
// calls OnWindowShown, and closes it through DeactivatePopUp.
class PopUpWindowController final : public engine::Component {
public:
    // The pop-up's element.
    uikit::Element* window = nullptr;
    bool isAchievement = false;
    uikit::ScrollList* achievementsScrollList = nullptr;
    uikit::Element* contentPanel = nullptr;
    bool isFortuneWheel = false;
    uikit::Button* fortuneWheelSpinButton = nullptr;
    uikit::Element* freeSpinHolder = nullptr;
    uikit::Element* adSpinHolder = nullptr;
    FortuneWheelController* fortuneWheelController = nullptr;
    bool isSpinning = false;
    bool isFreeSpin = true;
    // Plays the window's animations (the opening state "PopUpINAnim", the trigger "Out");
    // stepped by this controller every frame. Without one the window shows and hides at once.
    std::unique_ptr<uikit::Animator> animator;
    int HASH_IN = 0;
    int HASH_OUT = 0;
    bool isDeactivating = false;

    // The animation state and trigger names, and how long after "Out" the window goes.
    static constexpr const char* kOpenState = "PopUpINAnim";
    static constexpr const char* kCloseTrigger = "Out";
    static constexpr float kHideDelaySeconds = 1.0f;

    // The window has just been shown (the steps of its enabling).
    void OnWindowShown();
    // The window has been hidden: a wheel pop-up stops listening to the wheel adverts.
    void OnWindowHidden();
    void DoWindowAnimation(bool show);
    void DeactivateWindow();
    void DeactivatePopUp();
    void SnapToFirstElement(uikit::Element& target);
    void FortuneWheelSpin();
    void DidWatchSpinAd(bool status);

    void Update() override;
    void OnDisable() override;

private:
    engine::Routine DeactivateWindowLater();
    engine::ScopedSubscription spinAdSubscription_;
    engine::RoutineHandle deactivateCor_;
};

}  // namespace vc::game
