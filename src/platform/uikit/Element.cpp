/*
 * Keeps the element tree and turns anchors, pivot, size and position into screen rects. The layout
 * setters store a value and mark the element and its canvas dirty; Layout() later walks down from
 * the canvas and recomputes dirty elements with everything below them. Opacity, visual scale and
 * visual offset stay outside layout and take effect when the tree is drawn or hit, so their
 * setters mark nothing. Parents own their children, while parent_ and canvas_ are plain back
 * pointers set by Adopt().
 */
#include "platform/uikit/Element.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/uikit/Canvas.h"

namespace vc::uikit {

Element::Element(std::string elementName) : name(std::move(elementName)) {}

Element::~Element() = default;

void Element::SetAnchorMin(glm::vec2 value) {
    anchorMin_ = value;
    MarkLayoutDirty();
}

void Element::SetAnchorMax(glm::vec2 value) {
    anchorMax_ = value;
    MarkLayoutDirty();
}

void Element::SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    MarkLayoutDirty();
}

void Element::SetPivot(glm::vec2 value) {
    pivot_ = value;
    MarkLayoutDirty();
}

void Element::SetAnchoredPosition(glm::vec2 value) {
    anchoredPosition_ = value;
    MarkLayoutDirty();
}

void Element::SetSizeDelta(glm::vec2 value) {
    sizeDelta_ = value;
    MarkLayoutDirty();
}

// Along one axis, size delta 100, pivot 0.25 and position 10 give offsetMin = 10 - 25 = -15 and
// offsetMax = 10 + 75 = 85.
glm::vec2 Element::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }

glm::vec2 Element::offsetMax() const { return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

void Element::SetOffsets(glm::vec2 min, glm::vec2 max) {
    // The size comes first because the position is derived from it: offsets -15 and 85 with pivot
    // 0.25 give size 100 and position -15 + 25 = 10.
    sizeDelta_ = max - min;
    anchoredPosition_ = min + sizeDelta_ * pivot_;
    MarkLayoutDirty();
}

// With the anchors on the parent's corners, min and max are distances from those corners: zero for
// both fills the parent, and a negative max pulls the far edges inward.
void Element::StretchToParent(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = glm::vec2(0.0f);
    anchorMax_ = glm::vec2(1.0f);
    SetOffsets(min, max);
}

// Without a canvas this is the last computed rect. The reference is to the live member, which a
// later layout overwrites.
const Rect& Element::screenRect() const {
    if (canvas_ != nullptr) canvas_->UpdateLayout();
    return rect_;
}

const Rect& Element::clipRect() const {
    if (canvas_ != nullptr) canvas_->UpdateLayout();
    return clip_;
}

bool Element::ContainsScreenPoint(glm::vec2 point) const {
    const Rect& rect = screenRect();
    // The clip as shown: each clipping ancestor's rect under the transforms above it.
    std::vector<const Element*> chain;
    // Gathered from the parent upward and then walked in reverse, since each ancestor's clip test
    // needs the transforms of everything above it.
    for (const Element* e = parent_; e != nullptr; e = e->parent_) chain.push_back(e);
    const float canvasScale = canvas_ != nullptr ? canvas_->scaleFactor() : 1.0f;
    VisualTransform shown;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        shown = shown.After((*it)->OwnTransform(canvasScale));
        if ((*it)->ClipsChildren() && !shown.Apply((*it)->rect_).Contains(point)) return false;
    }
    shown = shown.After(OwnTransform(canvasScale));
    return shown.Apply(rect).Contains(point) && (canvas_ == nullptr || canvas_->root().rect_.Contains(point));
}

bool Element::SetOpacity(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        engine::Log::Error(
            fmt::format("UI element \"{}\": opacity {} is not usable; keeping {}", name, value, opacity_));
        return false;
    }
    // Values above 1 are clamped rather than refused: 1.2 is stored as 1 and returns true.
    opacity_ = std::min(value, 1.0f);
    return true;
}

bool Element::SetVisualScale(float value) {
    if (!std::isfinite(value) || value < 0.0f) {
        engine::Log::Error(
            fmt::format("UI element \"{}\": scale {} is not usable; keeping {}", name, value, visualScale_));
        return false;
    }
    visualScale_ = value;
    return true;
}

bool Element::SetVisualOffset(glm::vec2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) {
        engine::Log::Error(fmt::format("UI element \"{}\": offset ({}, {}) is not usable; keeping the previous one",
                                       name, value.x, value.y));
        return false;
    }
    visualOffset_ = value;
    return true;
}

void Element::SetClipChildren(bool clip) {
    clipChildren_ = clip;
    MarkLayoutDirty();
}

VisualTransform Element::OwnTransform(float canvasScale) const {
    // Scaling about the pivot point p: q = p + s * (x - p) + shift = s * x + (1 - s) * p + shift.
    const glm::vec2 pivotPoint = rect_.Min() + rect_.Size() * pivot_;
    // With the pivot point at 100, scale 0.5 and no offset, the shift is 50, so a point at 140
    // lands at 70 + 50 = 120, half as far from the pivot as before.
    return VisualTransform{visualScale_, pivotPoint * (1.0f - visualScale_) + visualOffset_ * canvasScale};
}

