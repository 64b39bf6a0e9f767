/*
 * Converts between 100-nanosecond tick counts, calendar fields, system clock instants and text.
 * Nearly everything passes through one integer: fields are validated and folded into ticks, and
 * ticks are divided back into fields on demand. Date text in both directions is driven by one
 * pattern tokenizer, whose visitor either appends each piece to a string or consumes it from the
 * input; the round-trip reader alone walks its fixed layout by hand. TimeSpan arithmetic saturates
 * at the 64-bit limits, while a DateTime stays within 0..kMaxTicks, and the unchecked divisions
 * and remainders on its ticks rely on that.
 */
#include "platform/engine/DateTime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

#include "platform/engine/Clock.h"

namespace vc::engine {
namespace {

using std::int64_t;
// These limits are the values that saturating arithmetic settles on when a true result does not
// fit.
constexpr int64_t kMaxInt = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinInt = std::numeric_limits<int64_t>::min();

// Addition can overflow only when both operands have the same sign, so the sign of b alone tells
// which limit was passed.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMaxInt : kMinInt;
    return sum;
}

// An overflowing product has two nonzero factors, so differing signs mean it fell below the
// minimum and equal signs mean it rose above the maximum.
int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return ((a < 0) != (b < 0)) ? kMinInt : kMaxInt;
    return product;
}

// Days from 0001-01-01 to the 1970 epoch of std::chrono's calendar.
constexpr int64_t kEpochDays = 719162;
// This comes to 10,000 ticks, the finest step that the millisecond arguments and accessors deal
// in.
constexpr int64_t kTicksPerMillisecond = TimeSpan::TicksPerSecond / 1000;
// 9999-12-31 23:59:59.9999999.
constexpr int64_t kMaxTicks = 3652059 * TimeSpan::TicksPerDay - 1;

// Month and day count from 1 here, unlike the zero-based month of std::tm, so conversions to
// std::tm must shift them.
struct Civil {
    int year = 1;
    int month = 1;
    int day = 1;
};

// Requires ticks >= 0, because the division truncates toward zero and would put a negative count
// on the wrong day. Tick 0 is day 0, which becomes day -719162 of the chrono calendar, that is
// 0001-01-01.
Civil CivilFromTicks(int64_t ticks) {
    using namespace std::chrono;
    const year_month_day ymd{local_days{days{ticks / TimeSpan::TicksPerDay - kEpochDays}}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// The plain range checks must come first: they keep negative or large values out of the unsigned
// casts below. Then ok() settles month lengths and leap years, so 29 February passes for 2024 but
// not for 2023.
bool ValidDate(int year, int month, int day) {
    using namespace std::chrono;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    return year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                          std::chrono::day{static_cast<unsigned>(day)}}
        .ok();
}

// Fields already checked by ValidDate and the time ranges.
int64_t TicksFromFields(int year, int month, int day, int hour, int minute, int second, int64_t subTicks) {
    using namespace std::chrono;
    const local_days date{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                          std::chrono::day{static_cast<unsigned>(day)}};
    // The chrono count is negative before 1970; adding kEpochDays makes day 0 fall on 0001-01-01,
    // the inverse of the shift in CivilFromTicks.
    const int64_t dayNumber = static_cast<int64_t>(date.time_since_epoch().count()) + kEpochDays;
    // The tick constants are 64-bit, so each int field is widened before it is multiplied and the
    // products cannot overflow int.
    return dayNumber * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + subTicks;
}

// The width covers digits only and the sign comes before the zeros: 7 at width 2 gives "07" and -1
// gives "-01". A number longer than the width is written in full, never cut.
void AppendPadded(std::string& out, int64_t value, int width) {
    std::array<char, 24> digits{};
    // 24 characters hold any 64-bit magnitude, which has at most 19 digits, so the conversion
    // result needs no error check.
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value < 0 ? -value : value);
    const int length = static_cast<int>(result.ptr - digits.data());
    if (value < 0) out.push_back('-');
    for (int i = length; i < width; ++i) out.push_back('0');
    out.append(digits.data(), static_cast<std::size_t>(length));
}

