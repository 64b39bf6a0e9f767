/*
 * Turns system events into engine calls by comparing what the system last said with what the game
 * last heard. Focus events in the background only update the system's side; Resume uses it to
 * decide whether focus returns.
 */
#include "platform/engine/ApplicationLifecycle.h"

#include "platform/engine/Engine.h"

namespace vc::engine {

AppStep AppLifecycle::Handle(AppEvent event) {
    switch (event) {
        case AppEvent::FocusLost:
            systemFocused_ = false;
            if (background_ || !gameFocused_) return AppStep::Nothing;
            TellFocus(false);
            return AppStep::FocusChanged;
        case AppEvent::FocusGained:
            systemFocused_ = true;
            // Away, the game hears of the focus when it comes back.
            if (background_ || gameFocused_) return AppStep::Nothing;
            TellFocus(true);
            return AppStep::FocusChanged;
        case AppEvent::Background: return Pause() ? AppStep::Paused : AppStep::Nothing;
        case AppEvent::Foreground: return Resume() ? AppStep::Resumed : AppStep::Nothing;
        // Termination and low memory are only reported to the caller; the engine's quit call is
        // sent by Quit().
        case AppEvent::Terminating: return AppStep::Quit;
        case AppEvent::LowMemory: return AppStep::LowMemory;
    }
    return AppStep::Nothing;
}

bool AppLifecycle::Pause() {
    if (background_) return false;
    background_ = true;
    // If focus was lost before the app went away, the game has already heard it and gets only the
    // pause.
    if (gameFocused_) TellFocus(false);
    engine_.SendApplicationPause(true);
    return true;
}

bool AppLifecycle::Resume() {
    if (!background_) return false;
    background_ = false;
    engine_.SendApplicationPause(false);
    // With the window restored but not focused, the game stays unfocused until FocusGained
    // arrives.
    if (systemFocused_) TellFocus(true);
    return true;
}

void AppLifecycle::Quit() { engine_.SendApplicationQuit(); }

void AppLifecycle::TellFocus(bool focused) {
    gameFocused_ = focused;
    engine_.SendApplicationFocus(focused);
}

}  // namespace vc::engine
