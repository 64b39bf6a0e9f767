#pragma once
#include <glm/vec4.hpp>
#include <optional>

#include "platform/uikit/Element.h"

namespace vc::uikit {

// A vertical list whose content is taller than its viewport (the list's own rect). Items go
// under content(), laid out against a content rect as wide as the viewport and
// contentHeight() tall, hanging from the viewport's top. The scroll offset is how far the
// content has moved up, in reference pixels, from 0 (top of the content showing) to the
// content height less the viewport height; dragging a finger moves the content with it.
// Nothing under the list draws or takes presses outside the viewport.
class ScrollList : public Element {
public:
    explicit ScrollList(std::string elementName = {});

    std::optional<glm::vec4> backgroundColor;

    Element& content() { return *content_; }
    const Element& content() const { return *content_; }

    float contentHeight() const { return contentHeight_; }
    // Negative or non-finite heights give an error and keep the previous height.
    bool SetContentHeight(float height);

    float scrollOffset() const { return scrollOffset_; }
    // Clamped to 0..maxScrollOffset().
    void SetScrollOffset(float offset);
    float maxScrollOffset() const;
    // Whether a drag is moving the list now.
    bool dragging() const { return dragging_; }

protected:
    bool TakesInput() const override { return true; }
    bool HandlesDrag() const override { return true; }
    bool ClipsChildren() const override { return true; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerMove(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerCancel() override;
    void AfterLayout(const Canvas& canvas) override;
    void CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float scale) const override;
    bool IsOwnPart(const Element& child) const override { return &child == content_; }

private:
    float Clamp(float offset, float viewportHeight) const;
    float ViewportHeight() const;

    Element* content_ = nullptr;
    float contentHeight_ = 0.0f;
    float scrollOffset_ = 0.0f;
    bool dragging_ = false;
    float dragStartY_ = 0.0f;
    float dragStartOffset_ = 0.0f;
};

}  // namespace vc::uikit
