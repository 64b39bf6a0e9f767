#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/uikit/DrawCommand.h"
#include "platform/uikit/PointerEvent.h"
#include "platform/uikit/Rect.h"
#include "platform/uikit/VisualTransform.h"

namespace vc::uikit {

class Canvas;

// A node of the interface tree with a layout rectangle. Layout values are in reference pixels
// (the canvas's reference resolution); the canvas turns them into a screen rectangle:
//
//   anchor rect  = the parent's rect between anchorMin and anchorMax (fractions 0..1)
//   size         = anchor rect size + sizeDelta
//   pivot point  = anchor rect min + anchor rect size * pivot + anchoredPosition
//   rect         = the rectangle of that size whose own pivot (fraction 0..1) is the pivot point
//
// So equal anchors pin a fixed-size element to a point of the parent, and spread anchors
// stretch it with the parent, sizeDelta then being how much larger than the anchor rect it is.
//
// Elements own their children; the tree order is the draw order (a parent before its
// children, earlier siblings behind later ones), and input is tested front to back.
class Element {
public:
    explicit Element(std::string elementName = {});
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    std::string name;
    // Takes presses that land on it even though it does nothing with them (an opaque panel),
    // so they never reach the elements behind it or the game.
    bool blocksInput = false;

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(glm::vec2 value);
    void SetAnchorMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 value);
    void SetAnchoredPosition(glm::vec2 value);
    void SetSizeDelta(glm::vec2 value);
    // The distances of the rect's lower-left and upper-right corners from those of the anchor
    // rect, in reference pixels (a stretched element inset by 20 has (20, 20) and (-20, -20)).
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsets(glm::vec2 min, glm::vec2 max);
    // Stretches over the whole parent, inset by the given offsets.
    void StretchToParent(glm::vec2 min = glm::vec2(0.0f), glm::vec2 max = glm::vec2(0.0f));

    // In screen pixels; brings the layout up to date first.
    const Rect& screenRect() const;
    // The part of the screen this element may draw in and be hit in.
    const Rect& clipRect() const;
    // Inside both the rect and the clip rectangle, as shown (after the visual scale and offset
    // of this element and those above it).
    bool ContainsScreenPoint(glm::vec2 point) const;

    // How the element and everything under it are shown, without touching the layout (what an
    // animation moves): a group opacity multiplying every colour of the subtree, a uniform scale
    // about the element's pivot point and a shift in reference pixels. Presses follow what is
    // shown, and a subtree at opacity 0 or scale 0 takes none: what cannot be seen cannot be
    // pressed. Opacity is clamped to 0..1; a negative or non-finite value gives an error and
    // keeps the previous one.
    float opacity() const { return opacity_; }
    bool SetOpacity(float value);
    float visualScale() const { return visualScale_; }
    bool SetVisualScale(float value);
    glm::vec2 visualOffset() const { return visualOffset_; }
    bool SetVisualOffset(glm::vec2 value);
    // The transform from layout to screen of this element's own commands (those above it and
    // its own scale and offset), and the rect where it shows on screen now.
    VisualTransform ShownTransform() const;
    Rect shownRect() const;

    // Children are drawn and hit only inside this element's rect (a mask, e.g. a wheel's window
    // on its strip).
    bool clipChildren() const { return clipChildren_; }
    void SetClipChildren(bool clip);

    bool activeSelf() const { return active_; }
    // Inactive elements and everything under them neither draw nor take input.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Element* parent() const { return parent_; }
    Canvas* canvas() const { return canvas_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    // Out of range gives an error in the log and nothing.
    Element* GetChild(int index) const;
    bool IsDescendantOf(const Element& ancestor) const;

    template <class T, class... Args>
    T& AddChild(Args&&... args) {
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *child;
        Adopt(std::move(child));
        return added;
    }
    Element& AddChild(std::unique_ptr<Element> child);
    // Destroys a child and its subtree; presses and the selection held by them are dropped.
    // Returns false (with an error) for an element that is not a child or that its parent
    // cannot do without (a button's label).
    bool RemoveChild(Element& child);
    // A descendant by names separated by '/', e.g. "Upgrades/Speed/Label"; null if missing.
    Element* Find(std::string_view path) const;
    template <class T>
    T* FindAs(std::string_view path) const {
        return dynamic_cast<T*>(Find(path));
    }

    void MarkLayoutDirty();

protected:
    // Whether presses stop here. Controls take them; plain elements only when blocksInput.
    virtual bool TakesInput() const { return blocksInput; }
    // A drag started on this element stays with it; presses on other elements inside a
    // scroll list hand the drag over to the list once the finger travels far enough.
    virtual bool HandlesDrag() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerMove(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // The press ended without a release over the element (hidden, handed over, cancelled).
    virtual void OnPointerCancel() {}
    // Children are clipped to this element's rect (a scroll list's viewport).
    virtual bool ClipsChildren() const { return clipChildren_; }
    // Runs before this element's rect is computed (a safe area sets its anchors here).
    virtual void BeforeLayout(const Canvas&) {}
    // Runs after the rect is known and before the children's (a scroll list clamps here).
    virtual void AfterLayout(const Canvas&) {}
    // This element's own commands; the canvas adds the children's after them.
    virtual void CollectOwnDrawCommands(std::vector<DrawCommand>&, float /*scale*/) const {}
    // Parts the element made itself and keeps pointers to.
    virtual bool IsOwnPart(const Element&) const { return false; }

    DrawCommand MakeCommand(DrawKind kind, const glm::vec4& color) const;
    // For layout hooks moving a child that is about to be laid out anyway: leaves the canvas
    // clean, so the pass does not ask for another.
    static void PlaceDuringLayout(Element& child, glm::vec2 anchoredPosition) {
        child.anchoredPosition_ = anchoredPosition;
    }

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f};

private:
    friend class Canvas;

    void Adopt(std::unique_ptr<Element> child);
    void SetCanvasRecursive(Canvas* canvas);
    void Layout(const Canvas& canvas, const Rect& parentRect, const Rect& parentClip, float scale, bool force);
    // This element's own scale and shift, applied to its laid-out subtree.
    VisualTransform OwnTransform(float canvasScale) const;
    bool HasOwnTransform() const { return visualScale_ != 1.0f || visualOffset_ != glm::vec2(0.0f); }
    bool Hidden() const { return !active_ || !(opacity_ > 0.0f) || !(visualScale_ > 0.0f); }

    Element* parent_ = nullptr;
    Canvas* canvas_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    bool active_ = true;
    bool layoutDirty_ = true;
    bool clipChildren_ = false;
    float opacity_ = 1.0f;
    float visualScale_ = 1.0f;
    glm::vec2 visualOffset_{0.0f};
    Rect rect_;
    Rect clip_;
};

}  // namespace vc::uikit
