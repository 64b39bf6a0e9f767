/*
 * Builds a modal privacy question on its own canvas and hands the chosen answer to a callback. The
 * constructor creates the widgets once and leaves them hidden; Show stores the callback and
 * reveals them. The three answer buttons lead to Answer, which hides the dialog and then calls the
 * callback. The link button goes through OpenConsentLink instead and leaves the question open.
 */
#include "platform/vendors/consent/ConsentDialog.h"

#include "platform/uikit/Button.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/Text.h"

namespace vc::vendors {
namespace {

constexpr glm::vec2 kReference{1080.0f, 1920.0f};
constexpr glm::vec4 kDim{0.0f, 0.0f, 0.0f, 0.65f};
constexpr glm::vec4 kBox{0.97f, 0.97f, 0.99f, 1.0f};
constexpr glm::vec4 kInk{0.12f, 0.13f, 0.18f, 1.0f};
constexpr glm::vec4 kAccept{0.18f, 0.52f, 0.95f, 1.0f};
constexpr glm::vec4 kQuiet{0.84f, 0.86f, 0.9f, 1.0f};

constexpr const char* kQuestion =
    "We and our partners store and read data on\n"
    "your device to measure play, show adverts\n"
    "and tell which adverts brought you here.\n"
    "You can change your choice in the settings.";

// The three answers differ in label, colours and y alone. The caller keeps the returned reference
// and sets onClick itself.
uikit::Button& AddAnswer(uikit::Panel& box, const char* name, const char* label, float y, glm::vec4 color,
                         glm::vec4 ink) {
    auto& button = box.AddChild<uikit::Button>(name, label);
    button.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    button.SetSizeDelta({760.0f, 120.0f});
    button.SetAnchoredPosition({0.0f, y});
    button.baseColor = color;
    button.label().color = ink;
    button.label().fontSize = 44.0f;
    return button;
}

}  // namespace

// The widget pointers are plain pointers into the canvas tree, so they are valid as long as
// canvas_ is. The click handlers capture this, which holds because the dialog cannot be copied or
// moved.
ConsentDialog::ConsentDialog(LinkOpener opener)
    : canvas_(std::make_unique<uikit::Canvas>(kReference)), opener_(std::move(opener)) {
    root_ = &canvas_->AddChild<uikit::Panel>("Consent");
    root_->StretchToParent();
    root_->backgroundColor = kDim;
    // The dialog is modal: nothing behind it takes a press while it is shown.
    root_->blocksInput = true;

    auto& box = root_->AddChild<uikit::Panel>("Box");
    box.SetSizeDelta({900.0f, 1100.0f});
    box.backgroundColor = kBox;
    box.blocksInput = true;

    title_ = &box.AddChild<uikit::Text>("Title", "Your privacy");
    title_->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    title_->SetSizeDelta({0.0f, 120.0f});
    title_->SetAnchoredPosition({0.0f, -100.0f});
    title_->fontSize = 64.0f;
    title_->color = kInk;

    auto& question = box.AddChild<uikit::Text>("Question", kQuestion);
    question.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    question.SetSizeDelta({-80.0f, 300.0f});
    question.SetAnchoredPosition({0.0f, -330.0f});
    question.fontSize = 38.0f;
    question.color = kInk;

    link_ = &box.AddChild<uikit::Button>("PrivacyLink", "Privacy policy");
    link_->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    link_->SetSizeDelta({500.0f, 80.0f});
    link_->SetAnchoredPosition({0.0f, -540.0f});
    link_->baseColor = kBox;
    link_->label().color = kAccept;
    link_->label().fontSize = 38.0f;
    // Following the link gives no answer: the dialog stays shown and answered_ is kept, whether or
    // not the address opened.
    link_->onClick = [this] { OpenConsentLink(kPrivacyLink, opener_); };

    // Positions step by 150 (420, 270, 120) for buttons 120 high, which leaves a gap of 30 between
    // them. A taller button or a fourth answer needs new steps.
    accept_ = &AddAnswer(box, "AcceptAll", "Accept all", 420.0f, kAccept, glm::vec4(1.0f));
    necessary_ = &AddAnswer(box, "NecessaryOnly", "Necessary only", 270.0f, kQuiet, kInk);
    refuse_ = &AddAnswer(box, "Refuse", "Refuse", 120.0f, kQuiet, kInk);
    accept_->onClick = [this] { Answer(ConsentAnswer::FullApproval); };
    necessary_->onClick = [this] { Answer(ConsentAnswer::PartialApproval); };
    refuse_->onClick = [this] { Answer(ConsentAnswer::Refusal); };

    // Hidden until Show, so IsShown is false at first and Answer ignores any call.
    root_->SetActive(false);
}

ConsentDialog::~ConsentDialog() = default;

void ConsentDialog::Show(bool editing, std::function<void(ConsentAnswer)> answered) {
    // Replaces a callback still waiting from an earlier Show; that one is dropped without being
    // called.
    answered_ = std::move(answered);
    title_->text = editing ? "Your privacy choices" : "Your privacy";
    root_->SetActive(true);
}

bool ConsentDialog::IsShown() const { return root_->activeSelf(); }

void ConsentDialog::Answer(ConsentAnswer answer) {
    // A second answer, once the dialog is hidden, ends here, so one Show yields at most one
    // callback.
    if (!IsShown()) return;
    // Hiding and cancelling pointers come before the callback: done afterwards, they would undo a
    // dialog the callback has just shown again.
    root_->SetActive(false);
    canvas_->CancelAllPointers();
    // Taken out first: the handler may show the dialog again.
    std::function<void(ConsentAnswer)> answered = std::exchange(answered_, nullptr);
    if (answered) answered(answer);
}

}  // namespace vc::vendors
