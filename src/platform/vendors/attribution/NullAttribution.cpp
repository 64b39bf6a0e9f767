/*
 * Logs one notice on the first Start of an object; told_ makes later calls return at once.
 */
#include "platform/vendors/attribution/NullAttribution.h"

#include "platform/engine/Log.h"

namespace vc::vendors {

void NullAttribution::Start(const AttributionConfig&) {
    if (told_) return;
    told_ = true;
    engine::Log::Info("no attribution platform is configured: attribution events are not sent");
}

}  // namespace vc::vendors
