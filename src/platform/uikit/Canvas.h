#pragma once
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <vector>

#include "platform/uikit/DrawCommand.h"
#include "platform/uikit/Element.h"
#include "platform/uikit/PointerEvent.h"
#include "platform/uikit/Rect.h"

namespace vc::uikit {

// Distances in screen pixels from each screen edge that notches and rounded corners cover.
struct SafeAreaInsets {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// The root of an interface: the screen in pixels, the reference resolution the layout is
// authored in and the scale between them, the safe area, presses in flight and the selected
// element. Layout is computed lazily: changes mark it dirty and the next query recomputes it.
class Canvas {
public:
    // Match 0 scales with the width, 1 with the height, values between blend the two.
    explicit Canvas(glm::vec2 referenceResolution = glm::vec2(1080.0f, 1920.0f), float matchWidthOrHeight = 0.0f);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    // Covers the whole screen; everything else hangs under it.
    Element& root() { return *root_; }
    const Element& root() const { return *root_; }
    template <class T, class... Args>
    T& AddChild(Args&&... args) {
        return root_->AddChild<T>(std::forward<Args>(args)...);
    }

    // Sizes below 1 pixel give an error and keep the previous size.
    bool SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // A resolution below 1 pixel, or a match outside 0..1 or not a number, gives an error and
    // keeps the previous value.
    bool SetReferenceResolution(glm::vec2 resolution);
    bool SetMatchWidthOrHeight(float match);
    glm::vec2 referenceResolution() const { return referenceResolution_; }
    float matchWidthOrHeight() const { return match_; }
    // Screen pixels per reference pixel.
    float scaleFactor() const { return scale_; }

    // Negative or non-finite insets give an error and keep the previous ones.
    bool SetSafeAreaInsets(const SafeAreaInsets& insets);
    const SafeAreaInsets& safeAreaInsets() const { return insets_; }
    // The screen without its insets, never larger than the screen nor of negative size.
    Rect safeRect() const;

    // How far (in reference pixels) a finger pressed on a control inside a scroll list must
    // travel before the list takes over the drag.
    float dragThreshold = 12.0f;

    // Routes one pointer event. Returns true when the interface took it: a press on an
    // element that takes input, or any later event of a finger whose press it took. A press
    // on nothing returns false and clears the selection, so the game may use that touch.
    bool HandlePointer(const PointerEvent& event);
    // Ends every press in flight unfinished (the interface is going away or being hidden).
    void CancelAllPointers();
    // Whether the interface owns the finger's current press.
    bool IsPointerCaptured(int fingerId) const;
    // The element that took the last press, while it is active; null after a press on nothing.
    Element* selected() const;
    // The front-most active element under the point that takes input.
    Element* HitTest(glm::vec2 screenPoint) const;

    // Every active element's commands in draw order.
    void CollectDrawCommands(std::vector<DrawCommand>& commands) const;

    void UpdateLayout() const;
    void MarkLayoutDirty() { layoutDirty_ = true; }

private:
    friend class Element;

    struct Capture {
        // Null once the element went away or was hidden: the finger stays the interface's.
        Element* element = nullptr;
        glm::vec2 pressPosition{0.0f};
        bool handedOver = false;
    };

    void RecomputeScale();
    // Drops every press and the selection held by the subtree, which is about to go.
    void Forget(const Element& subtreeRoot);
    void HandOverToScrollList(Capture& capture, const PointerEvent& event);
    // Both walk the tree with the transform of the parent's subtree and the clip as shown.
    Element* HitTestIn(const Element& element, glm::vec2 point, const VisualTransform& parentShown,
                       const Rect& shownClip) const;
    void CollectFrom(const Element& element, std::vector<DrawCommand>& commands, const VisualTransform& parentShown,
                     const Rect& shownClip) const;

    std::unique_ptr<Element> root_;
    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    glm::vec2 referenceResolution_;
    float match_ = 0.0f;
    float scale_ = 1.0f;
    SafeAreaInsets insets_;
    mutable bool layoutDirty_ = true;
    std::map<int, Capture> captures_;
    Element* selected_ = nullptr;
};

}  // namespace vc::uikit
