#pragma once
#include "platform/uikit/Element.h"

namespace vc::uikit {

// Fits itself to the canvas's safe area: its anchors become the safe rectangle as fractions
// of the screen's width and height, with no offsets, and follow every change of the screen
// size or insets. Meant as a direct child of the canvas root, holding the screen's content.
class SafeArea : public Element {
public:
    explicit SafeArea(std::string elementName = "SafeArea");

protected:
    void BeforeLayout(const Canvas& canvas) override;
};

}  // namespace vc::uikit
