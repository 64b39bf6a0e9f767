/*
 * Turns round-trip date texts and the engine's clock into the same tick count, so the two can be
 * compared directly. Parsing strips the zone first, reads the rest as a zoneless date-time, then
 * subtracts the offset.
 */
#include "game/sdk/VTUtcTime.h"

#include <chrono>
#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/DateTime.h"

namespace vc::game {
namespace {

// 1970-01-01 counted from 0001-01-01.
constexpr UtcTicks kUnixEpochTicks = 621'355'968'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The "+hh:mm" or "-hh:mm" at the end, in ticks; nothing when malformed.
std::optional<std::int64_t> OffsetTicks(std::string_view zone) {
    // The length is checked first, which keeps the fixed indices below in range.
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return std::nullopt;
    for (const std::size_t i : {1U, 2U, 4U, 5U}) {
        if (!IsDigit(zone[i])) return std::nullopt;
    }
    const int hours = (zone[1] - '0') * 10 + (zone[2] - '0');
    const int minutes = (zone[4] - '0') * 10 + (zone[5] - '0');
    if (hours > 14 || minutes > 59) return std::nullopt;
    // For "+02:00" this is 120 minutes, or 7,200 seconds, which makes 72,000,000,000 ticks.
    const std::int64_t ticks = (std::int64_t{hours} * 60 + minutes) * 60 * engine::TimeSpan::TicksPerSecond;
    return zone[0] == '+' ? ticks : -ticks;
}

}  // namespace

std::optional<UtcTicks> ParseUtcRoundTrip(std::string_view text) {
    std::int64_t offset = 0;
    if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) {
        text.remove_suffix(1);
    } else if (text.size() > 6 && (text[text.size() - 6] == '+' || text[text.size() - 6] == '-')) {
        // A bare date ends here too: the last six characters of "2026-12-31" are "-12-31", which
        // has no colon, so nothing is returned.
        const std::optional<std::int64_t> zone = OffsetTicks(text.substr(text.size() - 6));
        if (!zone) return std::nullopt;
        offset = *zone;
        text.remove_suffix(6);
    }
    // Trailing blanks would otherwise be read as part of a zone.
    if (text.empty() || text.back() == ' ' || text.front() == ' ') return std::nullopt;
    const std::optional<engine::DateTime> local = engine::ParseRoundTrip(text);
    if (!local) return std::nullopt;
    // Local time runs ahead of universal time by a positive offset, hence the minus: 01:00 at
    // "+02:00" becomes 23:00 of the day before.
    return local->TickCount() - offset;
}

UtcTicks UtcNow() {
    const auto sinceEpoch = engine::Clock::Current().WallNow().time_since_epoch();
    return kUnixEpochTicks + std::chrono::duration_cast<engine::Ticks>(sinceEpoch).count();
}

}  // namespace vc::game
