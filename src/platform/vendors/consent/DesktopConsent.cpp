/*
 * Answers consent requests from a stored choice, a preset headless answer or the dialog, in that
 * order for Ask. Edit skips the stored choice. New answers meet in Answered, which updates the
 * consent string and the stored value before it calls the handler. Start has to succeed first;
 * otherwise Ask and Edit report an error.
 */
#include "platform/vendors/consent/DesktopConsent.h"

#include "platform/engine/AppPrefs.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/vendors/consent/ConsentString.h"

namespace vc::vendors {
namespace {

constexpr int kNotStarted = 1;
// The platform keeps its last answer itself, as such platforms do, so asking again after an
// answer completes at once and only the edit screen shows the dialog.
constexpr const char* kAnswerKey = "DesktopConsent.answer";

}  // namespace

DesktopConsent::DesktopConsent(LinkOpener opener) : dialog_(std::make_unique<ConsentDialog>(std::move(opener))) {}

bool DesktopConsent::Start(const std::string& assetKey) {
    if (assetKey.empty()) {
        engine::Log::Warning("DesktopConsent: no asset key, the platform does not start");
        return false;
    }
    started_ = true;
    return true;
}

void DesktopConsent::Ask() {
    const int stored = engine::AppPrefs::GetInt(kAnswerKey, -1);
    // Accepts 0 to 5, the range of the enumerators; -1 (nothing stored) or an unknown number leads
    // to the question. An unstarted platform also goes on to Show, which reports the error.
    if (started_ && stored >= 0 && stored <= static_cast<int>(ConsentAnswer::NoAnswer)) {
        const auto answer = static_cast<ConsentAnswer>(stored);
        // The string itself is not stored, so it is rebuilt from the answer with the current time.
        consentString_ = TcfCoreString(answer, engine::Clock::Current().WallNow());
        if (onAskComplete) onAskComplete(answer);
        return;
    }
    Show(false);
}

void DesktopConsent::Edit() { Show(true); }

void DesktopConsent::Show(bool editing) {
    if (!started_) {
        if (onError) onError(kNotStarted, "the consent platform was not started");
        return;
    }
    if (headlessAnswer) {
        Answered(editing, *headlessAnswer);
        return;
    }
    dialog_->Show(editing, [this, editing](ConsentAnswer answer) { Answered(editing, answer); });
}

void DesktopConsent::Answered(bool editing, ConsentAnswer answer) {
    consentString_ = TcfCoreString(answer, engine::Clock::Current().WallNow());
    // Saved as the enumerator's number, so reordering ConsentAnswer would change the meaning of
    // answers already stored.
    engine::AppPrefs::SetInt(kAnswerKey, static_cast<int>(answer));
    const auto& handler = editing ? onEditComplete : onAskComplete;
    if (handler) handler(answer);
}

}  // namespace vc::vendors
