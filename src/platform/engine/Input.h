#pragma once
#include <functional>
#include <glm/vec2.hpp>

namespace vc::engine {

// What a finger did in the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame, in screen pixels with the origin at the bottom left.
struct Touch {
    int fingerId = -1;
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Canceled;
};

// Touch input as a phone reports it. A platform backend (the window, the autoplay, tests)
// feeds finger events at any time; the touch list game code reads changes only once per
// frame, before Update, so every component of a frame sees the same fingers and phases.
//
// A finger pressed since the last frame is Began (even if it was lifted again meanwhile; its
// end then shows next frame), then Moved when its position changed since the last frame or
// else Stationary; a lifted finger is Ended (Canceled after CancelAll) for exactly one frame
// and then gone. Touches are listed in the order their fingers went down.
//
// The state belongs to the running engine: the first call under a new engine starts from an
// empty screen and hooks the frame advance into that engine.
// A finger event as the backend reports it, before the game's touch list sees it.
enum class FingerAction { Press, Move, Release, Cancel };

class Input {
public:
    // The interface is offered every press first. A press it takes (returns true for) keeps
    // that finger away from the game until it lifts: the finger's moves, release or cancel go
    // to the filter alone. Fingers the game owns are never offered again. An empty filter
    // gives every finger to the game. Not tied to an engine: the interface sets and clears it.
    using InterfaceFilter = std::function<bool(FingerAction action, int fingerId, glm::vec2 position)>;
    static void SetInterfaceFilter(InterfaceFilter filter);
    // A full-screen layer above the interface (an advert) is offered every press before it, and
    // keeps the fingers it takes in the same way. Set by the window; empty offers nothing.
    static void SetOverlayFilter(InterfaceFilter filter);
    // Whether the interface holds the finger's current press.
    static bool IsInterfaceFinger(int fingerId);

    static int touchCount();
    // The touch at index (0 = the finger down longest). Out of range gives an error in the
    // log and a Canceled touch with finger id -1.
    static Touch GetTouch(int index);

    // Feeding, from a platform backend.
    // A finger already down is moved instead (with a warning).
    static void PressFinger(int fingerId, glm::vec2 screenPosition);
    // A finger that is not down is ignored (with a warning).
    static void MoveFinger(int fingerId, glm::vec2 screenPosition);
    static void ReleaseFinger(int fingerId);
    // The system took the touches away (a call, the app losing focus): every finger down
    // ends as Canceled; presses no frame has seen yet are dropped.
    static void CancelAll();
    // Forgets every finger and the current touch list at once.
    static void Clear();

private:
    // Builds the next frame's touch list from the events fed since the last one.
    static void AdvanceFrame();
    static void AttachToEngine();
};

}  // namespace vc::engine
