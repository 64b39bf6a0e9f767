#pragma once
#include <glm/vec4.hpp>
#include <optional>
#include <string>

#include "platform/uikit/Element.h"

namespace vc::uikit {

// A grouping element, drawn as a coloured rectangle (or a tinted sprite) when it has a
// background, and invisible otherwise.
class Panel : public Element {
public:
    using Element::Element;

    std::optional<glm::vec4> backgroundColor;
    // With a background colour, the sprite drawn in it instead of a plain rectangle.
    std::string sprite;

protected:
    void CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float scale) const override;
};

}  // namespace vc::uikit
