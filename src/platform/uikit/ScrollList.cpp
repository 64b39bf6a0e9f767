/*
 * Scrolls by sliding one content element up inside the list's rect. The offset, the content height
 * and the viewport height are in reference pixels, while pointer positions and screenRect are in
 * screen pixels, so the latter are divided by the canvas scale. Setters, drags and layout all pass
 * the offset through Clamp, which keeps it from running past either end of the content.
 */
#include "platform/uikit/ScrollList.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/DrawHelpers.h"

namespace vc::uikit {

ScrollList::ScrollList(std::string elementName) : Element(std::move(elementName)) {
    sizeDelta_ = glm::vec2(800.0f, 1000.0f);
    content_ = &AddChild<Element>("Content");
    // Anchored along the top edge with a top pivot, so a growing height extends downwards and a
    // positive y offset lifts the content.
    content_->SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 1.0f));
    content_->SetPivot(glm::vec2(0.5f, 1.0f));
    content_->SetSizeDelta(glm::vec2(0.0f, 0.0f));
    content_->SetAnchoredPosition(glm::vec2(0.0f));
}

bool ScrollList::SetContentHeight(float height) {
    if (!std::isfinite(height) || height < 0.0f) {
        engine::Log::Error(fmt::format("Scroll list \"{}\": content height {} is not usable; keeping {}", name, height,
                                       contentHeight_));
        return false;
    }
    contentHeight_ = height;
    content_->SetSizeDelta(glm::vec2(0.0f, height));
    // Shorter content may end above the current offset.
    SetScrollOffset(scrollOffset_);
    return true;
}

float ScrollList::ViewportHeight() const {
    const float scale = canvas() != nullptr ? canvas()->scaleFactor() : 1.0f;
    return screenRect().height / scale;
}

// With 1500 of content and 1000 of viewport, an offset of 700 becomes 500. Content shorter than
// the viewport gives an upper bound of 0, so it can't scroll.
float ScrollList::Clamp(float offset, float viewportHeight) const {
    if (std::isnan(offset)) return scrollOffset_;
    return std::clamp(offset, 0.0f, std::max(0.0f, contentHeight_ - viewportHeight));
}

float ScrollList::maxScrollOffset() const { return std::max(0.0f, contentHeight_ - ViewportHeight()); }

void ScrollList::SetScrollOffset(float offset) {
    scrollOffset_ = Clamp(offset, ViewportHeight());
    content_->SetAnchoredPosition(glm::vec2(0.0f, scrollOffset_));
}

void ScrollList::AfterLayout(const Canvas& canvas) {
    // A viewport that grew (a larger screen) may now show past the end of the content.
    scrollOffset_ = Clamp(scrollOffset_, screenRect().height / canvas.scaleFactor());
    PlaceDuringLayout(*content_, glm::vec2(0.0f, scrollOffset_));
}

// Moves are measured from this press rather than from the last move, so the content stays aligned
// with the finger after overshooting an end. At scale 2, a finger 100 pixels up adds 50 to the
// offset.
void ScrollList::OnPointerDown(const PointerEvent& event) {
    dragging_ = true;
    dragStartY_ = event.position.y;
    dragStartOffset_ = scrollOffset_;
}

void ScrollList::OnPointerMove(const PointerEvent& event) {
    if (!dragging_) return;
    const float scale = canvas() != nullptr ? canvas()->scaleFactor() : 1.0f;
    // y grows upwards: a finger moving up pushes the content up, showing what lies below.
    SetScrollOffset(dragStartOffset_ + (event.position.y - dragStartY_) / scale);
}

// The lift position counts as a last move, whereas a cancel leaves the offset where it is.
void ScrollList::OnPointerUp(const PointerEvent& event) {
    OnPointerMove(event);
    dragging_ = false;
}

void ScrollList::OnPointerCancel() { dragging_ = false; }

void ScrollList::CollectOwnDrawCommands(std::vector<DrawCommand>& commands, float) const {
    if (!backgroundColor) return;
    AddBox(commands, MakeCommand(DrawKind::FilledRect, *backgroundColor), {});
}

}  // namespace vc::uikit