// Only A to Z change. Bytes of multi-byte UTF-8 characters pass through untouched, and the result
// does not depend on the C locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The size test must come before std::equal, which reads as many characters of text as the prefix
// has. An empty prefix matches any text.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(),
                                                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

// Length of the space (ASCII, no-break or narrow no-break) that starts `text`, or 0.
std::size_t SpaceLength(std::string_view text) {
    if (!text.empty() && text.front() == ' ') return 1;
    if (text.starts_with("\xC2\xA0")) return 2;
    if (text.starts_with("\xE2\x80\xAF")) return 3;
    return 0;
}

// Advances the caller's view and returns the bytes removed, not the number of spaces, since a
// no-break space takes two or three bytes. Callers compare the result with zero to learn whether
// there was a space at all.
std::size_t SkipSpaces(std::string_view& text) {
    std::size_t skipped = 0;
    for (std::size_t length = SpaceLength(text); length > 0; length = SpaceLength(text)) {
        text.remove_prefix(length);
        skipped += length;
    }
    return skipped;
}

// Strips tabs and line ends as well as spaces, but not the no-break spaces that SpaceLength
// recognizes.
std::string_view TrimAscii(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool IsFieldLetter(char c) {
    return c == 'd' || c == 'M' || c == 'y' || c == 'H' || c == 'h' || c == 'm' || c == 's' || c == 't';
}

// One piece of a date pattern: a field letter repeated `count` times, or literal text.
struct Token {
    // Stays 0 for literal text, which is how visitors tell the two kinds apart; count then stays 0
    // too.
    char letter = 0;
    int count = 0;
    // Points into the pattern passed to ForEachToken, so it is valid only while that pattern's
    // storage lives.
    std::string_view literal;
};

// Calls `visit(token)` for each piece; stops early when it returns false.
template <class Visit>
bool ForEachToken(std::string_view pattern, Visit&& visit) {
    std::size_t at = 0;
    // Each branch below moves `at` forward by at least one character, which guarantees that the
    // loop ends. For "dd.MM" the visitor sees d twice, then the literal ".", then M twice.
    while (at < pattern.size()) {
        const char c = pattern[at];
        Token token;
        if (IsFieldLetter(c)) {
            std::size_t end = at;
            while (end < pattern.size() && pattern[end] == c) ++end;
            token.letter = c;
            token.count = static_cast<int>(end - at);
            at = end;
        } else if (c == '\'') {
            // A quote without a partner runs to the end of the pattern, because min turns npos
            // into the pattern size. For "'at' HH" close is 3, the literal is "at", and scanning
            // resumes at index 4.
            const std::size_t close = std::min(pattern.find('\'', at + 1), pattern.size());
            token.literal = pattern.substr(at + 1, close - at - 1);
            at = std::min(close + 1, pattern.size());
        } else if (c == '\\' && at + 1 < pattern.size()) {
            // A backslash makes the next character literal, even a field letter or a quote. A
            // backslash at the very end has nothing to escape and falls to the branch below as
            // ordinary text.
            token.literal = pattern.substr(at + 1, 1);
            at += 2;
        } else {
            // The scan starts one past `at`, so the current character is taken whatever it is;
            // that also covers the lone trailing backslash.
            std::size_t end = at + 1;
            while (end < pattern.size() && !IsFieldLetter(pattern[end]) && pattern[end] != '\'' &&
                   pattern[end] != '\\') {
                ++end;
            }
            token.literal = pattern.substr(at, end - at);
            at = end;
        }
        if (!visit(token)) return false;
    }
    return true;
}

// Reads between minDigits and maxDigits decimal digits.
std::optional<int> ReadNumber(std::string_view& text, int minDigits, int maxDigits) {
    // Takes as many digits as it may and leaves the rest: "123" read with limits 1 and 2 gives 12
    // and leaves "3". With too few digits it returns nothing and the view is unchanged.
    int value = 0;
    int count = 0;
    while (count < maxDigits && static_cast<std::size_t>(count) < text.size() &&
           text[static_cast<std::size_t>(count)] >= '0' && text[static_cast<std::size_t>(count)] <= '9') {
        value = value * 10 + (text[static_cast<std::size_t>(count)] - '0');
        ++count;
    }
    if (count < minDigits) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(count));
    return value;
}

