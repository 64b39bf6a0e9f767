/*
 * Accepts a start and answers each request to ask or edit with an error.
 */
#include "platform/vendors/consent/NullConsent.h"

#include "platform/engine/Log.h"

namespace vc::vendors {

bool NullConsent::Start(const std::string&) {
    engine::Log::Info("no consent platform is configured: consent cannot be asked through it");
    // True although nothing starts, so the caller goes on to Ask and gets the error there.
    return true;
}

void NullConsent::Ask() {
    if (onError) onError(-1, "no consent platform is configured");
}

}  // namespace vc::vendors
