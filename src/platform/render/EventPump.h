#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/ApplicationLifecycle.h"

union SDL_Event;

namespace vc::render {

class Window;

// A turn of the mouse wheel over the window: drawable pixels with the origin at the bottom
// left, and notches, positive away from the user (scrolling up).
struct WheelTurn {
    glm::vec2 position{0.0f};
    float notches = 0.0f;
};

// What the window's events ask of the game loop.
struct WindowEvents {
    bool quit = false;
    bool resized = false;
    // F12 was pressed: the player wants a picture of the screen.
    bool screenshot = false;
    // F11 was pressed: the window goes fullscreen, or back.
    bool toggleFullscreen = false;
    // Esc, or a phone's back key, was pressed.
    bool back = false;
    // The system's news about the app's life, in the order it came.
    std::vector<engine::AppEvent> app;
    // The wheel's turns, in the order they came; scroll lists under the pointer take them.
    std::vector<WheelTurn> wheel;
};

// Turns SDL's events into the game's touch input, as a phone reports fingers: the left mouse
// button is finger 0 (pressed, dragged while held, released), real touches take fingers 1 and
// up. Positions are drawable pixels with the origin at the bottom left, as engine::Screen counts.
// The window's focus, minimise and restore and SDL's application events become the app's
// lifecycle events; touches held when the app loses focus or goes away are cancelled.
class EventPump {
public:
    EventPump(glm::ivec2 windowSize, glm::ivec2 drawableSize) { SetSizes(windowSize, drawableSize); }

    // Drains SDL's queue; on a resize, re-reads the window's sizes and updates engine::Screen.
    WindowEvents Poll(Window& window);
    // While the app is away: sleeps until an event comes or `seconds` pass, then drains the
    // queue as Poll does.
    WindowEvents Wait(Window& window, double seconds);
    // One event; Poll's step, open for tests.
    void Handle(const SDL_Event& event, WindowEvents& result);

    void SetSizes(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    bool MouseHeld() const { return mouseHeld_; }
    int FingersDown() const { return static_cast<int>(fingers_.size()); }

    static constexpr int kMouseFinger = 0;

private:
    void HandleWindowEvent(std::uint8_t windowEvent, WindowEvents& result);
    void HandleKey(const SDL_Event& event, WindowEvents& result);
    void CancelTouches();
    void FinishPoll(Window& window, const WindowEvents& result);
    glm::vec2 FromWindowPoint(int x, int y) const;
    glm::vec2 FromTouch(float x, float y) const;
    int FingerFor(std::int64_t touchFinger);

    glm::ivec2 windowSize_{1};
    glm::ivec2 drawableSize_{1};
    bool mouseHeld_ = false;
    // SDL's finger ids to the game's, for fingers down now.
    std::map<std::int64_t, int> fingers_;
};

}  // namespace vc::render