// Matches literal pattern text; any run of spaces in the pattern matches a run of spaces.
bool MatchLiteral(std::string_view& text, std::string_view literal) {
    while (!literal.empty()) {
        // Spaces are compared by presence, not by byte, so a pattern with a narrow no-break space
        // accepts text typed with an ordinary one. At least one space is still required in the
        // text.
        if (SpaceLength(literal) > 0) {
            SkipSpaces(literal);
            if (SkipSpaces(text) == 0) return false;
            continue;
        }
        // Outside spaces the comparison is byte by byte and case-sensitive. A failed match may
        // already have consumed part of the text, so the caller has to give up rather than try
        // again.
        if (text.empty() || text.front() != literal.front()) return false;
        text.remove_prefix(1);
        literal.remove_prefix(1);
    }
    return true;
}

// Optional values keep "not in the pattern" apart from a zero that was read. That lets
// ParsePattern detect contradictions and fill in defaults only at the end.
struct ParsedFields {
    std::optional<int> year, month, day, hour24, hour12, minute, second;
    std::optional<bool> pm;
};

// Sets a field once; the same field twice with different values is contradictory text.
bool Assign(std::optional<int>& field, int value) {
    if (field && *field != value) return false;
    field = value;
    return true;
}

}  // namespace

// --- TimeSpan ---

TimeSpan TimeSpan::FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds) {
    // Every product and every partial sum saturates on its own, so no combination of arguments
    // overflows. For example, 1 day and 90 minutes is 864,000,000,000 + 54,000,000,000 ticks.
    int64_t total = SaturatingMul(days, TicksPerDay);
    total = SaturatingAdd(total, SaturatingMul(hours, TicksPerHour));
    total = SaturatingAdd(total, SaturatingMul(minutes, TicksPerMinute));
    total = SaturatingAdd(total, SaturatingMul(seconds, TicksPerSecond));
    total = SaturatingAdd(total, SaturatingMul(milliseconds, kTicksPerMillisecond));
    return FromTicks(total);
}

TimeSpan TimeSpan::FromSeconds(double seconds) {
    // NaN must be handled first: it fails both range comparisons below and would reach llround,
    // whose result for it is unspecified.
    if (std::isnan(seconds)) return Zero();
    const double ticks = seconds * static_cast<double>(TicksPerSecond);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // The two tests differ on purpose: 2^63 itself is one too large for int64_t, whereas -2^63 is
    // exactly its minimum and may go on to llround.
    if (ticks >= kLimit) return MaxValue();
    if (ticks < -kLimit) return MinValue();
    return FromTicks(std::llround(ticks));
}

// The full tick range covers about 10.7 million days, so the quotient fits an int.
int TimeSpan::Days() const { return static_cast<int>(ticks_.count() / TicksPerDay); }
// Each component divides down to its own unit, then the remainder drops whatever belongs to the
// next larger one. For 90,061 seconds that gives 1 day, 25 % 24 = 1 hour, 1501 % 60 = 1 minute and
// 1 second.
int TimeSpan::Hours() const { return static_cast<int>(ticks_.count() / TicksPerHour % 24); }
int TimeSpan::Minutes() const { return static_cast<int>(ticks_.count() / TicksPerMinute % 60); }
int TimeSpan::Seconds() const { return static_cast<int>(ticks_.count() / TicksPerSecond % 60); }
int TimeSpan::Milliseconds() const { return static_cast<int>(ticks_.count() / kTicksPerMillisecond % 1000); }

