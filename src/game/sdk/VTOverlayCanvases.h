#pragma once
#include <vector>

#include "platform/engine/Input.h"
#include "platform/uikit/Canvas.h"

namespace vc::game {

// The canvases the SDK layer lays over the whole game while they are shown (the consent
// dialogs): drawn after the game's interface and offered every press before it, so a modal
// question cannot be pressed through.
class VTOverlayCanvases {
public:
    // Listing twice, or removing one not listed, does nothing.
    static void Show(uikit::Canvas& canvas);
    static void Hide(uikit::Canvas& canvas);
    // Back to front.
    static const std::vector<uikit::Canvas*>& All();
    // Sizes every canvas to the screen (called before drawing and routing).
    static void FitToScreen(int width, int height);
    // Offers one finger event to the canvases, front first; true when one took it. While any
    // canvas is shown, every press is taken.
    static bool Route(engine::FingerAction action, int fingerId, glm::vec2 position);
};

}  // namespace vc::game
