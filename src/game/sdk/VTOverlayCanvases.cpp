/*
 * Keeps one process-wide list of overlay canvases in the order they were shown, so the last one
 * shown is frontmost. Route sizes the listed canvases to the screen, then offers a finger event
 * from the end of the list to its start and stops at the first canvas that takes it. The list
 * holds plain pointers, so a canvas has to be hidden before it is destroyed.
 */
#include "game/sdk/VTOverlayCanvases.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/uikit/FingerPhase.h"

namespace vc::game {
namespace {

std::vector<uikit::Canvas*>& Listed() {
    static std::vector<uikit::Canvas*> canvases;
    return canvases;
}

}  // namespace

void VTOverlayCanvases::Show(uikit::Canvas& canvas) {
    auto& listed = Listed();
    if (std::find(listed.begin(), listed.end(), &canvas) == listed.end()) listed.push_back(&canvas);
}

void VTOverlayCanvases::Hide(uikit::Canvas& canvas) {
    // Pointers are cancelled on the way out, since Route offers later moves and releases only to
    // listed canvases.
    canvas.CancelAllPointers();
    std::erase(Listed(), &canvas);
}

const std::vector<uikit::Canvas*>& VTOverlayCanvases::All() { return Listed(); }

void VTOverlayCanvases::FitToScreen(int width, int height) {
    if (width < 1 || height < 1) return;
    for (uikit::Canvas* canvas : Listed()) {
        // Scaled by width on a tall screen and by height on a wide one, like the game's own.
        const glm::vec2 reference = canvas->referenceResolution();
        // Aspect ratios compared by cross-multiplying: a 1920 by 1080 screen against a 1080 by
        // 1920 reference gives 3686400 > 1166400, so height is matched.
        const bool wider = static_cast<float>(width) * reference.y > static_cast<float>(height) * reference.x;
        canvas->SetMatchWidthOrHeight(wider ? 1.0f : 0.0f);
        if (canvas->screenWidth() != width || canvas->screenHeight() != height) canvas->SetScreenSize(width, height);
    }
}

bool VTOverlayCanvases::Route(engine::FingerAction action, int fingerId, glm::vec2 position) {
    // Copied: a press may answer a dialog, which hides its canvas.
    const std::vector<uikit::Canvas*> canvases = Listed();
    if (canvases.empty()) return false;
    FitToScreen(engine::Screen::width(), engine::Screen::height());
    const uikit::PointerEvent event{uikit::PhaseOf(action), fingerId, position};
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        uikit::Canvas& canvas = **it;
        if (action == engine::FingerAction::Press || canvas.IsPointerCaptured(fingerId)) {
            if (canvas.HandlePointer(event)) return true;
        }
    }
    return true;
}

}  // namespace vc::game
