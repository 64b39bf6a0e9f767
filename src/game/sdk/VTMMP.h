#pragma once
#include "platform/engine/Notification.h"

namespace vc::game {

// The attribution facade: its one notification starts the attribution modules.
class VTMMP {
public:
    static inline engine::Notification<> Initialisation;
    static void Init() { Initialisation.Raise(); }
};

}  // namespace vc::game
