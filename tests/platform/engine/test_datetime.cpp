/*
 * Checks spans of time, calendar dates, their conversion to and from the system clock, and the
 * texts they are written as and read from. Spans and dates both count ticks, ten million to a
 * second, and stop at the ends of their range instead of wrapping. Conversions to system time go
 * through the local time zone, so those tests set TZ first. The text tests run from culture
 * patterns over free patterns to the fixed round-trip form, and bad input is expected to come back
 * as an empty optional, not as an error.
 */
#include "platform/engine/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/engine/Clock.h"

namespace vc::engine {
namespace {

using namespace std::chrono_literals;

// Builds an expected date in one call. Parts that do not form a date fail the running test but do
// not stop it; the result is then the default date, the first day of year one.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
    const auto time = DateTime::FromParts(year, month, day, hour, minute, second, millisecond);
    EXPECT_TRUE(time.has_value()) << year << "-" << month << "-" << day;
    return time.value_or(DateTime());
}

Culture Named(const char* name) { return Culture::FromLocaleName(name); }

// A span, its components, its total in seconds and its text. Components are remainders, so 25
// hours is 1 day and 1 hour, while the total covers the whole span.
struct SpanCase {
    TimeSpan span;
    int days, hours, minutes, seconds;
    double totalSeconds;
    const char* text;
};

TEST(TimeSpan, ComponentsAndText) {
    // The text leaves out the days: 25 hours read "01:00:00" and 40 days "00:00:00". Components
    // are cut towards zero and carry the sign of the span, so -90 minutes are -1 hour and -30
    // minutes, and the text repeats the sign in each non-zero field. 1500 ms show one second
    // though the total is 1.5.
    const SpanCase cases[] = {
        {TimeSpan::FromParts(1, 2, 3, 4), 1, 2, 3, 4, 93784.0, "02:03:04"},
        {TimeSpan::Zero(), 0, 0, 0, 0, 0.0, "00:00:00"},
        {TimeSpan::FromParts(0, 23, 59, 59), 0, 23, 59, 59, 86399.0, "23:59:59"},
        {TimeSpan::FromParts(0, 25, 0, 0), 1, 1, 0, 0, 90000.0, "01:00:00"},
        {TimeSpan::FromParts(0, 0, 0, 3661), 0, 1, 1, 1, 3661.0, "01:01:01"},
        {TimeSpan::FromParts(0, 0, 0, 0, 1500), 0, 0, 0, 1, 1.5, "00:00:01"},
        {TimeSpan::FromParts(40, 0, 0, 0), 40, 0, 0, 0, 3456000.0, "00:00:00"},
        {TimeSpan::FromParts(0, 0, -90, 0), 0, -1, -30, 0, -5400.0, "-01:-30:00"},
        {TimeSpan::FromParts(-1, 0, 0, -5), -1, 0, 0, -5, -86405.0, "00:00:-05"},
        {TimeSpan::From(2h + 30min), 0, 2, 30, 0, 9000.0, "02:30:00"},
        {TimeSpan::FromSeconds(59.9999999), 0, 0, 0, 59, 59.9999999, "00:00:59"},
    };
    for (const SpanCase& c : cases) {
        // Adds the row's text to the failure messages below, which would otherwise not say which
        // row they belong to.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        EXPECT_DOUBLE_EQ(c.span.TotalSeconds(), c.totalSeconds);
        EXPECT_EQ(FormatTimeSpan(c.span), c.text);
    }
}

TEST(TimeSpan, TotalsAndArithmetic) {
    const TimeSpan span = TimeSpan::FromParts(1, 12, 0, 0);
    // One day and 12 hours are 36 hours, or 1.5 days: totals keep the fraction that components
    // drop.
    EXPECT_DOUBLE_EQ(span.TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(span.TotalHours(), 36.0);
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), 2160.0);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 129600000.0);
    EXPECT_EQ(span + TimeSpan::FromParts(0, 12, 0, 0), TimeSpan::FromParts(2, 0, 0, 0));
    EXPECT_EQ(span - span, TimeSpan::Zero());
    EXPECT_EQ(-span, TimeSpan::FromParts(-1, -12, 0, 0));
    EXPECT_LT(-span, TimeSpan::Zero());
    // A tick is 100 nanoseconds, so 1.25 s are 12,500,000 ticks.
    EXPECT_EQ(TimeSpan::FromSeconds(1.25).TickCount(), 12'500'000);
    // Half a tick in seconds is rounded away from zero, to -1.
    EXPECT_EQ(TimeSpan::FromSeconds(-0.00000005).TickCount(), -1);
    // 250 ns are 2.5 ticks and give 2: a chrono duration is cut, whereas seconds given as a double
    // are rounded.
    EXPECT_EQ(TimeSpan::From(std::chrono::nanoseconds(250)).TickCount(), 2);
}

