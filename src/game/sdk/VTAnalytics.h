#pragma once
#include <string>

#include "game/sdk/LevelStatus.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// The analytics facade: game code reports what happens, analytics modules subscribe.
class VTAnalytics {
public:
    static inline engine::Notification<LevelStatus, std::string, std::string, int> ProgressionEvent;

    static void NewProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                                    int score) {
        ProgressionEvent.Raise(status, level, subLevel, score);
    }
};

}  // namespace vc::game
