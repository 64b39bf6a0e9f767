#include "platform/engine/Input.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace vc::engine {
namespace {

enum class FingerEnd { Down, Lifted, Canceled };

// A finger as the backend last reported it, between the frames that publish it.
struct Finger {
    int id = 0;
    glm::vec2 position{0.0f};
    // Where the last published frame saw it, to tell Moved from Stationary.
    glm::vec2 framePosition{0.0f};
    FingerEnd end = FingerEnd::Down;
    // False until a frame has shown its Began.
    bool published = false;
};

struct InputState {
    // In the order the fingers went down; a lifted finger stays until its end was published.
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    // Lives inside the engine's input hook: expired once that engine is gone.
    std::weak_ptr<int> engineToken;
    bool attached = false;
};

InputState& State() {
    static InputState state;
    return state;
}

struct InterfaceFinger {
    int id = 0;
    // Where it was last reported: a release happens where the finger was.
    glm::vec2 position{0.0f};
    // Taken by the overlay rather than the interface: its later events go there.
    bool byOverlay = false;
};

struct InterfaceState {
    Input::InterfaceFilter filter;
    Input::InterfaceFilter overlayFilter;
    // Fingers whose press the interface took, until they lift.
    std::vector<InterfaceFinger> fingers;
};

InterfaceState& Interface() {
    static InterfaceState state;
    return state;
}

InterfaceFinger* HeldFinger(int fingerId) {
    for (InterfaceFinger& finger : Interface().fingers) {
        if (finger.id == fingerId) return &finger;
    }
    return nullptr;
}

bool HeldByInterface(int fingerId) { return HeldFinger(fingerId) != nullptr; }

// Offers a finger event to the interface; true when the game must not see it. Releases and
// cancels report the finger's last position.
bool OfferToInterface(FingerAction action, int fingerId, glm::vec2 position) {
    InterfaceState& ui = Interface();
    if (action != FingerAction::Press) {
        InterfaceFinger* held = HeldFinger(fingerId);
        if (held == nullptr) return false;
        const bool byOverlay = held->byOverlay;
        if (action == FingerAction::Move) {
            held->position = position;
        } else {
            position = held->position;
            std::erase_if(ui.fingers, [fingerId](const InterfaceFinger& finger) { return finger.id == fingerId; });
        }
        // A copy: the handler may clear the filter (a button that closes the last canvas).
        if (const Input::InterfaceFilter filter = byOverlay ? ui.overlayFilter : ui.filter) {
            filter(action, fingerId, position);
        }
        return true;
    }
    if (const Input::InterfaceFilter overlay = ui.overlayFilter; overlay && overlay(action, fingerId, position)) {
        ui.fingers.push_back({fingerId, position, true});
        return true;
    }
    if (!ui.filter) return false;
    const Input::InterfaceFilter filter = ui.filter;
    if (!filter(action, fingerId, position)) return false;
    ui.fingers.push_back({fingerId, position, false});
    return true;
}

// The finger of this id that is still down, if any.
Finger* DownFinger(int fingerId) {
    for (Finger& finger : State().fingers) {
        if (finger.id == fingerId && finger.end == FingerEnd::Down) return &finger;
    }
    return nullptr;
}

bool IsFinite(glm::vec2 position) { return std::isfinite(position.x) && std::isfinite(position.y); }

}  // namespace

void Input::AttachToEngine() {
    InputState& state = State();
    // Fingers of an engine that has shut down mean nothing to the next one.
    if (state.attached && state.engineToken.expired()) {
        state.fingers.clear();
        state.touches.clear();
        state.attached = false;
    }
    if (state.attached) return;
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return;
    auto token = std::make_shared<int>(0);
    state.engineToken = token;
    state.attached = true;
    engine->AddInputHook([token] { AdvanceFrame(); });
}

void Input::AdvanceFrame() {
    InputState& state = State();
    std::vector<Touch> next;
    next.reserve(state.fingers.size());
    // One touch per finger id and frame: a finger pressed again before its earlier press has
    // shown its end waits for the next frame.
    std::vector<int> shown;
    for (auto it = state.fingers.begin(); it != state.fingers.end();) {
        Finger& finger = *it;
        if (std::find(shown.begin(), shown.end(), finger.id) != shown.end()) {
            ++it;
            continue;
        }
        shown.push_back(finger.id);
        if (!finger.published) {
            finger.published = true;
            finger.framePosition = finger.position;
            next.push_back({finger.id, finger.position, TouchPhase::Began});
            ++it;
        } else if (finger.end != FingerEnd::Down) {
            const TouchPhase phase = finger.end == FingerEnd::Lifted ? TouchPhase::Ended : TouchPhase::Canceled;
            next.push_back({finger.id, finger.position, phase});
            it = state.fingers.erase(it);
        } else {
            const TouchPhase phase =
                finger.position != finger.framePosition ? TouchPhase::Moved : TouchPhase::Stationary;
            finger.framePosition = finger.position;
            next.push_back({finger.id, finger.position, phase});
            ++it;
        }
    }
    state.touches = std::move(next);
}

