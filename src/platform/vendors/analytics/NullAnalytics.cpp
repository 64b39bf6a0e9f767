/*
 * Logs one notice on the first Initialize call of an object; told_ makes later calls return at
 * once.
 */
#include "platform/vendors/analytics/NullAnalytics.h"

#include "platform/engine/Log.h"

namespace vc::vendors {

void NullAnalytics::Initialize() {
    if (told_) return;
    told_ = true;
    engine::Log::Info("no analytics platform is configured: analytics events stay on this machine unsent");
}

}  // namespace vc::vendors