double TimeSpan::TotalDays() const { return static_cast<double>(ticks_.count()) / static_cast<double>(TicksPerDay); }
double TimeSpan::TotalHours() const { return static_cast<double>(ticks_.count()) / static_cast<double>(TicksPerHour); }
double TimeSpan::TotalMinutes() const {
    return static_cast<double>(ticks_.count()) / static_cast<double>(TicksPerMinute);
}
double TimeSpan::TotalSeconds() const {
    return static_cast<double>(ticks_.count()) / static_cast<double>(TicksPerSecond);
}
double TimeSpan::TotalMilliseconds() const {
    return static_cast<double>(ticks_.count()) / static_cast<double>(kTicksPerMillisecond);
}

// The minimum has no positive counterpart in 64 bits, so its negation becomes the maximum, one
// tick short of the exact value.
TimeSpan TimeSpan::operator-() const { return FromTicks(ticks_.count() == kMinInt ? kMaxInt : -ticks_.count()); }

TimeSpan& TimeSpan::operator+=(TimeSpan other) {
    ticks_ = Ticks(SaturatingAdd(ticks_.count(), other.ticks_.count()));
    return *this;
}

TimeSpan& TimeSpan::operator-=(TimeSpan other) { return *this += -other; }

// --- DateTime ---

DateTime DateTime::MaxValue() { return DateTime(kMaxTicks); }

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    // ValidDate and these ranges together meet the precondition of TicksFromFields. Second 60 is
    // refused here, so callers holding a leap second must lower it first.
    if (!ValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59 || millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    return DateTime(TicksFromFields(year, month, day, hour, minute, second, millisecond * kTicksPerMillisecond));
}

std::optional<DateTime> DateTime::FromTicks(int64_t ticksSinceYearOne) {
    if (ticksSinceYearOne < 0 || ticksSinceYearOne > kMaxTicks) return std::nullopt;
    return DateTime(ticksSinceYearOne);
}

DateTime DateTime::FromSystemTime(std::chrono::system_clock::time_point instant) {
    using namespace std::chrono;
    // Rounding down rather than toward zero keeps the sub-second part in 0..9,999,999 before 1970
    // too. One tick before the epoch becomes second -1 plus 9,999,999 ticks, where truncation
    // would give second 0 and -1 tick.
    const Ticks sinceEpoch = floor<Ticks>(instant.time_since_epoch());
    const seconds wholeSeconds = floor<seconds>(sinceEpoch);
    const int64_t subTicks = (sinceEpoch - duration_cast<Ticks>(wholeSeconds)).count();
    const auto asTimeT = static_cast<std::time_t>(wholeSeconds.count());

    std::tm local{};
    int64_t ticks = 0;
    // std::tm counts years from 1900 and months from 0. ValidDate also rejects years outside
    // 1..9999, which localtime_r can deliver without failing.
    if (localtime_r(&asTimeT, &local) != nullptr && ValidDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)) {
        // A leap second shows as :60 in some zones; it belongs to the minute it ends.
        ticks = TicksFromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                std::min(local.tm_sec, 59), subTicks);
    } else {
        // Without a usable zone the instant is shown as UTC.
        ticks = SaturatingAdd(sinceEpoch.count(), kEpochDays * TimeSpan::TicksPerDay);
    }
    // Instants outside the calendar land on its first or last tick, which keeps the range every
    // DateTime relies on.
    return DateTime(std::clamp<int64_t>(ticks, 0, kMaxTicks));
}

