#pragma once

namespace vc::uikit {

// Where a text sits in its rectangle: vertical band first, then horizontal place.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace vc::uikit
