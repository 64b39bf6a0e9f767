/*
 * Fits a tree of elements to the screen, routes fingers to them and gathers their draw commands.
 * Changes only mark the layout dirty; hit tests, pointer events and drawing call UpdateLayout()
 * before they read a rect. Both tree walks then apply visual scale and offset on top of the
 * laid-out rects. A press stores its element in captures_, and later events of that finger go to
 * the stored element, which a scroll list may replace. Captures and the selection are raw
 * pointers, so Forget() has to run before a subtree is destroyed.
 */
#include "platform/uikit/Canvas.h"

#include <fmt/format.h>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/uikit/ScrollList.h"

namespace vc::uikit {
namespace {
// Range checks written with less-than are false for NaN and would let it through, so finiteness is
// tested separately.
bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// referenceResolution_ starts at a usable size because the setter keeps the old value when it
// rejects its argument, and RecomputeScale() divides by it.
Canvas::Canvas(glm::vec2 referenceResolution, float matchWidthOrHeight)
    : root_(std::make_unique<Element>("Canvas")), referenceResolution_(1080.0f, 1920.0f) {
    // The root has no parent to pass a canvas down to it, so it is linked here, before Adopt()
    // copies the pointer to any child.
    root_->canvas_ = this;
    SetReferenceResolution(referenceResolution);
    SetMatchWidthOrHeight(matchWidthOrHeight);
    RecomputeScale();
}

Canvas::~Canvas() = default;

bool Canvas::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        engine::Log::Error(fmt::format("Canvas screen size {}x{} is not usable; keeping {}x{}", width, height,
                                       screenWidth_, screenHeight_));
        return false;
    }
    // An unchanged size leaves the layout alone, so this can be called every frame without forcing
    // a full pass.
    if (width == screenWidth_ && height == screenHeight_) return true;
    screenWidth_ = width;
    screenHeight_ = height;
    RecomputeScale();
    return true;
}

bool Canvas::SetReferenceResolution(glm::vec2 resolution) {
    if (!Finite(resolution) || resolution.x < 1.0f || resolution.y < 1.0f) {
        engine::Log::Error(fmt::format("Canvas reference resolution {}x{} is not usable; keeping {}x{}", resolution.x,
                                       resolution.y, referenceResolution_.x, referenceResolution_.y));
        return false;
    }
    referenceResolution_ = resolution;
    RecomputeScale();
    return true;
}

bool Canvas::SetMatchWidthOrHeight(float match) {
    if (!std::isfinite(match) || match < 0.0f || match > 1.0f) {
        engine::Log::Error(fmt::format("Canvas width-or-height match {} is outside 0..1; keeping {}", match, match_));
        return false;
    }
    match_ = match;
    RecomputeScale();
    return true;
}

void Canvas::RecomputeScale() {
    // Blending the logarithms treats a screen twice as wide and one half as tall alike, so a
    // match of 0.5 keeps the scale at 1 for both rather than favouring the larger side.
    const float widthLog = std::log2(static_cast<float>(screenWidth_) / referenceResolution_.x);
    const float heightLog = std::log2(static_cast<float>(screenHeight_) / referenceResolution_.y);
    // With a 1080x1920 reference and a 2160x1920 screen, widthLog is 1 and heightLog is 0: match 0
    // gives a scale of 2, match 1 gives 1, and match 0.5 gives 2^0.5, about 1.41.
    scale_ = std::exp2(widthLog + (heightLog - widthLog) * match_);
    // Marking the root, and not just the canvas, makes UpdateLayout() recompute every rect, since
    // sizes and positions all depend on the scale.
    root_->MarkLayoutDirty();
}

bool Canvas::SetSafeAreaInsets(const SafeAreaInsets& insets) {
    const bool valid = std::isfinite(insets.left) && std::isfinite(insets.right) && std::isfinite(insets.top) &&
                       std::isfinite(insets.bottom) && insets.left >= 0.0f && insets.right >= 0.0f &&
                       insets.top >= 0.0f && insets.bottom >= 0.0f;
    if (!valid) {
        engine::Log::Error(
            fmt::format("Safe area insets (left {}, right {}, top {}, bottom {}) are not usable; keeping the "
                        "previous ones",
                        insets.left, insets.right, insets.top, insets.bottom));
        return false;
    }
    insets_ = insets;
    root_->MarkLayoutDirty();
    return true;
}

