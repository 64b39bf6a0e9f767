#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "services/AttributionEvent.h"

namespace vc::services {

// An attribution body, a JSON object:
//   always   "app_token", "device_id", "kind", "ts" (text)
//   event    "token" (text), "revenue" (number) with "currency" (text) when it carries revenue
//   ad_revenue  "revenue" (number), "currency", "source", "network", "ad_unit", "placement" (text)
//   third_party_sharing  "enabled" (boolean)
// Nothing, with the JSON pointer of the first bad field in `error`, when it is not of that form.
std::optional<AttributionEvent> ReadAttributionBody(std::string_view body, std::string& error);

}  // namespace vc::services
