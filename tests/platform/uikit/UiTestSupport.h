#pragma once
#include <gtest/gtest.h>

#include <ostream>

#include "platform/uikit/Element.h"
#include "platform/uikit/Rect.h"

namespace vc::uikit {

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

}  // namespace vc::uikit

namespace vc::test {

// Layout works in floats; a thousandth of a pixel is far below anything visible.
inline ::testing::AssertionResult RectNear(const uikit::Rect& actual, const uikit::Rect& expected,
                                           float tolerance = 1e-3f) {
    const auto near = [&](float a, float b) { return a - b <= tolerance && b - a <= tolerance; };
    if (near(actual.x, expected.x) && near(actual.y, expected.y) && near(actual.width, expected.width) &&
        near(actual.height, expected.height)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rect " << actual << ", expected " << expected;
}

// Pins an element to the bottom-left corner of its parent at a place in reference pixels.
template <class T>
T& Place(T& element, float x, float y, float width, float height) {
    element.SetAnchors({0, 0}, {0, 0});
    element.SetPivot({0, 0});
    element.SetAnchoredPosition({x, y});
    element.SetSizeDelta({width, height});
    return element;
}

}  // namespace vc::test
