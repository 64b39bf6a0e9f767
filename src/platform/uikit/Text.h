#pragma once
#include <glm/vec4.hpp>
#include <string>

#include "platform/uikit/Element.h"
#include "platform/uikit/TextAlignment.h"

namespace vc::uikit {

// A line (or lines) of text placed in the element's rect.
class Text : public Element {
public:
    explicit Text(std::string elementName = {}, std::string content = {});

    std::string text;
    // In reference pixels; 40 reads comfortably on a 1080-wide phone screen.
    float fontSize = 40.0f;
    glm::vec4 color{1.0f};
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // None while its alpha is 0.
    glm::vec4 outlineColor{0.0f};

protected:
    void CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float scale) const override;
};

}  // namespace vc::uikit
