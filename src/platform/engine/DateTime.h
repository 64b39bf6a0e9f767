#pragma once
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Culture.h"

namespace vc::engine {

// Both types count 100-nanosecond ticks, fine enough for any wall-clock use and wide enough
// for the whole 1-9999 calendar.
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

// A signed length of time. Components truncate toward zero, so a negative span has negative
// components (-90 minutes is -1 hour and -30 minutes). Arithmetic saturates instead of
// overflowing.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(Ticks ticks) : ticks_(ticks) {}
    // Any std::chrono duration, truncated to whole ticks.
    template <class Rep, class Period>
    static constexpr TimeSpan From(std::chrono::duration<Rep, Period> span) {
        return TimeSpan(std::chrono::duration_cast<Ticks>(span));
    }
    // Whole components; they may carry over (FromParts(0, 25, 0, 0) is 1 day 1 hour).
    static TimeSpan FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                              std::int64_t milliseconds = 0);
    // Rounded to the nearest tick; NaN gives zero and values beyond the range saturate.
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(Ticks(ticks)); }
    static constexpr TimeSpan Zero() { return TimeSpan(); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(Ticks::max()); }
    static constexpr TimeSpan MinValue() { return TimeSpan(Ticks::min()); }

    int Days() const;
    int Hours() const;         // -23..23
    int Minutes() const;       // -59..59
    int Seconds() const;       // -59..59
    int Milliseconds() const;  // -999..999
    double TotalDays() const;
    double TotalHours() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    double TotalMilliseconds() const;
    constexpr std::int64_t TickCount() const { return ticks_.count(); }

    TimeSpan operator-() const;
    TimeSpan& operator+=(TimeSpan other);
    TimeSpan& operator-=(TimeSpan other);
    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return a += b; }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return a -= b; }
    // clang-tidy 14 takes the defaulted comparison for a literal 0 compared with a pointer.
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;  // NOLINT(modernize-use-nullptr)

private:
    Ticks ticks_{0};
};

// A local (wall-clock) date and time of the proleptic Gregorian calendar, years 1 to 9999,
// with no time zone attached, like the device shows it. Arithmetic saturates at the range.
class DateTime {
public:
    // 0001-01-01 00:00:00.
    constexpr DateTime() = default;
    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue();
    // Nothing when a field is out of its range (month 13, 30 February, hour 24, year 0).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                             int millisecond = 0);
    // Nothing outside 0..MaxValue().TickCount().
    static std::optional<DateTime> FromTicks(std::int64_t ticksSinceYearOne);

    // The local time of an instant under the process time zone (TZ).
    static DateTime FromSystemTime(std::chrono::system_clock::time_point instant);
    // The instant of this local time under the process time zone; in a daylight-saving gap or
    // overlap the C library's choice stands.
    std::chrono::system_clock::time_point ToSystemTime() const;
    // Now, read from Clock::Current() so tests can hold time still.
    static DateTime Now();

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // Midnight of the same day, and the time since it.
    DateTime Date() const;
    TimeSpan TimeOfDay() const;
    constexpr std::int64_t TickCount() const { return ticks_; }

    DateTime& operator+=(TimeSpan span);
    DateTime& operator-=(TimeSpan span);
    friend DateTime operator+(DateTime time, TimeSpan span) { return time += span; }
    friend DateTime operator-(DateTime time, TimeSpan span) { return time -= span; }
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan::FromTicks(a.ticks_ - b.ticks_); }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
    std::int64_t ticks_ = 0;
};

// The culture's general date-and-time text ("12/23/2026 5:49:52 PM" in en-US); fractions of a
// second are not shown.
std::string FormatGeneral(DateTime time, const Culture& culture);
// Reads text written by FormatGeneral for the same culture. Surrounding spaces are ignored and
// 1- or 2-digit fields are accepted for every day, month and time field; anything else, an
// impossible field (month 13, 31 April, 0 PM) or trailing text gives nothing.
std::optional<DateTime> ParseGeneral(std::string_view text, const Culture& culture);

// Text under any date pattern made of the letters listed on Culture, and its strict reader.
std::string FormatPattern(DateTime time, std::string_view pattern, const Culture& culture);
std::optional<DateTime> ParsePattern(std::string_view text, std::string_view pattern, const Culture& culture);

// Culture-independent round-trip text "2026-12-23T17:49:52.0000000" that keeps every tick.
std::string FormatRoundTrip(DateTime time);
// Reads that text; the fraction may have 1 to 7 digits or be left out with its point.
std::optional<DateTime> ParseRoundTrip(std::string_view text);

// "hh:mm:ss" of the span's hours (0-23), minutes and seconds; whole days are not shown.
// Negative components keep their sign ("-01:-30:00").
std::string FormatTimeSpan(TimeSpan span);

}  // namespace vc::engine
