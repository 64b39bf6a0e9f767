#pragma once
#include <glm/vec2.hpp>

namespace vc::uikit {

enum class PointerPhase { Down, Move, Up, Cancel };

// One finger (or the mouse, as finger 0) pressing, moving or lifting, in screen pixels with
// the origin at the bottom left, as engine::Input reports touches.
struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int fingerId = 0;
    glm::vec2 position{0.0f};
};

}  // namespace vc::uikit
