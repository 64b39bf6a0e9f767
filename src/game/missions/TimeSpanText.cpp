/*
 * Parses from left to right: the helpers take each piece off the front of one shared view, so the
 * order of the calls is the grammar. A missing piece ends the parse with nothing; ranges are
 * checked once at the end.
 */
#include "game/missions/TimeSpanText.h"

#include <cstdint>

namespace vc::game {
namespace {

// Reads the digits at the front of `text` (at most `most`), advancing it; nothing when none.
std::optional<std::int64_t> ReadNumber(std::string_view& text, std::size_t most) {
    std::size_t digits = 0;
    std::int64_t value = 0;
    while (digits < text.size() && digits < most && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    // A digit beyond the limit fails the read instead of being left behind: with two allowed,
    // "123" gives nothing, not 12.
    if (digits == 0 || (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')) return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

bool Take(std::string_view& text, char separator) {
    if (text.empty() || text.front() != separator) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<engine::TimeSpan> ParseTimeSpanText(std::string_view text) {
    // Days go up to what a span can hold (about 10.7 million); eight digits keep it in range.
    constexpr std::size_t kMostDayDigits = 8;
    std::int64_t days = 0;
    auto first = ReadNumber(text, kMostDayDigits);
    if (!first) return std::nullopt;
    std::int64_t hours = *first;
    // The first number is days only if a dot follows; otherwise it stays the hours and must pass
    // the 23 limit below.
    if (Take(text, '.')) {
        days = *first;
        auto read = ReadNumber(text, 2);
        if (!read) return std::nullopt;
        hours = *read;
    }
    if (!Take(text, ':')) return std::nullopt;
    const auto minutes = ReadNumber(text, 2);
    if (!minutes || !Take(text, ':')) return std::nullopt;
    const auto seconds = ReadNumber(text, 2);
    if (!seconds) return std::nullopt;
    std::int64_t ticks = 0;
    if (Take(text, '.')) {
        std::string_view fraction = text;
        const auto digits = ReadNumber(text, 7);
        if (!digits) return std::nullopt;
        ticks = *digits;
        // Pads the fraction to seven digits by the count just consumed: ".5" reads 5, is
        // multiplied six times and gives 5,000,000 ticks.
        for (std::size_t i = fraction.size() - text.size(); i < 7; ++i) ticks *= 10;
    }
    if (!text.empty() || hours > 23 || *minutes > 59 || *seconds > 59) return std::nullopt;
    return engine::TimeSpan::FromParts(days, hours, *minutes, *seconds) + engine::TimeSpan::FromTicks(ticks);
}

}  // namespace vc::game
