/*
 * Measures time away by keeping a wall-clock moment in the preference store. Leaving the game, by
 * pause, focus loss or quit, saves the present moment; starting or resuming loads it into
 * startTime, and UpdateTimePassed turns it into a span for the listeners. The deadline helpers
 * read the same clock but do not touch that state.
 */
#include "game/core/TimeController.h"

#include "platform/engine/AppPrefs.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Culture.h"
#include "platform/engine/Log.h"

namespace vc::game {

engine::DateTime TimeController::GetDateTime() const {
    return engine::DateTime::FromSystemTime(engine::Clock::Current().WallNow());
}

engine::TimeSpan TimeController::GetTimeLeft(engine::DateTime dateTime, engine::TimeSpan interval) const {
    // A 30-minute interval begun at 10:00 leaves 10 minutes at 10:20; at 10:45 the result is -15
    // minutes, which is returned as zero.
    const engine::TimeSpan left = (dateTime + interval) - GetDateTime();
    return left < engine::TimeSpan::Zero() ? engine::TimeSpan::Zero() : left;
}

engine::TimeSpan TimeController::GetTimeDifference(engine::DateTime otherDateTime) const {
    // Signed, unlike GetTimeLeft: a moment in the future gives a negative span.
    return GetDateTime() - otherDateTime;
}

engine::DateTime TimeController::SubtractTimeSpanToDateTime(engine::DateTime dateTime,
                                                            engine::TimeSpan timeSpanToAdd) const {
    return dateTime - timeSpanToAdd;
}

std::string TimeController::FormatTimeSpan(engine::TimeSpan timeSpan) const { return engine::FormatTimeSpan(timeSpan); }

void TimeController::LoadSavedTime() {
    const std::string saved = engine::AppPrefs::GetString(SAVED_TIME_KEY, "");
    if (saved.empty()) {
        startTime = GetDateTime();
        return;
    }
    // Text saved under another culture (the device's language changed) counts as absent.
    if (auto parsed = engine::ParseGeneral(saved, engine::Culture::Current())) {
        startTime = *parsed;
    } else {
        engine::Log::Warning("The saved time \"" + saved + "\" could not be read; counting from now");
        startTime = GetDateTime();
    }
}

void TimeController::UpdateTimePassed() {
    // startTime stays put, so repeated calls give the whole span since that moment, not the span
    // since the last call.
    timePassed = GetDateTime() - startTime;
    if (OnTimeUpdated.HasHandlers()) OnTimeUpdated.Raise(timePassed);
}

void TimeController::SaveTime() {
    // Written with the current culture because LoadSavedTime parses with the current culture too;
    // the two formats must stay matched.
    engine::AppPrefs::SetString(SAVED_TIME_KEY, engine::FormatGeneral(GetDateTime(), engine::Culture::Current()));
}

void TimeController::Start() {
    LoadSavedTime();
    UpdateTimePassed();
}

void TimeController::OnApplicationPause(bool paused) {
    if (paused) {
        SaveTime();
    } else {
        // The load must come first: the span is computed from startTime, which has to hold the
        // moment of the pause.
        LoadSavedTime();
        UpdateTimePassed();
    }
}

void TimeController::OnApplicationFocus(bool focused) {
    if (focused) {
        UpdateTimePassed();
    } else {
        SaveTime();
    }
}

void TimeController::OnApplicationQuit() { SaveTime(); }

}  // namespace vc::game
