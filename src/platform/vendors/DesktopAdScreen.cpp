/*
 * Builds the canvas with the banner strip and the full-screen advert once, in the constructor;
 * later calls only switch the two on and off and change their texts, colours and fill. Finger
 * events go from Route into the canvas, whose buttons call onClose, onAdvertClicked or
 * onBannerClicked. The owner of those callbacks decides what follows, so a press on Close hides
 * nothing by itself. Route and CollectDrawCommands refit the canvas first, so presses and drawing
 * use the same layout.
 */
#include "platform/vendors/DesktopAdScreen.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Camera.h"
#include "platform/uikit/FingerPhase.h"
#include "platform/uikit/SafeArea.h"

namespace vc::vendors {
namespace {

// The interface's reference shape: a phone held upright.
constexpr glm::vec2 kReference{1080.0f, 1920.0f};
constexpr float kBannerHeight = 150.0f;

// One slot for the whole program: each new screen takes it over, and it holds a plain pointer that
// owns nothing.
DesktopAdScreen*& LiveScreen() {
    static DesktopAdScreen* live = nullptr;
    return live;
}

// Pinned to the top edge of its parent, `top` below it, `height` tall, inset from the sides.
void PlaceBand(uikit::Element& element, float top, float height, float sideInset) {
    element.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    element.SetPivot({0.5f, 1.0f});
    element.SetAnchoredPosition({0.0f, -top});
    // The anchors span the parent's width, so the horizontal size is a difference from it: an
    // inset of 60 gives -120, which leaves 960 of a 1080 wide parent.
    element.SetSizeDelta({-2.0f * sideInset, height});
}

}  // namespace

DesktopAdScreen::DesktopAdScreen() : canvas_(kReference) {
    Build();
    FitToCurrentScreen();
    LiveScreen() = this;
}

DesktopAdScreen::~DesktopAdScreen() {
    // Only the registered screen clears the slot; an older one destroyed after a newer was made
    // leaves the newer registered.
    if (LiveScreen() == this) LiveScreen() = nullptr;
}

DesktopAdScreen* DesktopAdScreen::Current() { return LiveScreen(); }

void DesktopAdScreen::Build() {
    // The banner first, so a full-screen advert covers it.
    auto& bannerArea = canvas_.AddChild<uikit::SafeArea>("BannerArea");
    banner_ = &bannerArea.AddChild<uikit::Button>("Banner");
    banner_->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    banner_->SetPivot({0.5f, 0.0f});
    banner_->SetSizeDelta({0.0f, kBannerHeight});
    banner_->baseColor = {0.0f, 0.0f, 0.0f, 1.0f};
    banner_->pressedColor = {0.85f, 0.85f, 0.85f, 1.0f};
    banner_->label().fontSize = 38.0f;
    banner_->label().color = {0.95f, 0.95f, 0.95f, 1.0f};
    // The callback is looked up at the press, not here, so the owner may set or replace it after
    // construction. Capturing this is sound because the class cannot be copied.
    banner_->onClick = [this] {
        if (onBannerClicked) onBannerClicked();
    };
    banner_->SetActive(false);

    advert_ = &canvas_.AddChild<uikit::Image>("Advert");
    advert_->StretchToParent();
    advert_->color = {0.04f, 0.05f, 0.09f, 0.97f};
    // Nothing of the game behind it can be pressed while an advert shows.
    advert_->blocksInput = true;
    auto& area = advert_->AddChild<uikit::SafeArea>("AdvertArea");

    kind_ = &area.AddChild<uikit::Text>("Kind", "Advertisement");
    PlaceBand(*kind_, 60.0f, 70.0f, 60.0f);
    kind_->alignment = uikit::TextAlignment::MiddleLeft;
    kind_->fontSize = 40.0f;
    kind_->color = {0.7f, 0.72f, 0.78f, 1.0f};

    close_ = &area.AddChild<uikit::Button>("Close", "Close");
    close_->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    close_->SetPivot({1.0f, 1.0f});
    close_->SetAnchoredPosition({-40.0f, -40.0f});
    close_->SetSizeDelta({220.0f, 110.0f});
    close_->baseColor = {0.22f, 0.24f, 0.3f, 1.0f};
    close_->label().fontSize = 44.0f;
    close_->label().color = {0.95f, 0.95f, 0.95f, 1.0f};
    close_->onClick = [this] {
        if (onClose) onClose();
    };

    creative_ = &area.AddChild<uikit::Button>("Creative");
    creative_->SetAnchoredPosition({0.0f, 120.0f});
    creative_->SetSizeDelta({900.0f, 900.0f});
    creative_->label().fontSize = 72.0f;
    creative_->label().color = {1.0f, 1.0f, 1.0f, 1.0f};
    creative_->label().outlineColor = {0.0f, 0.0f, 0.0f, 0.6f};
    creative_->onClick = [this] {
        if (onAdvertClicked) onAdvertClicked();
    };

    tagline_ = &area.AddChild<uikit::Text>("Tagline");
    tagline_->SetAnchoredPosition({0.0f, -420.0f});
    tagline_->SetSizeDelta({960.0f, 120.0f});
    tagline_->fontSize = 46.0f;

    countdown_ = &area.AddChild<uikit::Text>("Countdown");
    countdown_->SetAnchoredPosition({0.0f, -600.0f});
    countdown_->SetSizeDelta({960.0f, 90.0f});
    countdown_->fontSize = 52.0f;
    countdown_->color = {1.0f, 0.85f, 0.3f, 1.0f};

    auto& track = area.AddChild<uikit::Image>("ProgressTrack");
    track.SetAnchoredPosition({0.0f, -700.0f});
    track.SetSizeDelta({900.0f, 24.0f});
    track.color = {0.2f, 0.22f, 0.28f, 1.0f};
    // A child of the track stretched over it, so the fill amount is a share of the track's full
    // 900 units.
    progress_ = &track.AddChild<uikit::Image>("Progress");
    progress_->StretchToParent();
    progress_->color = {1.0f, 0.85f, 0.3f, 1.0f};

    advert_->SetActive(false);
}

// Leaves the countdown and the progress bar as the previous advert left them, so SetTimeLeft has
// to follow for the new one.
void DesktopAdScreen::ShowAdvert(const AdvertCard& card) {
    kind_->text = card.kind;
    creative_->label().text = card.title;
    creative_->baseColor = card.color;
    tagline_->text = card.tagline;
    // closeButton() hands the control out, so whatever state it was left in, each advert starts
    // with it usable.
    close_->SetInteractable(true);
    advert_->SetActive(true);
}

void DesktopAdScreen::SetTimeLeft(float secondsLeft, float shareLeft, bool rewarded) {
    // Rounding up keeps the text from reaching 0 early: 4.2 reads 5 and 0.3 reads 1. A time
    // already past the end is held at 0.
    const int whole = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
    countdown_->text = rewarded ? fmt::format("Reward in {} s", whole) : fmt::format("Ends in {} s", whole);
    progress_->SetFillAmount(shareLeft);
}

void DesktopAdScreen::ShowRewardEarned() {
    countdown_->text = "Reward earned";
    progress_->SetFillAmount(0.0f);
}

void DesktopAdScreen::HideAdvert() {
    // A press held on the advert ends with it.
    canvas_.CancelAllPointers();
    advert_->SetActive(false);
}

void DesktopAdScreen::ShowBanner(const std::string& text) {
    banner_->label().text = text;
    banner_->SetActive(true);
}

void DesktopAdScreen::HideBanner() { banner_->SetActive(false); }

void DesktopAdScreen::SetBannerColor(glm::vec4 color) { banner_->baseColor = color; }

void DesktopAdScreen::FitToScreen(int width, int height) {
    // A window without an area has no shape to fit, so the last layout stays.
    if (width < 1 || height < 1) return;
    // Compares the two aspect ratios by cross-multiplying, without a division. A 1920x1080 window
    // gives 3686400 against 1166400, so it is wider than the reference and height is matched;
    // 1080x2400 gives 2073600 against 2592000, so width is matched. Equal shapes match width.
    const bool wider = static_cast<float>(width) * kReference.y > static_cast<float>(height) * kReference.x;
    canvas_.SetMatchWidthOrHeight(wider ? 1.0f : 0.0f);
    // This runs for each finger event and each draw, so size and insets are handed to the canvas
    // only when they changed.
    if (canvas_.screenWidth() != width || canvas_.screenHeight() != height) canvas_.SetScreenSize(width, height);
    const glm::vec4 insets = engine::Screen::safeInsets();
    const uikit::SafeAreaInsets& now = canvas_.safeAreaInsets();
    // The screen's insets come as left, right, top, bottom in x, y, z, w; keep this order in the
    // comparison and in the call below.
    if (now.left != insets.x || now.right != insets.y || now.top != insets.z || now.bottom != insets.w) {
        canvas_.SetSafeAreaInsets({insets.x, insets.y, insets.z, insets.w});
    }
}

void DesktopAdScreen::FitToCurrentScreen() { FitToScreen(engine::Screen::width(), engine::Screen::height()); }

bool DesktopAdScreen::Route(engine::FingerAction action, int fingerId, glm::vec2 position) {
    FitToCurrentScreen();
    const uikit::PointerEvent event{uikit::PhaseOf(action), fingerId, position};
    // Only a press asks the canvas whether it hits something; its answer decides whether the game
    // sees the press.
    if (action == engine::FingerAction::Press) return canvas_.HandlePointer(event);
    // Moves and releases follow the press: a finger the canvas did not capture belongs to the
    // game, even when it slides over the banner. The check comes before the event is handled,
    // since a release may end the capture.
    if (!canvas_.IsPointerCaptured(fingerId)) return false;
    canvas_.HandlePointer(event);
    return true;
}

void DesktopAdScreen::CollectDrawCommands(std::vector<uikit::DrawCommand>& commands) {
    FitToCurrentScreen();
    canvas_.CollectDrawCommands(commands);
}

}  // namespace vc::vendors
