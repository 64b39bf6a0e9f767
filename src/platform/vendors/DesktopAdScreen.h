#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/Input.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Canvas.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Text.h"

namespace vc::vendors {

// What one full-screen advert shows.
struct AdvertCard {
    // "Advertisement" or "Rewarded advert".
    std::string kind;
    std::string title;
    std::string tagline;
    glm::vec4 color{0.2f, 0.4f, 0.8f, 1.0f};
};

// The desktop adverts on screen: a canvas of their own, in front of the game's interface, with
// the full-screen advert (a card, a countdown, a progress bar and a close control) and the
// banner strip along the bottom. The window draws the live one last and offers it every press
// first; a headless run never draws it and nothing changes.
class DesktopAdScreen {
public:
    DesktopAdScreen();
    ~DesktopAdScreen();
    DesktopAdScreen(const DesktopAdScreen&) = delete;
    DesktopAdScreen& operator=(const DesktopAdScreen&) = delete;

    // The screen made last and still alive, or null.
    static DesktopAdScreen* Current();

    void ShowAdvert(const AdvertCard& card);
    // The countdown: whole seconds left (rounded up) and the share of the advert still to run.
    void SetTimeLeft(float secondsLeft, float shareLeft, bool rewarded);
    // After a rewarded advert's end, until it closes.
    void ShowRewardEarned();
    void HideAdvert();
    bool advertShown() const { return advert_->activeSelf(); }

    void ShowBanner(const std::string& text);
    void HideBanner();
    void SetBannerColor(glm::vec4 color);
    bool bannerShown() const { return banner_->activeSelf(); }

    // Told by the controls.
    std::function<void()> onClose;
    std::function<void()> onAdvertClicked;
    std::function<void()> onBannerClicked;

    // Brings the canvas to the screen's size; Route and CollectDrawCommands do it themselves.
    void FitToScreen(int width, int height);
    // One finger event; true when the adverts took it (any press while a full-screen advert
    // shows, a press on the banner, and the later events of those fingers).
    bool Route(engine::FingerAction action, int fingerId, glm::vec2 position);
    void CollectDrawCommands(std::vector<uikit::DrawCommand>& commands);

    uikit::Canvas& canvas() { return canvas_; }
    uikit::Button& closeButton() { return *close_; }
    uikit::Button& creativeButton() { return *creative_; }
    uikit::Button& bannerButton() { return *banner_; }
    const uikit::Text& countdownText() const { return *countdown_; }
    const uikit::Text& titleText() const { return creative_->label(); }

private:
    void Build();
    void FitToCurrentScreen();

    uikit::Canvas canvas_;
    uikit::Button* banner_ = nullptr;
    uikit::Image* advert_ = nullptr;
    uikit::Text* kind_ = nullptr;
    uikit::Button* creative_ = nullptr;
    uikit::Text* tagline_ = nullptr;
    uikit::Text* countdown_ = nullptr;
    uikit::Image* progress_ = nullptr;
    uikit::Button* close_ = nullptr;
};

}  // namespace vc::vendors
