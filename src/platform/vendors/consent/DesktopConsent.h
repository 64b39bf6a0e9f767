#pragma once
#include <memory>
#include <optional>

#include "platform/vendors/consent/ConsentDialog.h"
#include "platform/vendors/consent/ConsentPlatform.h"

namespace vc::vendors {

// The desktop stand-in of the consent-management platform: asks with its own dialog, offers
// the edit screen for an earlier answer, and makes the TCF string of each answer. A headless
// run has nobody to press a button, so `headlessAnswer` answers at once when set.
class DesktopConsent final : public ConsentPlatform {
public:
    explicit DesktopConsent(LinkOpener opener = OpenInSystemBrowser);

    std::string Name() const override { return "DesktopConsent"; }
    bool Start(const std::string& assetKey) override;
    void Ask() override;
    bool HasEditScreen() const override { return true; }
    void Edit() override;
    std::string ConsentString() const override { return consentString_; }

    std::optional<ConsentAnswer> headlessAnswer;
    ConsentDialog& dialog() { return *dialog_; }

private:
    void Show(bool editing);
    void Answered(bool editing, ConsentAnswer answer);

    std::unique_ptr<ConsentDialog> dialog_;
    bool started_ = false;
    std::string consentString_;
};

}  // namespace vc::vendors
