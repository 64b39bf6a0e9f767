/*
 * Builds an element whose child clipping is on from the start.
 */
#include "platform/uikit/ClipArea.h"

#include <utility>

namespace vc::uikit {

ClipArea::ClipArea(std::string elementName) : Element(std::move(elementName)) { SetClipChildren(true); }

}  // namespace vc::uikit
