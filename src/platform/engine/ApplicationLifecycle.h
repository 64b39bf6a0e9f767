#pragma once

namespace vc::engine {

class Engine;

// What the system tells an app about its life, in a phone's terms. A platform backend turns
// its own events into these: a desktop window's focus, minimise and restore, a phone's
// background and foreground notices.
enum class AppEvent {
    FocusLost,
    FocusGained,
    // The app can no longer be seen: minimised, hidden, or sent to the background.
    Background,
    // The app is in front again.
    Foreground,
    // The system ends the app: it saves and quits.
    Terminating,
    // The system is short of memory: caches that can be rebuilt should go.
    LowMemory,
};

// What one event changed for the game.
enum class AppStep { Nothing, FocusChanged, Paused, Resumed, Quit, LowMemory };

// Turns the system's events into the engine's application calls as a phone sends them, each
// change once: going away is focus(false) then pause(true), coming back is pause(false) then
// focus(true) (when the app has focus then). Repeats (minimised, then hidden, then in the
// background) change nothing, so the game saves once per stay in the background.
class AppLifecycle {
public:
    explicit AppLifecycle(Engine& engine) : engine_(engine) {}

    AppStep Handle(AppEvent event);
    // Sends the game away if it is not already; true when it paused now.
    bool Pause();
    // Brings the game back if it is away; true when it resumed now.
    bool Resume();
    // The last call of a run: the quit calls, once.
    void Quit();

    bool InBackground() const { return background_; }
    // Whether the game was last told it has focus.
    bool GameFocused() const { return gameFocused_; }

private:
    void TellFocus(bool focused);

    Engine& engine_;
    bool background_ = false;
    // What the system last said, and what the game last heard: while away the game is told it
    // lost focus whatever the system says, and hears the truth on its return.
    bool systemFocused_ = true;
    bool gameFocused_ = true;
};

}  // namespace vc::engine
