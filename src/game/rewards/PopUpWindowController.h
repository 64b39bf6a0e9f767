#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Notification.h"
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
    bool isDeactivating = false;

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

private:
    engine::ScopedSubscription spinAdSubscription_;
};

}  // namespace vc::game
