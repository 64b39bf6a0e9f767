/*
 * Takes the larger minimum and the smaller maximum on each axis, then raises the maximum to at
 * least the minimum, so a gap gives size zero instead of a negative one.
 */
#include "platform/uikit/Rect.h"

#include <algorithm>

namespace vc::uikit {

Rect Intersect(const Rect& a, const Rect& b) {
    const float minX = std::max(a.x, b.x);
    const float minY = std::max(a.y, b.y);
    const float maxX = std::max(minX, std::min(a.xMax(), b.xMax()));
    const float maxY = std::max(minY, std::min(a.yMax(), b.yMax()));
    return Rect{minX, minY, maxX - minX, maxY - minY};
}

}  // namespace vc::uikit
