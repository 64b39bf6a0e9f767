#pragma once
#include <functional>
#include <memory>

#include "platform/uikit/Canvas.h"
#include "platform/vendors/consent/ConsentPlatform.h"
#include "platform/vendors/consent/SafeLink.h"

namespace vc::uikit {
class Button;
class Panel;
class Text;
}  // namespace vc::uikit

namespace vc::vendors {

// The consent platform's own dialog, on a canvas of its own laid over the whole screen: a
// question, the privacy-policy link and three answers (accept all, necessary only, refuse).
// The edit screen is the same dialog under another title, for an answer given earlier.
class ConsentDialog {
public:
    static constexpr const char* kPrivacyLink = "vortex.city/privacy";

    explicit ConsentDialog(LinkOpener opener = OpenInSystemBrowser);
    ~ConsentDialog();
    ConsentDialog(const ConsentDialog&) = delete;
    ConsentDialog& operator=(const ConsentDialog&) = delete;

    // Shows the dialog; the answer goes to `answered` once, and the dialog hides.
    void Show(bool editing, std::function<void(ConsentAnswer)> answered);
    bool IsShown() const;

    uikit::Canvas& canvas() { return *canvas_; }
    uikit::Button& acceptButton() { return *accept_; }
    uikit::Button& necessaryButton() { return *necessary_; }
    uikit::Button& refuseButton() { return *refuse_; }
    uikit::Button& linkButton() { return *link_; }
    const uikit::Text& title() const { return *title_; }

private:
    void Answer(ConsentAnswer answer);

    std::unique_ptr<uikit::Canvas> canvas_;
    LinkOpener opener_;
    std::function<void(ConsentAnswer)> answered_;
    uikit::Panel* root_ = nullptr;
    uikit::Text* title_ = nullptr;
    uikit::Button* accept_ = nullptr;
    uikit::Button* necessary_ = nullptr;
    uikit::Button* refuse_ = nullptr;
    uikit::Button* link_ = nullptr;
};

}  // namespace vc::vendors
