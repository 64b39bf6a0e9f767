#pragma once
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/uikit/Canvas.h"

namespace vc::game {

// A screen-space interface in the scene: owns a toolkit canvas laid out over the screen, and
// while enabled it is drawn over the 3D frame and offered every press before the game sees
// it. Canvases of higher sortingOrder sit in front (drawn later, offered presses first); equal
// orders keep the order they were enabled in.
class UiCanvas final : public engine::Component {
public:
    // Authored for a phone held upright; a wider window keeps the whole layout on screen.
    static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

    UiCanvas();
    ~UiCanvas() override;

    int sortingOrder = 0;

    uikit::Canvas& canvas() { return *canvas_; }
    const uikit::Canvas& canvas() const { return *canvas_; }

    // Brings the canvas to the screen's present size: scaled by width on a tall screen and by
    // height on a wide one, so nothing of the layout falls off either.
    void FitToScreen(int width, int height);
    // The canvas's width-or-height match for a screen: 0 (by width) when it is at most as wide
    // as the reference shape, 1 (by height) when it is wider.
    static float MatchFor(int width, int height);

    // Follows the screen's size every frame, so layout queries between draws see it too.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The enabled canvases, back to front.
    static std::vector<UiCanvas*> AllEnabled();
    // Routes one finger event to the enabled canvases, front first; true when one took it.
    static bool Route(engine::FingerAction action, int fingerId, glm::vec2 position);
    // Scrolls the scroll list under the point, on the front-most canvas with an element there, by
    // the wheel's notches (positive shows what lies above). True when a canvas had an element there.
    static bool RouteWheel(glm::vec2 position, float notches);
    // How far one notch of the wheel scrolls a list, in reference pixels.
    static constexpr float kWheelNotchPixels = 120.0f;

private:
    void Unlist();

    std::unique_ptr<uikit::Canvas> canvas_;
    // When it was enabled, to keep equal orders stable.
    long long enabledSerial_ = 0;
};

}  // namespace vc::game