VisualTransform Element::ShownTransform() const {
    if (canvas_ != nullptr) canvas_->UpdateLayout();
    const float canvasScale = canvas_ != nullptr ? canvas_->scaleFactor() : 1.0f;
    VisualTransform shown = OwnTransform(canvasScale);
    for (const Element* e = parent_; e != nullptr; e = e->parent_) shown = e->OwnTransform(canvasScale).After(shown);
    return shown;
}

Rect Element::shownRect() const { return ShownTransform().Apply(screenRect()); }

bool Element::activeInHierarchy() const {
    for (const Element* e = this; e != nullptr; e = e->parent_) {
        if (!e->active_) return false;
    }
    return true;
}

// No layout is marked dirty: Layout() also visits inactive elements, so their rects are kept
// current while hidden.
void Element::SetActive(bool active) { active_ = active; }

Element* Element::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        engine::Log::Error(fmt::format("UI element \"{}\" has no child {} (it has {})", name, index, childCount()));
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)].get();
}

bool Element::IsDescendantOf(const Element& ancestor) const {
    for (const Element* e = parent_; e != nullptr; e = e->parent_) {
        if (e == &ancestor) return true;
    }
    return false;
}

Element& Element::AddChild(std::unique_ptr<Element> child) {
    // The reference is taken before the move empties the pointer; the element itself stays where
    // it is on the heap.
    Element& added = *child;
    Adopt(std::move(child));
    return added;
}

void Element::Adopt(std::unique_ptr<Element> child) {
    child->parent_ = this;
    // The canvas has to be set before MarkLayoutDirty(), which passes the flag on through canvas_;
    // otherwise the canvas would not know that a new child needs layout.
    child->SetCanvasRecursive(canvas_);
    child->MarkLayoutDirty();
    children_.push_back(std::move(child));
}

void Element::SetCanvasRecursive(Canvas* canvas) {
    canvas_ = canvas;
    for (auto& c : children_) c->SetCanvasRecursive(canvas);
}

bool Element::RemoveChild(Element& child) {
    if (child.parent_ != this) {
        engine::Log::Error(fmt::format("UI element \"{}\" is not a child of \"{}\"", child.name, name));
        return false;
    }
    // An element may hold raw pointers to its own parts, as Button does to its icon and label, and
    // removal would leave them dangling.
    if (IsOwnPart(child)) {
        engine::Log::Error(
            fmt::format("UI element \"{}\" is a part of \"{}\" and cannot be removed", child.name, name));
        return false;
    }
    if (canvas_ != nullptr) {
        // Has to run while the child is alive and still linked, because Forget() follows parent_
        // links to find presses inside the subtree.
        canvas_->Forget(child);
        canvas_->MarkLayoutDirty();
    }
    std::erase_if(children_, [&](const std::unique_ptr<Element>& c) { return c.get() == &child; });
    return true;
}

Element* Element::Find(std::string_view path) const {
    const Element* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Element* next = nullptr;
        // The first child with a matching name is taken and there is no backtracking: with two
        // children named "A", the path "A/B" looks for "B" only in the first.
        for (const auto& c : current->children_) {
            if (c->name == part) {
                next = c.get();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
    }
    // An empty path skips the loop and gives null, not this element.
    return current == this ? nullptr : const_cast<Element*>(current);
}

void Element::MarkLayoutDirty() {
    layoutDirty_ = true;
    if (canvas_ != nullptr) canvas_->MarkLayoutDirty();
}

DrawCommand Element::MakeCommand(DrawKind kind, const glm::vec4& color) const {
    DrawCommand command;
    command.kind = kind;
    // These are the laid-out rect and clip; Canvas::CollectFrom() applies the visual transform to
    // them afterwards.
    command.rect = rect_;
    command.clipRect = clip_;
    command.color = color;
    return command;
}

void Element::Layout(const Canvas& canvas, const Rect& parentRect, const Rect& parentClip, float scale, bool force) {
    const bool recompute = force || layoutDirty_;
    if (recompute) {
        // Runs before the anchors and size are read, so what the hook changes on this element
        // counts in this same pass.
        BeforeLayout(canvas);
        const glm::vec2 parentMin = parentRect.Min();
        const glm::vec2 parentSize = parentRect.Size();
        const glm::vec2 anchorLow = parentMin + parentSize * anchorMin_;
        const glm::vec2 anchorHigh = parentMin + parentSize * anchorMax_;
        // Only sizeDelta_ and anchoredPosition_ are scaled; the anchor span is already in pixels.
        // For a parent from 0 to 400, both anchors and the pivot at 0.5, size delta 100, position
        // 20 and scale 2, the size is 200, the pivot point 240 and min 140.
        const glm::vec2 size = (anchorHigh - anchorLow) + sizeDelta_ * scale;
        const glm::vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * pivot_ + anchoredPosition_ * scale;
        const glm::vec2 min = pivotPoint - size * pivot_;
        rect_ = Rect{min.x, min.y, size.x, size.y};
        clip_ = parentClip;
        // Cleared before AfterLayout(), so a change the hook makes to this element stays marked
        // for the next pass.
        layoutDirty_ = false;
        AfterLayout(canvas);
    }
    const Rect childClip = ClipsChildren() ? Intersect(clip_, rect_) : clip_;
    // A recomputed parent forces its children, whose rects derive from its own. Children of a
    // clean parent are still visited, as something deeper may be dirty.
    for (auto& c : children_) c->Layout(canvas, rect_, childClip, scale, recompute);
}

}  // namespace vc::uikit