Rect Canvas::safeRect() const {
    const float width = static_cast<float>(screenWidth_);
    const float height = static_cast<float>(screenHeight_);
    // Left and bottom are clamped first and win over right and top. On a screen 1080 wide, insets
    // of 800 left and 500 right give left = 800 and right = max(800, 580) = 800, so the width is 0
    // rather than negative.
    const float left = std::min(insets_.left, width);
    const float bottom = std::min(insets_.bottom, height);
    const float right = std::max(left, width - insets_.right);
    const float top = std::max(bottom, height - insets_.top);
    return Rect{left, bottom, right - left, top - bottom};
}

void Canvas::UpdateLayout() const {
    if (!layoutDirty_) return;
    // Cleared first: queries made by elements while they lay out see the rects as they stand.
    layoutDirty_ = false;
    const Rect screen{0.0f, 0.0f, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_)};
    // Read before the flag is cleared below. A dirty root recomputes the whole tree; otherwise an
    // element is recomputed only when it or one of its ancestors is dirty.
    const bool force = root_->layoutDirty_;
    // The root is placed directly and never goes through Layout(), so its own anchors, pivot and
    // size delta have no effect.
    root_->rect_ = screen;
    root_->clip_ = screen;
    root_->layoutDirty_ = false;
    for (auto& child : root_->children_) child->Layout(*this, screen, screen, scale_, force);
}

// Tries children before the element itself and the last child first, the reverse of the order
// CollectFrom() draws in, so the first hit found is the one in front.
Element* Canvas::HitTestIn(const Element& element, glm::vec2 point, const VisualTransform& parentShown,
                           const Rect& shownClip) const {
    if (element.Hidden()) return nullptr;
    // Most elements are neither scaled nor shifted, and most trees not at all.
    const VisualTransform shown =
        element.HasOwnTransform() ? parentShown.After(element.OwnTransform(scale_)) : parentShown;
    const Rect shownRect = shown.IsIdentity() ? element.rect_ : shown.Apply(element.rect_);
    // Only a clipping element narrows the area for its children; a child lying outside a parent
    // that does not clip can still be hit.
    const Rect childClip = element.ClipsChildren() ? Intersect(shownClip, shownRect) : shownClip;
    for (auto it = element.children_.rbegin(); it != element.children_.rend(); ++it) {
        if (Element* hit = HitTestIn(**it, point, shown, childClip)) return hit;
    }
    if (element.TakesInput() && shownRect.Contains(point) && shownClip.Contains(point)) {
        return const_cast<Element*>(&element);
    }
    return nullptr;
}

Element* Canvas::HitTest(glm::vec2 screenPoint) const {
    UpdateLayout();
    return HitTestIn(*root_, screenPoint, VisualTransform{}, root_->rect_);
}

bool Canvas::HandlePointer(const PointerEvent& event) {
    UpdateLayout();
    if (event.phase == PointerPhase::Down) {
        // A second press of a finger we never saw lifted: the first press ends unfinished.
        if (auto old = captures_.find(event.fingerId); old != captures_.end()) {
            Element* previous = old->second.element;
            // Taken out of the map before the callback, so OnPointerCancel() already finds the old
            // press over.
            captures_.erase(old);
            if (previous != nullptr) previous->OnPointerCancel();
        }
        // Looked up only after the cancel, because that callback may have moved, hidden or removed
        // elements.
        Element* hit = HitTest(event.position);
        if (hit == nullptr) {
            selected_ = nullptr;
            return false;
        }
        // Recorded before OnPointerDown() runs, so if the handler removes this element, Forget()
        // finds the capture and clears it.
        captures_[event.fingerId] = Capture{hit, event.position, false};
        selected_ = hit;
        hit->OnPointerDown(event);
        return true;
    }

    auto found = captures_.find(event.fingerId);
    if (found == captures_.end()) return false;
    Capture& capture = found->second;
    // An element hidden since the finger's last event gets its cancel now. The capture stays with
    // a null element, so the rest of the gesture still counts as taken.
    if (capture.element != nullptr && !capture.element->activeInHierarchy()) {
        Element* hidden = capture.element;
        capture.element = nullptr;
        hidden->OnPointerCancel();
    }

    switch (event.phase) {
        case PointerPhase::Move:
            if (capture.element != nullptr) {
                // This may replace capture.element, in which case the move below goes to the list
                // instead of the pressed control.
                HandOverToScrollList(capture, event);
                capture.element->OnPointerMove(event);
            }
            return true;
        case PointerPhase::Up:
        case PointerPhase::Cancel: {
            // Erased before the element hears of it: a click handler may rebuild the tree.
            Element* element = capture.element;
            captures_.erase(found);
            if (element == nullptr) return true;
            if (event.phase == PointerPhase::Up) {
                element->OnPointerUp(event);
            } else {
                element->OnPointerCancel();
            }
            return true;
        }
        case PointerPhase::Down: break;
    }
    return true;
}

