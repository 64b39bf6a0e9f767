#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace vc::game {

// Ticks (100 ns) since 0001-01-01 in universal time, for the A/B tests' end dates.
using UtcTicks = std::int64_t;

// A round-trip date-time ("2026-12-31T23:59:59.0000000Z"), with "Z", an offset ("+02:00") or
// no zone (read as universal time, as the service writes them). Nothing when unreadable.
std::optional<UtcTicks> ParseUtcRoundTrip(std::string_view text);
// Now in universal time, from the engine's clock (tests hold it still).
UtcTicks UtcNow();

}  // namespace vc::game
