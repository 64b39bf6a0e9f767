#pragma once
#include "platform/engine/Input.h"
#include "platform/uikit/PointerEvent.h"

namespace vc::uikit {

// The interface's phase of a finger's action, for every canvas that takes the engine's touches.
inline PointerPhase PhaseOf(engine::FingerAction action) {
    switch (action) {
        case engine::FingerAction::Press: return PointerPhase::Down;
        case engine::FingerAction::Move: return PointerPhase::Move;
        case engine::FingerAction::Release: return PointerPhase::Up;
        case engine::FingerAction::Cancel: return PointerPhase::Cancel;
    }
    return PointerPhase::Cancel;
}

}  // namespace vc::uikit
