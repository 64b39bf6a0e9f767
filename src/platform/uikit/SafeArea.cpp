/*
 * Derives its anchors afresh from the canvas's safe rectangle before layout.
 */
#include "platform/uikit/SafeArea.h"

#include "platform/uikit/Canvas.h"

namespace vc::uikit {

SafeArea::SafeArea(std::string elementName) : Element(std::move(elementName)) { StretchToParent(); }

void SafeArea::BeforeLayout(const Canvas& canvas) {
    const Rect safe = canvas.safeRect();
    const glm::vec2 screen(static_cast<float>(canvas.screenWidth()), static_cast<float>(canvas.screenHeight()));
    // On a 1000 by 2000 screen, a safe rectangle from (0, 100) to (1000, 1900) gives anchors (0,
    // 0.05) and (1, 0.95).
    anchorMin_ = safe.Min() / screen;
    anchorMax_ = safe.Max() / screen;
    anchoredPosition_ = glm::vec2(0.0f);
    sizeDelta_ = glm::vec2(0.0f);
}

}  // namespace vc::uikit