int Input::touchCount() {
    AttachToEngine();
    return static_cast<int>(State().touches.size());
}

Touch Input::GetTouch(int index) {
    AttachToEngine();
    const std::vector<Touch>& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::Error(fmt::format("Input.GetTouch: index {} is out of range; {} touches are on the screen", index,
                               touches.size()));
        return Touch{};
    }
    return touches[static_cast<size_t>(index)];
}

void Input::SetInterfaceFilter(InterfaceFilter filter) {
    Interface().filter = std::move(filter);
    // Presses the old filter held are over as far as anyone will hear.
    std::erase_if(Interface().fingers, [](const InterfaceFinger& finger) { return !finger.byOverlay; });
}

void Input::SetOverlayFilter(InterfaceFilter filter) {
    Interface().overlayFilter = std::move(filter);
    std::erase_if(Interface().fingers, [](const InterfaceFinger& finger) { return finger.byOverlay; });
}

bool Input::IsInterfaceFinger(int fingerId) { return HeldByInterface(fingerId); }

void Input::PressFinger(int fingerId, glm::vec2 screenPosition) {
    AttachToEngine();
    if (!IsFinite(screenPosition)) {
        Log::Error(fmt::format("Input: finger {} pressed at a position that is not a number; ignored", fingerId));
        return;
    }
    if (HeldByInterface(fingerId)) {
        Log::Warning(fmt::format("Input: finger {} is already down; the press counts as a move", fingerId));
        OfferToInterface(FingerAction::Move, fingerId, screenPosition);
        return;
    }
    if (DownFinger(fingerId) == nullptr && OfferToInterface(FingerAction::Press, fingerId, screenPosition)) return;
    if (Finger* finger = DownFinger(fingerId)) {
        Log::Warning(fmt::format("Input: finger {} is already down; the press counts as a move", fingerId));
        finger->position = screenPosition;
        return;
    }
    Finger finger;
    finger.id = fingerId;
    finger.position = screenPosition;
    finger.framePosition = screenPosition;
    State().fingers.push_back(finger);
}

void Input::MoveFinger(int fingerId, glm::vec2 screenPosition) {
    AttachToEngine();
    if (!IsFinite(screenPosition)) {
        Log::Error(fmt::format("Input: finger {} moved to a position that is not a number; ignored", fingerId));
        return;
    }
    if (OfferToInterface(FingerAction::Move, fingerId, screenPosition)) return;
    Finger* finger = DownFinger(fingerId);
    if (finger == nullptr) {
        Log::Warning(fmt::format("Input: finger {} is not down; the move is ignored", fingerId));
        return;
    }
    finger->position = screenPosition;
}

void Input::ReleaseFinger(int fingerId) {
    AttachToEngine();
    if (HeldByInterface(fingerId)) {
        OfferToInterface(FingerAction::Release, fingerId, glm::vec2(0.0f));
        return;
    }
    Finger* finger = DownFinger(fingerId);
    if (finger == nullptr) {
        Log::Warning(fmt::format("Input: finger {} is not down; the release is ignored", fingerId));
        return;
    }
    finger->end = FingerEnd::Lifted;
}

void Input::CancelAll() {
    AttachToEngine();
    for (const InterfaceFinger& finger : std::vector<InterfaceFinger>(Interface().fingers)) {
        OfferToInterface(FingerAction::Cancel, finger.id, glm::vec2(0.0f));
    }
    std::vector<Finger>& fingers = State().fingers;
    // A press no frame has shown yet never happened as far as the game knows.
    std::erase_if(fingers, [](const Finger& finger) { return !finger.published; });
    for (Finger& finger : fingers) {
        if (finger.end == FingerEnd::Down) finger.end = FingerEnd::Canceled;
    }
}

void Input::Clear() {
    AttachToEngine();
    State().fingers.clear();
    State().touches.clear();
}

}  // namespace vc::engine