std::chrono::system_clock::time_point DateTime::ToSystemTime() const {
    using namespace std::chrono;
    const Civil civil = CivilFromTicks(ticks_);
    const int64_t timeOfDay = ticks_ % TimeSpan::TicksPerDay;
    std::tm local{};
    local.tm_year = civil.year - 1900;
    local.tm_mon = civil.month - 1;
    local.tm_mday = civil.day;
    local.tm_hour = static_cast<int>(timeOfDay / TimeSpan::TicksPerHour);
    local.tm_min = static_cast<int>(timeOfDay / TimeSpan::TicksPerMinute % 60);
    local.tm_sec = static_cast<int>(timeOfDay / TimeSpan::TicksPerSecond % 60);
    // A negative value asks mktime to work out whether daylight-saving time applies on that date;
    // 0 or 1 would assert an answer.
    local.tm_isdst = -1;
    // mktime sets tm_wday only on success; -1 alone is also a valid answer.
    local.tm_wday = -1;
    const std::time_t asTimeT = std::mktime(&local);
    // mktime works in whole seconds, so the fraction is set aside here and added back afterwards.
    // It is never negative, matching the rounding down in FromSystemTime.
    const int64_t subTicks = ticks_ % TimeSpan::TicksPerSecond;

    int64_t epochTicks = 0;
    if (local.tm_wday >= 0) {
        epochTicks = SaturatingAdd(SaturatingMul(static_cast<int64_t>(asTimeT), TimeSpan::TicksPerSecond), subTicks);
    } else {
        // When mktime cannot represent the time, the fields are read as UTC, mirroring the
        // fallback in FromSystemTime.
        epochTicks = ticks_ - kEpochDays * TimeSpan::TicksPerDay;
    }
    // The system clock may count finer units over a narrower span than the calendar.
    const auto limit = duration_cast<Ticks>(system_clock::duration::max());
    // The clamp must precede the cast below. With a nanosecond clock the cast multiplies by 100,
    // and a date in year 9999 would overflow; such dates become the clock's limit instead.
    epochTicks = std::clamp<int64_t>(epochTicks, -limit.count(), limit.count());
    return system_clock::time_point(duration_cast<system_clock::duration>(Ticks(epochTicks)));
}

DateTime DateTime::Now() { return FromSystemTime(Clock::Current().WallNow()); }

int DateTime::Year() const { return CivilFromTicks(ticks_).year; }
int DateTime::Month() const { return CivilFromTicks(ticks_).month; }
int DateTime::Day() const { return CivilFromTicks(ticks_).day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ % TimeSpan::TicksPerDay / TimeSpan::TicksPerHour); }
// A day is a whole number of minutes, so the remainder by 60 is right without removing the days
// first. The same holds for seconds and milliseconds.
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan::FromTicks(ticks_ % TimeSpan::TicksPerDay); }

DateTime& DateTime::operator+=(TimeSpan span) {
    // The sum saturates at the 64-bit limits first, so the clamp sees a value with the right sign.
    // Adding a day to MaxValue() therefore stays at MaxValue().
    ticks_ = std::clamp<int64_t>(SaturatingAdd(ticks_, span.TickCount()), 0, kMaxTicks);
    return *this;
}

DateTime& DateTime::operator-=(TimeSpan span) { return *this += -span; }

// --- Text ---

std::string FormatPattern(DateTime time, std::string_view pattern, const Culture& culture) {
    std::string out;
    out.reserve(pattern.size() + 8);
    const int year = time.Year();
    const int hour = time.Hour();
    // The visitor always returns true, so the whole pattern is walked and the result of
    // ForEachToken carries no information.
    ForEachToken(pattern, [&](const Token& token) {
        // Names of days and months are not part of any numeric pattern; longer runs read as
        // the two-digit form.
        const int width = std::min(token.count, 2);
        switch (token.letter) {
            case 'd': AppendPadded(out, time.Day(), width); break;
            case 'M': AppendPadded(out, time.Month(), width); break;
            // One or two letters show the year within its century, three or more the full year:
            // 2005 is "5" under y, "05" under yy and "2005" under yyyy. Year 7 under yyyy is
            // "0007".
            case 'y': AppendPadded(out, token.count <= 2 ? year % 100 : year, token.count); break;
            case 'H': AppendPadded(out, hour, width); break;
            // The 12-hour clock has no zero: hours 0 and 12 both show 12, and 13 shows 1.
            case 'h': AppendPadded(out, hour % 12 == 0 ? 12 : hour % 12, width); break;
            case 'm': AppendPadded(out, time.Minute(), width); break;
            case 's': AppendPadded(out, time.Second(), width); break;
            case 't': out.append(hour < 12 ? culture.amDesignator : culture.pmDesignator); break;
            default: out.append(token.literal); break;
        }
        return true;
    });
    return out;
}

