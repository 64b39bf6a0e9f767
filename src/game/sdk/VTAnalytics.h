#pragma once
#include <map>
#include <string>

#include "game/sdk/AdEventTypes.h"
#include "game/sdk/LevelStatus.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// Named fields of a design event, already as text.
using DesignEventFields = std::map<std::string, std::string>;

// The analytics facade: game and SDK code report what happens, analytics modules subscribe.
// Each operation raises its notification; with no handler it does nothing.
class VTAnalytics {
public:
    static inline engine::Notification<> Initialisation;
    static inline engine::Notification<LevelStatus, std::string, std::string, int> ProgressionEvent;
    static inline engine::Notification<std::string, float> DesignEventSimple;
    static inline engine::Notification<std::string, DesignEventFields, float> DesignEventDictio;
    static inline engine::Notification<AdAction, AdType, std::string, std::string> AdEvent;

    // Starts every analytics module (they subscribed to Initialisation).
    static void Init() { Initialisation.Raise(); }
    static void NewProgressionEvent(LevelStatus status, const std::string& level, const std::string& subLevel,
                                    int score) {
        ProgressionEvent.Raise(status, level, subLevel, score);
    }
    static void NewDesignEvent(const std::string& eventId, float eventValue = 0.0f) {
        DesignEventSimple.Raise(eventId, eventValue);
    }
    static void NewDesignEvent(const std::string& eventId, const DesignEventFields& customFields, float eventValue) {
        DesignEventDictio.Raise(eventId, customFields, eventValue);
    }
    static void NewAdEvent(AdAction adAction, AdType adType, const std::string& adSdkName,
                           const std::string& adPlacement) {
        AdEvent.Raise(adAction, adType, adSdkName, adPlacement);
    }
};

}  // namespace vc::game
