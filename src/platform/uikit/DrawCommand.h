#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "platform/uikit/Rect.h"
#include "platform/uikit/TextAlignment.h"

namespace vc::uikit {

enum class DrawKind { FilledRect, Image, Text };

// One thing for the renderer to draw, in screen pixels. The toolkit lists them in draw order
// (back to front); the renderer only has to scissor each one to its clip rectangle.
struct DrawCommand {
    DrawKind kind = DrawKind::FilledRect;
    Rect rect;
    // Nothing outside it may show (the viewport of an enclosing scroll list, else the screen).
    Rect clipRect;
    // RGBA, 0..1; multiplies the image or the glyphs.
    glm::vec4 color{1.0f};
    // Image: the sprite's name, and the part of it that shows (a partly filled image shows
    // only its left part, stretched to nothing: rect and uvMax.x shrink together).
    std::string image;
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{1.0f};
    // Text: the string, its size in screen pixels and where it sits in rect.
    std::string text;
    float fontSize = 0.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // Text: an outline of this colour keeps light text readable over a busy city; none at alpha 0.
    glm::vec4 outlineColor{0.0f};
};

}  // namespace vc::uikit