std::optional<DateTime> ParsePattern(std::string_view text, std::string_view pattern, const Culture& culture) {
    text = TrimAscii(text);
    ParsedFields fields;
    // The visitor captures `text` by reference and each token consumes its part from the front, so
    // the order of the pattern is the order of reading. The first token that does not match ends
    // the walk.
    const bool matched = ForEachToken(pattern, [&](const Token& token) {
        std::optional<int> value;
        switch (token.letter) {
            case 'y':
                if (token.count <= 2) {
                    value = ReadNumber(text, 1, 2);
                    // Two-digit years pick the century that puts them in 1950..2049.
                    if (value) value = *value <= 49 ? 2000 + *value : 1900 + *value;
                } else {
                    // Four letters take exactly four digits, while three letters take three or
                    // four, since FormatPattern writes the full year for them.
                    value = ReadNumber(text, token.count, std::max(token.count, 4));
                }
                return value && Assign(fields.year, *value);
            // The test is on the optional, not the number, so a 0 counts as read. Month 0 or 13
            // gets through here and is refused by FromParts at the end.
            case 'M': return (value = ReadNumber(text, 1, 2)) && Assign(fields.month, *value);
            case 'd': return (value = ReadNumber(text, 1, 2)) && Assign(fields.day, *value);
            case 'H': return (value = ReadNumber(text, 1, 2)) && Assign(fields.hour24, *value);
            case 'h': return (value = ReadNumber(text, 1, 2)) && Assign(fields.hour12, *value);
            case 'm': return (value = ReadNumber(text, 1, 2)) && Assign(fields.minute, *value);
            case 's': return (value = ReadNumber(text, 1, 2)) && Assign(fields.second, *value);
            case 't': {
                // The longer designator first, in case one starts with the other.
                const std::string_view am = culture.amDesignator;
                const std::string_view pm = culture.pmDesignator;
                const bool pmFirst = pm.size() > am.size();
                for (int pass = 0; pass < 2; ++pass) {
                    // The first pass tries the longer designator and the second the other one;
                    // with equal lengths AM goes first.
                    const bool tryPm = (pass == 0) == pmFirst;
                    const std::string_view designator = tryPm ? pm : am;
                    if (StartsWithIgnoreCase(text, designator)) {
                        // A pattern may hold several designator fields, and they have to agree, as
                        // Assign demands for numbers.
                        if (fields.pm && *fields.pm != tryPm) return false;
                        text.remove_prefix(designator.size());
                        fields.pm = tryPm;
                        return true;
                    }
                }
                return false;
            }
            default: return MatchLiteral(text, token.literal);
        }
    });
    // Text left over after the last token is a failure, so a valid date followed by anything else
    // is refused.
    if (!matched || !text.empty()) return std::nullopt;

    int hour = 0;
    if (fields.hour12) {
        if (*fields.hour12 < 1 || *fields.hour12 > 12) return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon offset: 12 AM is 0, 12 PM is 12 and 5
        // PM is 17. Without a designator the hour is taken as morning.
        hour = *fields.hour12 % 12 + (fields.pm.value_or(false) ? 12 : 0);
        if (fields.hour24 && *fields.hour24 != hour) return std::nullopt;
    } else if (fields.hour24) {
        hour = *fields.hour24;
        // With a 24-hour field the designator adds nothing but must agree: 17 with PM passes, 17
        // with AM gives nothing.
        if (fields.pm && *fields.pm != (hour >= 12)) return std::nullopt;
    }
    // Parts the pattern lacks default to 0001-01-01 00:00:00, so a time-only pattern yields a time
    // on the first day. FromParts makes the final range check, including the length of the month.
    return DateTime::FromParts(fields.year.value_or(1), fields.month.value_or(1), fields.day.value_or(1), hour,
                               fields.minute.value_or(0), fields.second.value_or(0));
}

