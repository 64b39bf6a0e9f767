/*
 * Keeps a registry of the enabled canvases and passes finger and wheel input to them from front to
 * back. Enabling a canvas lists it and installs Route as the input filter; disabling or destroying
 * it takes it off the list, and the filter goes with the last one. Both routing calls refit each
 * canvas they reach to the current screen before asking it anything, so hits are tested against
 * the present layout.
 */
#include "game/ui/UiCanvas.h"

#include <algorithm>

#include "game/sdk/VTOverlayCanvases.h"
#include "platform/engine/Camera.h"
#include "platform/uikit/FingerPhase.h"
#include "platform/uikit/ScrollList.h"

namespace vc::game {
namespace {

struct Registry {
    std::vector<UiCanvas*> canvases;
    long long nextSerial = 0;
};

Registry& Canvases() {
    static Registry registry;
    return registry;
}

}  // namespace

UiCanvas::UiCanvas() : canvas_(std::make_unique<uikit::Canvas>(kReferenceResolution)) {
    FitToScreen(engine::Screen::width(), engine::Screen::height());
}

UiCanvas::~UiCanvas() { Unlist(); }

void UiCanvas::FitToScreen(int width, int height) {
    // A size below one pixel either way leaves the last layout standing.
    if (width < 1 || height < 1) return;
    canvas_->SetMatchWidthOrHeight(MatchFor(width, height));
    canvas_->SetScreenSize(width, height);
    const glm::vec4 insets = engine::Screen::safeInsets();
    const uikit::SafeAreaInsets wanted{insets.x, insets.y, insets.z, insets.w};
    const uikit::SafeAreaInsets& now = canvas_->safeAreaInsets();
    if (now.left != wanted.left || now.right != wanted.right || now.top != wanted.top || now.bottom != wanted.bottom) {
        canvas_->SetSafeAreaInsets(wanted);
    }
}

float UiCanvas::MatchFor(int width, int height) {
    // The two aspect ratios are compared by cross-multiplying, which needs no division. A 1920 by
    // 1080 window gives 1920 * 1920 against 1080 * 1080, so it is wider and matches by height.
    const bool wider =
        static_cast<float>(width) * kReferenceResolution.y > static_cast<float>(height) * kReferenceResolution.x;
    return wider ? 1.0f : 0.0f;
}

void UiCanvas::Update() { FitToScreen(engine::Screen::width(), engine::Screen::height()); }

void UiCanvas::OnEnable() {
    Registry& registry = Canvases();
    // Enabling a canvas that is already listed keeps its serial, and so its place among equal
    // sorting orders.
    if (std::find(registry.canvases.begin(), registry.canvases.end(), this) == registry.canvases.end()) {
        enabledSerial_ = registry.nextSerial++;
        registry.canvases.push_back(this);
    }
    engine::Input::SetInterfaceFilter(&UiCanvas::Route);
}

void UiCanvas::OnDisable() {
    // A press held by this canvas ends with it, as a hidden button lets go.
    canvas_->CancelAllPointers();
    Unlist();
}

void UiCanvas::OnDestroy() { Unlist(); }

// Runs from OnDisable, OnDestroy and the destructor; erasing a canvas that is no longer listed
// does nothing, so repeats do no harm.
void UiCanvas::Unlist() {
    Registry& registry = Canvases();
    std::erase(registry.canvases, this);
    if (registry.canvases.empty()) engine::Input::SetInterfaceFilter(nullptr);
}

std::vector<UiCanvas*> UiCanvas::AllEnabled() {
    // Sorting a copy leaves the registry as it is, and a handler that enables or disables a canvas
    // does not change the list being walked.
    std::vector<UiCanvas*> canvases = Canvases().canvases;
    std::stable_sort(canvases.begin(), canvases.end(), [](const UiCanvas* a, const UiCanvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enabledSerial_ < b->enabledSerial_;
    });
    return canvases;
}

bool UiCanvas::Route(engine::FingerAction action, int fingerId, glm::vec2 position) {
    // A dialog of the SDK layer (consent) is modal over the whole interface.
    if (VTOverlayCanvases::Route(action, fingerId, position)) return true;
    const std::vector<UiCanvas*> canvases = AllEnabled();
    const uikit::PointerEvent event{uikit::PhaseOf(action), fingerId, position};
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        UiCanvas& canvas = **it;
        canvas.FitToScreen(engine::Screen::width(), engine::Screen::height());
        // A press is offered down the stack until a canvas takes it. Later phases go only to the
        // canvas that captured that finger, so a drag stays with it even over another canvas.
        if (action == engine::FingerAction::Press) {
            if (canvas.canvas_->HandlePointer(event)) return true;
        } else if (canvas.canvas_->IsPointerCaptured(fingerId)) {
            canvas.canvas_->HandlePointer(event);
            return true;
        }
    }
    return false;
}

bool UiCanvas::RouteWheel(glm::vec2 position, float notches) {
    const std::vector<UiCanvas*> canvases = AllEnabled();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        UiCanvas& canvas = **it;
        canvas.FitToScreen(engine::Screen::width(), engine::Screen::height());
        uikit::Element* hit = canvas.canvas_->HitTest(position);
        if (hit == nullptr) continue;
        // Climbs from the element hit to the nearest enclosing list. Without one the wheel is
        // still used up, so canvases behind do not scroll.
        for (uikit::Element* at = hit; at != nullptr; at = at->parent()) {
            if (auto* list = dynamic_cast<uikit::ScrollList*>(at)) {
                // One positive notch takes an offset of 300 to 180.
                list->SetScrollOffset(list->scrollOffset() - notches * kWheelNotchPixels);
                break;
            }
        }
        return true;
    }
    return false;
}

}  // namespace vc::game
