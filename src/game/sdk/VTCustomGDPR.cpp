/*
 * Builds and runs a two-page consent dialog on a canvas the module owns. The constructor creates
 * every element once and leaves the root inactive; InitializeCallbacks() then connects the
 * buttons, and ShowGDPR() brings up the first page. The details button swaps pages, and the
 * agreeing button on either page ends in ValidateGDPR(), which hides the dialog and reports
 * consent through the base class.
 */
#include "game/sdk/VTCustomGDPR.h"

#include "game/sdk/VTOverlayCanvases.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/Text.h"
#include "platform/vendors/consent/SafeLink.h"

namespace vc::game {
namespace {

constexpr glm::vec2 kReference{1080.0f, 1920.0f};
constexpr glm::vec4 kDim{0.02f, 0.03f, 0.08f, 0.7f};
constexpr glm::vec4 kCard{0.98f, 0.96f, 0.9f, 1.0f};
constexpr glm::vec4 kInk{0.16f, 0.12f, 0.1f, 1.0f};
constexpr glm::vec4 kGo{0.98f, 0.6f, 0.12f, 1.0f};
constexpr glm::vec4 kQuiet{0.88f, 0.84f, 0.76f, 1.0f};
constexpr const char* kPolicyLink = "vortex.city/privacy";

constexpr const char* kFirstText =
    "Vortex City and its partners use data\n"
    "from your device to measure play and\n"
    "to show adverts that keep the game free.\n"
    "Press Play to agree.";
constexpr const char* kSecondText =
    "What we collect: levels started and\n"
    "finished, adverts shown, your device's\n"
    "advertising identifier and model.\n"
    "Analytics can be switched off\n"
    "in the game's settings at any time.";

uikit::Panel& AddFrame(uikit::Element& parent, const char* name) {
    auto& frame = parent.AddChild<uikit::Panel>(name);
    // Both pages have this same size and lie on the same root, so just one of them may be active
    // at a time.
    frame.SetSizeDelta({920.0f, 1000.0f});
    frame.backgroundColor = kCard;
    frame.blocksInput = true;
    return frame;
}

uikit::Text& AddText(uikit::Element& frame, const char* name, const char* text, float y, float size) {
    auto& label = frame.AddChild<uikit::Text>(name, text);
    // Text hangs from the frame's top edge, so its y offsets are negative, while AddButton()
    // anchors to the bottom and takes positive ones. The height follows the font: size 40 gives a
    // box 240 high.
    label.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    label.SetSizeDelta({-80.0f, size * 6.0f});
    label.SetAnchoredPosition({0.0f, y});
    label.fontSize = size;
    label.color = kInk;
    return label;
}

uikit::Button& AddButton(uikit::Element& frame, const char* name, const char* text, float y, glm::vec4 color) {
    auto& button = frame.AddChild<uikit::Button>(name, text);
    button.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    button.SetSizeDelta({720.0f, 120.0f});
    button.SetAnchoredPosition({0.0f, y});
    button.baseColor = color;
    button.label().color = kInk;
    button.label().fontSize = 46.0f;
    return button;
}

}  // namespace

VTCustomGDPR::VTCustomGDPR() : canvas_(std::make_unique<uikit::Canvas>(kReference)) { BuildDialog(); }

// The canvas is taken off the overlay while it still exists, since the member is destroyed only
// after this body.
VTCustomGDPR::~VTCustomGDPR() { VTOverlayCanvases::Hide(*canvas_); }

void VTCustomGDPR::BuildDialog() {
    auto& root = canvas_->AddChild<uikit::Panel>("GDPR");
    root.StretchToParent();
    root.backgroundColor = kDim;
    // The root covers the whole canvas and takes input, so presses beside the card do not reach
    // what lies below.
    root.blocksInput = true;
    // GPDR and the other element pointers do not own anything; the canvas owns the elements, and
    // the pointers are valid as long as it lives.
    GPDR = &root;

    auto& first = AddFrame(root, "FirstFrame");
    AddText(first, "Title", "Before you play", -90.0f, 64.0f);
    AddText(first, "Text", kFirstText, -330.0f, 40.0f);
    PlayButton = &AddButton(first, "PlayButton", "Play", 300.0f, kGo);
    SettingsButton = &AddButton(first, "SettingsButton", "Details", 150.0f, kQuiet);
    firstFrame = &first;

    auto& second = AddFrame(root, "SecondFrame");
    AddText(second, "Title", "Your data", -90.0f, 64.0f);
    AddText(second, "Text", kSecondText, -340.0f, 38.0f);
    auto& link = AddButton(second, "PolicyLink", "Privacy policy", 300.0f, kCard);
    link.label().color = glm::vec4(0.1f, 0.35f, 0.85f, 1.0f);
    // This handler uses nothing of the module, so it can be set here, unlike the three that
    // capture this in InitializeCallbacks(). Opening the policy leaves the dialog up and gives no
    // answer.
    link.onClick = [] { vendors::OpenConsentLink(kPolicyLink, vendors::OpenInSystemBrowser); };
    AgreeButton = &AddButton(second, "AgreeButton", "I agree", 150.0f, kGo);
    secondFrame = &second;

    GPDR->SetActive(false);
}

void VTCustomGDPR::InitializeCallbacks() {
    // The base subscribes Initialize() to the consent notification; without this call the dialog
    // would not start from it.
    VTGdprAbstract::InitializeCallbacks();
    PlayButton->onClick = [this] { ValidateGDPR(); };
    AgreeButton->onClick = [this] { ValidateGDPR(); };
    SettingsButton->onClick = [this] { OnClickSettings(); };
    firstFrame->SetActive(true);
    secondFrame->SetActive(false);
}

void VTCustomGDPR::ShowGDPR() {
    // This tests whether a value is set, not what it is: an optional holding false also enters and
    // reports a refusal. Nothing is drawn in that case.
    if (headlessAnswer) {
        GDPRAnswered(*headlessAnswer);
        return;
    }
    // The pages are reset on each showing, so a dialog left on the details opens on the question
    // again.
    firstFrame->SetActive(true);
    secondFrame->SetActive(false);
    GPDR->SetActive(true);
    VTOverlayCanvases::Show(*canvas_);
}

void VTCustomGDPR::OnClickSettings() {
    firstFrame->SetActive(false);
    secondFrame->SetActive(true);
}

void VTCustomGDPR::ValidateGDPR() {
    // The root's active flag marks an open question. A second press, or a call before ShowGDPR(),
    // finds it inactive and reports nothing.
    if (!GPDR->activeSelf()) return;
    GPDR->SetActive(false);
    VTOverlayCanvases::Hide(*canvas_);
    GDPRAnswered(true);
}

}  // namespace vc::game