TEST(TimeSpan, SaturatesInsteadOfOverflowing) {
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan::FromParts(0, 0, 0, 1), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue() - TimeSpan::FromParts(0, 0, 0, 1), TimeSpan::MinValue());
    // The lowest value has no exact opposite in range, so negating it gives the highest one.
    EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
    // Two billion days are about 1.7e21 ticks, more than 64 bits can count, so the multiplication
    // itself has to be guarded and not just the final sum.
    EXPECT_EQ(TimeSpan::FromParts(2'000'000'000, 0, 0, 0), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromParts(-2'000'000'000, 0, 0, 0), TimeSpan::MinValue());
    EXPECT_EQ(TimeSpan::FromSeconds(1e300), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromSeconds(-1e300), TimeSpan::MinValue());
    // NaN compares false with both limits, so a clamp alone would not catch it; it counts as no
    // time at all.
    EXPECT_EQ(TimeSpan::FromSeconds(std::numeric_limits<double>::quiet_NaN()), TimeSpan::Zero());
}

// Date and time fields, and whether together they name a real moment.
struct PartsCase {
    int year, month, day, hour, minute, second;
    bool valid;
};

TEST(DateTime, FromPartsChecksEveryField) {
    // 2000 is a leap year because it divides by 400, while 1900 is not. Hour 24 and second 60 are
    // refused rather than carried over, and years run from 1 to 9999.
    const PartsCase cases[] = {
        {2024, 2, 29, 0, 0, 0, true},  {2023, 2, 29, 0, 0, 0, false}, {1900, 2, 29, 0, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, true},  {2026, 4, 31, 0, 0, 0, false}, {2026, 12, 31, 23, 59, 59, true},
        {2026, 13, 1, 0, 0, 0, false}, {2026, 0, 1, 0, 0, 0, false},  {2026, 1, 0, 0, 0, 0, false},
        {2026, 1, 1, 24, 0, 0, false}, {2026, 1, 1, 0, 60, 0, false}, {2026, 1, 1, 0, 0, 60, false},
        {2026, 1, 1, -1, 0, 0, false}, {0, 1, 1, 0, 0, 0, false},     {1, 1, 1, 0, 0, 0, true},
        {9999, 12, 31, 0, 0, 0, true}, {10000, 1, 1, 0, 0, 0, false},
    };
    for (const PartsCase& c : cases) {
        const auto time = DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second);
        // A wrong verdict ends the test here. The fields are read back only where a date exists,
        // which shows that the conversion to ticks and back loses none of them.
        ASSERT_EQ(time.has_value(), c.valid)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
        if (time) {
            EXPECT_EQ(time->Year(), c.year);
            EXPECT_EQ(time->Month(), c.month);
            EXPECT_EQ(time->Day(), c.day);
            EXPECT_EQ(time->Hour(), c.hour);
            EXPECT_EQ(time->Minute(), c.minute);
            EXPECT_EQ(time->Second(), c.second);
        }
    }
    // Milliseconds end at 999; 1000 is not carried into the seconds.
    EXPECT_FALSE(DateTime::FromParts(2026, 1, 1, 0, 0, 0, 1000).has_value());
    EXPECT_EQ(At(2026, 1, 1, 0, 0, 0, 250).Millisecond(), 250);
}

