#pragma once
#include "platform/engine/Notification.h"

namespace vc::game {

// The ad mediation facade: requests go to whichever provider subscribed.
class VTMediation {
public:
    static inline engine::Notification<> OnHideBanner;

    static void HideBanner() { OnHideBanner.Raise(); }
};

}  // namespace vc::game
