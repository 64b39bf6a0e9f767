#pragma once
#include "platform/uikit/Element.h"

namespace vc::uikit {

// A window onto its children: what lies outside its rect neither draws nor takes presses, so
// a strip moved behind it shows only the part in the window (a wheel's reel). It takes no
// presses itself.
class ClipArea : public Element {
public:
    explicit ClipArea(std::string elementName = "ClipArea");
};

}  // namespace vc::uikit