std::string FormatGeneral(DateTime time, const Culture& culture) {
    // The temporary pattern string lives until the end of this full expression, so the views that
    // the tokenizer takes into it stay valid throughout the call.
    return FormatPattern(time, culture.GeneralPattern(), culture);
}

std::optional<DateTime> ParseGeneral(std::string_view text, const Culture& culture) {
    return ParsePattern(text, culture.GeneralPattern(), culture);
}

std::string FormatRoundTrip(DateTime time) {
    std::string out = FormatPattern(time, "yyyy'-'MM'-'dd'T'HH':'mm':'ss", Culture::Invariant());
    out.push_back('.');
    // A second has 10,000,000 ticks, so seven digits hold any fraction exactly. 5 milliseconds are
    // 50,000 ticks and give ".0050000"; without the padding the digits would read as a larger
    // fraction.
    AppendPadded(out, time.TickCount() % TimeSpan::TicksPerSecond, 7);
    return out;
}

std::optional<DateTime> ParseRoundTrip(std::string_view text) {
    text = TrimAscii(text);
    std::int64_t fraction = 0;
    if (const std::size_t point = text.rfind('.'); point != std::string_view::npos) {
        std::string_view digits = text.substr(point + 1);
        // A point needs at least one digit after it, and an eighth digit would be finer than a
        // tick, so it is refused rather than rounded.
        if (digits.empty() || digits.size() > 7) return std::nullopt;
        const std::size_t count = digits.size();
        // Minimum and maximum are both the full length, so a single character that is not a digit
        // makes the read fail.
        const std::optional<int> value = ReadNumber(digits, static_cast<int>(count), static_cast<int>(count));
        if (!value || !digits.empty()) return std::nullopt;
        fraction = *value;
        // Scales the fraction to seven places: ".5" becomes 5,000,000 ticks, half a second.
        for (std::size_t i = count; i < 7; ++i) fraction *= 10;
        text = text.substr(0, point);
    }
    // Every field has its full width: this text is written by machines, not people.
    std::string_view rest = text;
    // Reads exactly `digits` digits and then the separator `after`, where 0 means that none
    // follows. Each call advances `rest`, so the calls below must stay in text order.
    const auto field = [&rest](int digits, char after) -> std::optional<int> {
        std::optional<int> value = ReadNumber(rest, digits, digits);
        if (!value) return std::nullopt;
        if (after != 0) {
            if (rest.empty() || rest.front() != after) return std::nullopt;
            rest.remove_prefix(1);
        }
        return value;
    };
    // Each field is read only if the one before it succeeded, so a failure anywhere carries
    // through to `second` and one test there covers all six.
    const auto year = field(4, '-');
    const auto month = year ? field(2, '-') : std::nullopt;
    const auto day = month ? field(2, 'T') : std::nullopt;
    const auto hour = day ? field(2, ':') : std::nullopt;
    const auto minute = hour ? field(2, ':') : std::nullopt;
    const auto second = minute ? field(2, 0) : std::nullopt;
    if (!second || !rest.empty()) return std::nullopt;
    const auto whole = DateTime::FromParts(*year, *month, *day, *hour, *minute, *second);
    if (!whole) return std::nullopt;
    // The fraction is below one second, so even 9999-12-31T23:59:59 with seven nines lands exactly
    // on the last valid tick.
    return DateTime::FromTicks(whole->TickCount() + fraction);
}

std::string FormatTimeSpan(TimeSpan span) {
    std::string out;
    out.reserve(12);
    // Each component brings its own sign and AppendPadded writes it before the zeros, so -30
    // minutes reads "00:-30:00", with no sign on the zero hours.
    AppendPadded(out, span.Hours(), 2);
    out.push_back(':');
    AppendPadded(out, span.Minutes(), 2);
    out.push_back(':');
    AppendPadded(out, span.Seconds(), 2);
    return out;
}

}  // namespace vc::engine
