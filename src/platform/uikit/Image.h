#pragma once
#include <glm/vec4.hpp>
#include <string>

#include "platform/uikit/Element.h"

namespace vc::uikit {

// A tinted sprite (a plain coloured rectangle when no sprite is named), optionally filled
// only part of the way from the left, as progress bars and filling icons are.
class Image : public Element {
public:
    explicit Image(std::string elementName = {}, std::string spriteName = {});

    std::string sprite;
    glm::vec4 color{1.0f};

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number counts as empty.
    void SetFillAmount(float amount);

protected:
    void CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float scale) const override;

private:
    float fillAmount_ = 1.0f;
};

}  // namespace vc::uikit