TEST(DateTime, RangeAndTicks) {
    // A default date equals the first moment of year one, which is tick 0.
    EXPECT_EQ(DateTime(), At(1, 1, 1));
    EXPECT_EQ(DateTime::MinValue().TickCount(), 0);
    const DateTime max = DateTime::MaxValue();
    EXPECT_EQ(max.Year(), 9999);
    EXPECT_EQ(max.Month(), 12);
    EXPECT_EQ(max.Day(), 31);
    EXPECT_EQ(max.Hour(), 23);
    EXPECT_EQ(max.Second(), 59);
    // The last moment is the final tick before year 10000, so one tick more is refused below.
    EXPECT_EQ(max.Millisecond(), 999);
    EXPECT_FALSE(DateTime::FromTicks(-1).has_value());
    EXPECT_FALSE(DateTime::FromTicks(max.TickCount() + 1).has_value());
    EXPECT_EQ(DateTime::FromTicks(max.TickCount()), max);
    // The 1970 epoch sits 719162 days after the first day of year one.
    EXPECT_EQ(At(1970, 1, 1).TickCount(), 719162LL * TimeSpan::TicksPerDay);
}

TEST(DateTime, ArithmeticCrossesCalendarBoundaries) {
    const DateTime newYearsEve = At(2026, 12, 31, 23, 59, 30);
    const DateTime later = newYearsEve + TimeSpan::FromParts(0, 0, 0, 45);
    // 45 seconds after 23:59:30 carry through minute, hour, day, month and year at once.
    EXPECT_EQ(later, At(2027, 1, 1, 0, 0, 15));
    EXPECT_EQ(later - newYearsEve, TimeSpan::FromParts(0, 0, 0, 45));
    EXPECT_EQ(newYearsEve - later, TimeSpan::FromParts(0, 0, 0, -45));
    // 2024 has a 29 February, reached here going forwards and in the next check going backwards.
    EXPECT_EQ(At(2024, 2, 28, 12) + TimeSpan::FromParts(1, 0, 0, 0), At(2024, 2, 29, 12));
    EXPECT_EQ(At(2024, 3, 1) - TimeSpan::FromParts(1, 0, 0, 0), At(2024, 2, 29));
    // A difference is a count of days and not of months: from 1 February to 1 March 2026 it is 28.
    EXPECT_EQ(At(2026, 3, 1) - At(2026, 2, 1), TimeSpan::FromParts(28, 0, 0, 0));
    // Date and TimeOfDay split a moment at midnight; adding the two gives the moment back.
    EXPECT_EQ(At(2026, 6, 15, 17, 49, 52).Date(), At(2026, 6, 15));
    EXPECT_EQ(At(2026, 6, 15, 17, 49, 52).TimeOfDay(), TimeSpan::FromParts(0, 17, 49, 52));

    DateTime moving = At(2026, 1, 1);
    // 36 hours are a day and a half, so the result lands at noon of the next day.
    moving += TimeSpan::FromParts(0, 36, 0, 0);
    EXPECT_EQ(moving, At(2026, 1, 2, 12));
    moving -= TimeSpan::FromParts(0, 36, 0, 0);
    EXPECT_EQ(moving, At(2026, 1, 1));
}

TEST(DateTime, ArithmeticSaturatesAtTheCalendarRange) {
    EXPECT_EQ(DateTime::MaxValue() + TimeSpan::FromParts(1, 0, 0, 0), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue() - TimeSpan::FromParts(0, 0, 0, 1), DateTime::MinValue());
    // The widest span reaches far beyond year 9999, so the sum has to be clamped rather than
    // wrapped into some other date.
    EXPECT_EQ(At(2026, 1, 1) + TimeSpan::MaxValue(), DateTime::MaxValue());
    EXPECT_EQ(At(2026, 1, 1) + TimeSpan::MinValue(), DateTime::MinValue());
    // The first date is tick 0, so the whole range is as long as the tick count of the last date.
    EXPECT_EQ(DateTime::MaxValue() - DateTime::MinValue(), TimeSpan::FromTicks(DateTime::MaxValue().TickCount()));
}

// Sets TZ for one test and puts the previous zone back.
class TimeZoneTest : public testing::Test {
protected:
    // tzset makes the C library read the new TZ; without it, conversions could go on using the
    // previous zone.
    void SetZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    // The old value is copied before a test calls setenv, which may invalidate the pointer. The
    // flag keeps an unset TZ apart from an empty one.
    void SetUp() override {
        const char* saved = std::getenv("TZ");
        hadZone_ = saved != nullptr;
        if (hadZone_) savedZone_ = saved;
    }
    // Runs after a failed assertion too, so a test's zone does not reach the tests that follow.
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", savedZone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string savedZone_;
};