void Canvas::HandOverToScrollList(Capture& capture, const PointerEvent& event) {
    if (capture.handedOver || capture.element->HandlesDrag()) return;
    const glm::vec2 travel = event.position - capture.pressPosition;
    const float threshold = dragThreshold * scale_;
    // Squared lengths avoid a square root. With a threshold of 12 and a scale of 2, a travel of
    // (20, 15) gives 625 against 576 and hands over; a travel of exactly 24 pixels does not.
    if (travel.x * travel.x + travel.y * travel.y <= threshold * threshold) return;
    ScrollList* list = nullptr;
    // The walk starts at the parent and stops at the nearest list, so with nested lists the inner
    // one takes the drag.
    for (Element* e = capture.element->parent_; e != nullptr && list == nullptr; e = e->parent_) {
        list = dynamic_cast<ScrollList*>(e);
    }
    if (list == nullptr) return;
    // The control is cancelled before the list gets the press, so a button does not click when the
    // finger lifts over it.
    capture.element->OnPointerCancel();
    capture.element = list;
    capture.handedOver = true;
    selected_ = list;
    // The list starts its drag where the finger went down, so the content follows the finger
    // from the first pixel of travel.
    capture.element->OnPointerDown(PointerEvent{PointerPhase::Down, event.fingerId, capture.pressPosition});
}

void Canvas::CancelAllPointers() {
    std::map<int, Capture> captures = std::move(captures_);
    captures_.clear();
    for (auto& [finger, capture] : captures) {
        if (capture.element != nullptr) capture.element->OnPointerCancel();
    }
}

bool Canvas::IsPointerCaptured(int fingerId) const { return captures_.contains(fingerId); }

Element* Canvas::selected() const {
    // A hidden element is only reported as unselected; selected_ keeps it, so it counts as
    // selected again once shown, unless another press came in between.
    if (selected_ == nullptr || !selected_->activeInHierarchy()) return nullptr;
    return selected_;
}

void Canvas::Forget(const Element& subtreeRoot) {
    const auto inSubtree = [&](const Element* e) {
        return e != nullptr && (e == &subtreeRoot || e->IsDescendantOf(subtreeRoot));
    };
    for (auto& [finger, capture] : captures_) {
        // The entry stays in the map, so the finger remains captured until it lifts. Unlike the
        // hidden case in HandlePointer(), no cancel is sent.
        if (inSubtree(capture.element)) capture.element = nullptr;
    }
    if (inSubtree(selected_)) selected_ = nullptr;
}

void Canvas::CollectFrom(const Element& element, std::vector<DrawCommand>& commands, const VisualTransform& parentShown,
                         const Rect& shownClip) const {
    if (element.Hidden()) return;
    const VisualTransform shown =
        element.HasOwnTransform() ? parentShown.After(element.OwnTransform(scale_)) : parentShown;
    // Marks where this subtree starts in the shared list. The transform loop runs before the
    // children are added, as they apply their own accumulated transform; the opacity loop runs
    // after them and so covers the whole subtree.
    const std::size_t first = commands.size();
    element.CollectOwnDrawCommands(commands, scale_);
    if (!shown.IsIdentity()) {
        for (std::size_t i = first; i < commands.size(); ++i) {
            DrawCommand& command = commands[i];
            command.rect = shown.Apply(command.rect);
            command.clipRect = shownClip;
            command.fontSize *= shown.scale;
        }
    }
    const Rect childClip = !element.ClipsChildren()
                               ? shownClip
                               : Intersect(shownClip, shown.IsIdentity() ? element.rect_ : shown.Apply(element.rect_));
    for (const auto& child : element.children_) CollectFrom(*child, commands, shown, childClip);
    // Each level multiplies in its own opacity as the recursion returns, so a child at 0.5 under a
    // parent at 0.5 ends with a quarter of its alpha.
    if (element.opacity_ < 1.0f) {
        for (std::size_t i = first; i < commands.size(); ++i) {
            commands[i].color.a *= element.opacity_;
            commands[i].outlineColor.a *= element.opacity_;
        }
    }
}

void Canvas::CollectDrawCommands(std::vector<DrawCommand>& commands) const {
    UpdateLayout();
    CollectFrom(*root_, commands, VisualTransform{}, root_->rect_);
}

}  // namespace vc::uikit
