#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/TrackedEvent.h"

namespace vc::services {

// The events of a tracking body: {"idfa", "bundle_id", "session_id", "os", "build", "metrics":
// [{"evt", "value", "ts"}, ...]}, every field text, at least one metric. Nothing, with the JSON
// pointer of the first bad field in `error`, when the body is not of that form.
std::optional<std::vector<TrackedEvent>> ReadTrackingBody(std::string_view body, std::string& error);

}  // namespace vc::services
