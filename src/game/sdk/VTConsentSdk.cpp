/*
 * Runs the consent-management platform's dialog and turns its callbacks into one yes or no for the
 * base class. The base's Initialize() calls InitializeSdk(), which wires the callbacks and starts
 * the platform, and then ShowGDPR() if the player must be asked. Answers come back through
 * AskCompleted() or EditCompleted() to Validate(), errors through Failed(). Both endings share
 * validated_, so whichever comes first settles the result.
 */
#include "game/sdk/VTConsentSdk.h"

#include "game/sdk/VTOverlayCanvases.h"
#include "platform/vendors/consent/DesktopConsent.h"
#include "platform/vendors/consent/NullConsent.h"

namespace vc::game {
namespace {

std::shared_ptr<vendors::ConsentPlatform>& Chosen() {
    static std::shared_ptr<vendors::ConsentPlatform> platform;
    return platform;
}

// The desktop platform's dialog shows over the game while it asks.
void ShowDialogOf(vendors::ConsentPlatform& platform, bool shown) {
    // Other platforms, the null one included, fail this cast and need no canvas handling here.
    auto* desktop = dynamic_cast<vendors::DesktopConsent*>(&platform);
    if (desktop == nullptr) return;
    // Ask() or Edit() may already have completed inside the call, so the canvas goes up only if
    // the dialog is still showing.
    if (shown && desktop->dialog().IsShown()) {
        VTOverlayCanvases::Show(desktop->dialog().canvas());
    } else if (!shown) {
        VTOverlayCanvases::Hide(desktop->dialog().canvas());
    }
}

}  // namespace

void VTConsentSdk::UsePlatform(std::shared_ptr<vendors::ConsentPlatform> platform) { Chosen() = std::move(platform); }

VTConsentSdk::VTConsentSdk() : platform_(Chosen() ? Chosen() : std::make_shared<vendors::NullConsent>()) {}

VTConsentSdk::~VTConsentSdk() {
    ShowDialogOf(*platform_, false);
    // The platform is shared and can outlive this module, while its callbacks capture this; they
    // are cleared so that none reaches a destroyed object.
    platform_->onAskComplete = nullptr;
    platform_->onEditComplete = nullptr;
    platform_->onError = nullptr;
}

void VTConsentSdk::InitializeSdk() {
    if (sdkStarted_) return;
    sdkStarted_ = true;
    platform_->onAskComplete = [this](vendors::ConsentAnswer answer) { AskCompleted(answer); };
    platform_->onEditComplete = [this](vendors::ConsentAnswer answer) { EditCompleted(answer); };
    platform_->onError = [this](int code, const std::string& description) { Failed(code, description); };
    // The callbacks are set before Start() so that anything raised during it is heard. A failed
    // start sets validated_, which makes the ShowGDPR() that may follow return without asking.
    if (!platform_->Start(assetKey)) Failed(-1, "the consent platform did not start");
}

void VTConsentSdk::ShowGDPR() {
    if (validated_ || asked_) return;
    asked_ = true;
    // Taken before Ask(), because AskCompleted() reads it and may run inside that call.
    answeredEarlier_ = VTTrackingAutorization::isGDPRAlreadyAnswered;
    Log("Ask called");
    platform_->Ask();
    ShowDialogOf(*platform_, true);
}

void VTConsentSdk::AskCompleted(vendors::ConsentAnswer answer) {
    askCompleted_ = true;
    ShowDialogOf(*platform_, false);
    if (!answeredEarlier_) {
        Validate(answer);
        return;
    }
    // An answer from an earlier run: the player gets the edit screen to change it.
    if (platform_->HasEditScreen()) {
        Log("Edit called");
        platform_->Edit();
        ShowDialogOf(*platform_, true);
    } else {
        Validate(answer);
    }
}

void VTConsentSdk::EditCompleted(vendors::ConsentAnswer answer) {
    ShowDialogOf(*platform_, false);
    // Without an earlier answer, AskCompleted() has already validated, so an edit only takes the
    // dialog down.
    if (answeredEarlier_) Validate(answer);
}

void VTConsentSdk::Validate(vendors::ConsentAnswer answer) {
    if (validated_) return;
    validated_ = true;
    Log(std::string("GDPR Answer = ") + vendors::ConsentAnswerName(answer));
    // Stored before GDPRAnswered(), which logs this string along with the result.
    VTTrackingAutorization::TcfV2String = platform_->ConsentString();
    const bool consent =
        answer == vendors::ConsentAnswer::FullApproval || answer == vendors::ConsentAnswer::SaleAllowed;
    GDPRAnswered(consent);
}

void VTConsentSdk::Failed(int code, const std::string& description) {
    ShowDialogOf(*platform_, false);
    LogWarning("Error : " + std::to_string(code) + " - " + description);
    // An error after the answer still hides the dialog and is logged, but the reported answer
    // stands.
    if (validated_) return;
    validated_ = true;
    GDPRAnswered(false);
}

}  // namespace vc::game
