#pragma once
#include <optional>
#include <string_view>

#include "platform/engine/DateTime.h"

namespace vc::game {

// Reads a time-span text "days.hours:minutes:seconds" with the days and a fraction of a second
// (".fffffff") optional: "00:10:00" is ten minutes, "1.02:00:00" a day and two hours. Hours run
// 0-23, minutes and seconds 0-59. Anything else, a sign or trailing text gives nothing.
std::optional<engine::TimeSpan> ParseTimeSpanText(std::string_view text);

}  // namespace vc::game