TEST_F(TimeZoneTest, SystemTimeInUtc) {
    SetZone("UTC0");
    const auto epoch = std::chrono::system_clock::time_point{};
    EXPECT_EQ(DateTime::FromSystemTime(epoch), At(1970, 1, 1));
    // Times before 1970 are negative counts and have to be rounded down: one millisecond before
    // the epoch is 23:59:59.999 of the day before, not midnight with -1 ms.
    EXPECT_EQ(DateTime::FromSystemTime(epoch - 1s), At(1969, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateTime::FromSystemTime(epoch - 1ms), At(1969, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(At(1970, 1, 1).ToSystemTime(), epoch);
    EXPECT_EQ(At(1969, 12, 31, 23, 59, 59).ToSystemTime(), epoch - 1s);
    const auto instant = epoch + 1'798'048'192s + 123ms;  // 2026-12-23 17:49:52.123 UTC
    EXPECT_EQ(DateTime::FromSystemTime(instant), At(2026, 12, 23, 17, 49, 52, 123));
    // Going to a date and back keeps the milliseconds.
    EXPECT_EQ(DateTime::FromSystemTime(instant).ToSystemTime(), instant);
}

TEST_F(TimeZoneTest, SystemTimeFollowsDaylightSaving) {
    // US Eastern rules written out, so no zone database is needed.
    SetZone("EST5EDT,M3.2.0,M11.1.0");
    const auto epoch = std::chrono::system_clock::time_point{};
    const auto winter = epoch + 1'798'048'192s;  // 2026-12-23 17:49:52 UTC
    const auto summer = epoch + 1'781'977'792s;  // 2026-06-20 17:49:52 UTC
    // The zone is five hours behind UTC in winter and four in summer, so the same 17:49:52 UTC
    // reads 12:49:52 in December and 13:49:52 in June.
    EXPECT_EQ(DateTime::FromSystemTime(winter), At(2026, 12, 23, 12, 49, 52));
    EXPECT_EQ(DateTime::FromSystemTime(summer), At(2026, 6, 20, 13, 49, 52));
    // The way back has to find the offset from the date alone, as a DateTime built from parts is
    // given none.
    EXPECT_EQ(At(2026, 12, 23, 12, 49, 52).ToSystemTime(), winter);
    EXPECT_EQ(At(2026, 6, 20, 13, 49, 52).ToSystemTime(), summer);
    // Local differences are wall-clock differences, as the device shows them.
    const auto beforeChange = epoch + 1'772'951'400s;  // 2026-03-08 06:30:00 UTC, 01:30 EST
    // 01:30 plus a real hour is 03:30, because the clocks jump from 02:00 to 03:00 that night; the
    // difference of the two dates is therefore two hours.
    EXPECT_EQ(DateTime::FromSystemTime(beforeChange + 1h) - DateTime::FromSystemTime(beforeChange),
              TimeSpan::FromParts(0, 2, 0, 0));
}

TEST_F(TimeZoneTest, FarDatesStayInsideTheSystemClock) {
    SetZone("UTC0");
    // A 64-bit system clock in nanoseconds covers only about 1677 to 2262, so years 1 and 9999 do
    // not fit. A wrapped result could land on the wrong side of the epoch, which the checks below
    // would show.
    const auto early = DateTime::MinValue().ToSystemTime();
    const auto late = DateTime::MaxValue().ToSystemTime();
    EXPECT_LT(early, std::chrono::system_clock::time_point{});
    EXPECT_GT(late, std::chrono::system_clock::time_point{});
    // The other direction: the clock's own last moment must still give a late year.
    EXPECT_EQ(DateTime::FromSystemTime(std::chrono::system_clock::time_point::max()).Year() > 2200, true);
}

TEST(DateTime, NowReadsTheInstalledClock) {
    setenv("TZ", "UTC0", 1);
    tzset();
    // A clock set to a fixed moment, so the expected time can be written down. It lives on this
    // stack frame.
    const ManualClock clock(std::chrono::system_clock::time_point{} + 1'798'048'192s);
    Clock::SetCurrent(&clock);
    EXPECT_EQ(DateTime::Now(), At(2026, 12, 23, 17, 49, 52));
    // Takes the local clock out again before it is destroyed, as the installed pointer would
    // otherwise dangle.
    Clock::SetCurrent(nullptr);
}

// A culture, a moment and its text, used in both directions.
struct GeneralCase {
    const char* culture;
    DateTime time;
    const char* text;
};

// Rows with one-digit fields show which cultures pad them: 5 January is "1/5" in en-US, "05/01" in
// en-GB and "5/1" in es-ES. On the 12-hour clock midnight and noon are both written 12, so 00:30
// is "12:30:00 AM". Years are filled up to four digits.
const GeneralCase kGeneralCases[] = {
    {"en-US", At(2026, 12, 23, 17, 49, 52), "12/23/2026 5:49:52 PM"},
    {"en-US", At(2026, 1, 5, 9, 4, 3), "1/5/2026 9:04:03 AM"},
    {"en-US", At(2026, 1, 5, 0, 30, 0), "1/5/2026 12:30:00 AM"},
    {"en-US", At(2026, 1, 5, 12, 0, 0), "1/5/2026 12:00:00 PM"},
    {"en-GB", At(2026, 12, 23, 17, 49, 52), "23/12/2026 17:49:52"},
    {"en-GB", At(2026, 1, 5, 9, 4, 3), "05/01/2026 09:04:03"},
    {"de-DE", At(2026, 12, 23, 17, 49, 52), "23.12.2026 17:49:52"},
    {"de-DE", At(2026, 1, 5, 9, 4, 3), "05.01.2026 09:04:03"},
    {"fr-FR", At(2026, 12, 23, 17, 49, 52), "23/12/2026 17:49:52"},
    {"es-ES", At(2026, 1, 5, 9, 4, 3), "5/1/2026 9:04:03"},
    {"it-IT", At(2026, 12, 23, 17, 49, 52), "23/12/2026 17:49:52"},
    {"pt-BR", At(2026, 1, 5, 9, 4, 3), "05/01/2026 09:04:03"},
    {"ru-RU", At(2026, 12, 23, 17, 49, 52), "23.12.2026 17:49:52"},
    {"nl-NL", At(2026, 1, 5, 9, 4, 3), "05-01-2026 09:04:03"},
    {"pl-PL", At(2026, 12, 23, 17, 49, 52), "23.12.2026 17:49:52"},
    {"tr-TR", At(2026, 1, 5, 9, 4, 3), "05.01.2026 09:04:03"},
    {"ja-JP", At(2026, 1, 5, 9, 4, 3), "2026/01/05 9:04:03"},
    {"C", At(2026, 12, 23, 17, 49, 52), "12/23/2026 17:49:52"},
    {"C", At(1, 1, 1, 0, 0, 0), "01/01/0001 00:00:00"},
    {"C", At(9999, 12, 31, 23, 59, 59), "12/31/9999 23:59:59"},
};

TEST(GeneralText, FormatsAndParsesEachCulture) {
    for (const GeneralCase& c : kGeneralCases) {
        const Culture culture = Named(c.culture);
        EXPECT_EQ(FormatGeneral(c.time, culture), c.text) << c.culture;
        // Reading the expected text rather than the formatted one keeps the two directions
        // independent: an error made by both alike cannot cancel out.
        EXPECT_EQ(ParseGeneral(c.text, culture), c.time) << c.culture << " " << c.text;
    }
}

TEST(GeneralText, RoundTripsEveryKnownCulture) {
    // Chosen for the edges: midnight, noon, a leap day, and the first and last years. Midnight and
    // noon are where a 12-hour culture could swap AM and PM.
    const DateTime times[] = {At(2026, 12, 23, 17, 49, 52), At(2024, 2, 29, 0, 0, 0), At(2026, 7, 4, 12, 0, 1),
                              At(1999, 1, 1, 23, 59, 59),   At(1, 1, 1, 0, 0, 0),     At(9999, 12, 31, 11, 11, 11)};
    for (const Culture& culture : Culture::Known()) {
        for (const DateTime time : times) {
            const std::string text = FormatGeneral(time, culture);
            // Here the formatter's own output is read back, so cultures without a row in the table
            // above are covered too.
            EXPECT_EQ(ParseGeneral(text, culture), time) << culture.name << " " << text;
        }
    }
    // Fractions of a second are not part of the text.
    const DateTime precise = At(2026, 12, 23, 17, 49, 52, 750);
    // The 750 ms are dropped, not rounded up to the next second.
    EXPECT_EQ(ParseGeneral(FormatGeneral(precise, Culture::Default()), Culture::Default()),
              At(2026, 12, 23, 17, 49, 52));
}

TEST(GeneralText, AcceptsHarmlessVariations) {
    const Culture us = Named("en-US");
    const DateTime expected = At(2026, 12, 23, 17, 49, 52);
    // Space around the text, a padded hour, a lower-case designator, doubled spaces and a narrow
    // no-break space before PM are all accepted.
    EXPECT_EQ(ParseGeneral("  12/23/2026 5:49:52 PM\n", us), expected);
    EXPECT_EQ(ParseGeneral("12/23/2026 05:49:52 pm", us), expected);
    EXPECT_EQ(ParseGeneral("12/23/2026  5:49:52\xE2\x80\xAFPM", us), expected);
    // One-digit fields read under a two-digit pattern, day first as en-GB writes it.
    EXPECT_EQ(ParseGeneral("3/1/2026 7:05:09", Named("en-GB")), At(2026, 1, 3, 7, 5, 9));
    EXPECT_EQ(ParseGeneral("05/01/2026 9:4:3", Named("de-DE")), std::nullopt);
    // One-digit fields pass under de-DE once the separators are dots; the same text with slashes
    // was refused just above.
    EXPECT_EQ(ParseGeneral("05.01.2026 9:4:3", Named("de-DE")), At(2026, 1, 5, 9, 4, 3));
}

// A text that must not be read as a date under the given culture.
struct BadTextCase {
    const char* culture;
    const char* text;
};

TEST(GeneralText, RejectsGarbageAndOtherCultures) {
    // Apart from plain garbage, the rows miss a field, carry extra text, break a range or use
    // another culture's order. A 12-hour clock takes 1 to 12, so 0 and 13 both fail. The year
    // needs exactly four digits. "12/23/2026" fails under en-GB because 23 would be the month, and
    // a tab is no substitute for the space under "C".
    const BadTextCase cases[] = {
        {"en-US", ""},
        {"en-US", "   "},
        {"en-US", "garbage"},
        {"en-US", "12/23/2026"},
        {"en-US", "12/23/2026 5:49 PM"},
        {"en-US", "12/23/2026 5:49:52"},
        {"en-US", "12/23/2026 5:49:52 PM extra"},
        {"en-US", "12/23/2026 5:49:52 XM"},
        {"en-US", "13/23/2026 5:49:52 PM"},
        {"en-US", "2/30/2026 5:49:52 PM"},
        {"en-US", "12/23/2026 0:49:52 AM"},
        {"en-US", "12/23/2026 13:49:52 PM"},
        {"en-US", "12/23/2026 5:60:52 PM"},
        {"en-US", "12/23/2026 5:49:60 PM"},
        {"en-US", "12/23/26 5:49:52 PM"},
        {"en-US", "12/23/20266 5:49:52 PM"},
        {"en-US", "123/23/2026 5:49:52 PM"},
        {"en-US", "-1/23/2026 5:49:52 PM"},
        {"en-US", "12/23/0000 5:49:52 PM"},
        {"en-US", "23.12.2026 17:49:52"},
        {"en-GB", "12/23/2026 5:49:52 PM"},
        {"en-GB", "12/23/2026 17:49:52"},
        {"en-GB", "23/12/2026 24:00:00"},
        {"de-DE", "31.04.2026 10:00:00"},
        {"de-DE", "29.02.2025 10:00:00"},
        {"de-DE", "23/12/2026 17:49:52"},
        {"ja-JP", "23/12/2026 17:49:52"},
        {"C", "12/23/2026 5:49:52 PM"},
        {"C", "12/23/2026\t17:49:52"},
        {"C", "\xFF\xFE\x00"},
    };
    for (const BadTextCase& c : cases) {
        EXPECT_EQ(ParseGeneral(c.text, Named(c.culture)), std::nullopt) << c.culture << " \"" << c.text << '"';
    }
}

TEST(PatternText, TwoDigitYearsQuotedTextAndContradictions) {
    const Culture& invariant = Culture::Invariant();
    const DateTime time = At(2026, 3, 7, 8, 9, 10);
    // Quoted text and the character after a backslash are copied as they are; without the
    // backslash the h would be read as the 12-hour field.
    EXPECT_EQ(FormatPattern(time, "yy-M-d 'at' H\\h", invariant), "26-3-7 at 8h");
    // More than four y letters widen the padding, so the year is written with five digits.
    EXPECT_EQ(FormatPattern(time, "yyyyy", invariant), "02026");
    EXPECT_EQ(ParsePattern("26-3-7", "yy-M-d", invariant), At(2026, 3, 7));
    // A two-digit year is placed in a century: 26 means 2026 but 50 means 1950.
    EXPECT_EQ(ParsePattern("50-3-7", "yy-M-d", invariant), At(1950, 3, 7));
    // Fields the pattern lacks take their lowest value: month 1, year 1, minute 0.
    EXPECT_EQ(ParsePattern("7 at 8h", "d 'at' H\\h", invariant), At(1, 1, 7, 8));
    // A field that occurs twice has to agree with itself; 7 and 8 contradict each other, while 7
    // and 7 are fine.
    EXPECT_EQ(ParsePattern("7/8", "d/d", invariant), std::nullopt);
    EXPECT_EQ(ParsePattern("7/7", "d/d", invariant), At(1, 1, 7));
    // The designator is checked against a 24-hour value as well: hour 13 lies in the afternoon, so
    // AM is a contradiction.
    EXPECT_EQ(ParsePattern("13 AM", "H tt", invariant), std::nullopt);
    EXPECT_EQ(ParsePattern("13 PM", "H tt", invariant), At(1, 1, 1, 13));
    // 1 PM is hour 13, which agrees with the second field. In the next check that field says 1 and
    // the text is refused.
    EXPECT_EQ(ParsePattern("1 PM 13", "h tt H", invariant), At(1, 1, 1, 13));
    EXPECT_EQ(ParsePattern("1 PM 1", "h tt H", invariant), std::nullopt);
}

TEST(RoundTripText, KeepsEveryTick) {
    // 1,234,567 ticks are 0.1234567 s, which uses all seven decimals of this form.
    const DateTime time = At(2026, 12, 23, 17, 49, 52) + TimeSpan::FromTicks(1'234'567);
    const std::string text = FormatRoundTrip(time);
    EXPECT_EQ(text, "2026-12-23T17:49:52.1234567");
    EXPECT_EQ(ParseRoundTrip(text), time);
    EXPECT_EQ(FormatRoundTrip(DateTime()), "0001-01-01T00:00:00.0000000");
    EXPECT_EQ(ParseRoundTrip(FormatRoundTrip(DateTime::MaxValue())), DateTime::MaxValue());
    EXPECT_EQ(ParseRoundTrip("2026-12-23T17:49:52"), At(2026, 12, 23, 17, 49, 52));
    // Decimals count from the left, so ".5" is half a second and not five ticks.
    EXPECT_EQ(ParseRoundTrip("2026-12-23T17:49:52.5"), At(2026, 12, 23, 17, 49, 52, 500));
}

TEST(RoundTripText, RejectsMalformedText) {
    // This form is strict where the culture patterns are lenient: a "T" between date and time, a
    // fixed width for each field, and one to seven decimals if there is a point. A trailing "Z" is
    // refused as well, and so are dates and hours that do not exist.
    const char* cases[] = {"",
                           "garbage",
                           "2026-12-23",
                           "2026-12-23 17:49:52",
                           "2026-12-23T17:49:52.",
                           "2026-12-23T17:49:52.12345678",
                           "2026-12-23T17:49:52.12a",
                           "2026-12-23T17:49:52Z",
                           "2026-13-23T17:49:52",
                           "2026-02-30T17:49:52",
                           "2026-12-23T24:00:00",
                           "26-12-23T17:49:52",
                           "2026-1-23T17:49:52",
                           "12/23/2026 17:49:52"};
    for (const char* text : cases) EXPECT_EQ(ParseRoundTrip(text), std::nullopt) << '"' << text << '"';
}

}  // namespace
}  // namespace vc::engine
