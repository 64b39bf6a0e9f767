#pragma once
#include <string_view>

#include "game/core/MonoSingleton.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Notification.h"

namespace vc::game {

// The game's wall clock: the present moment, time left to a deadline, and how long the
// player was away (measured from the moment the game was last left).
class TimeController final : public MonoSingleton<TimeController> {
public:
    static constexpr std::string_view SAVED_TIME_KEY = "SavedTime";

    engine::DateTime startTime;
    engine::TimeSpan timePassed;
    static inline engine::Notification<engine::TimeSpan> OnTimeUpdated;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    engine::DateTime GetDateTime() const;
    engine::TimeSpan GetTimeLeft(engine::DateTime dateTime, engine::TimeSpan interval) const;
    engine::TimeSpan GetTimePassed() const { return timePassed; }
    engine::TimeSpan GetTimeDifference(engine::DateTime otherDateTime) const;
    engine::DateTime SubtractTimeSpanToDateTime(engine::DateTime dateTime, engine::TimeSpan timeSpanToAdd) const;
    std::string FormatTimeSpan(engine::TimeSpan timeSpan) const;

    void LoadSavedTime();
    void UpdateTimePassed();
    void SaveTime();

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
};

}  // namespace vc::game
