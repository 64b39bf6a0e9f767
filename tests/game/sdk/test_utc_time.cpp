/*
 * Checks the reading of UTC texts into tick counts and the current time taken from the engine
 * clock. Texts are compared by their distance from one reference moment, so the epoch of the ticks
 * does not matter here.
 */
#include <gtest/gtest.h>

#include "game/sdk/VTUtcTime.h"
#include "platform/engine/Clock.h"

namespace vc::game {
namespace {

// One hour is 3,600 s at 10,000,000 ticks each, so a tick is 100 ns.
constexpr std::int64_t kHour = 36'000'000'000;

TEST(UtcTime, RoundTripTextsWithEveryZoneForm) {
    const std::optional<UtcTicks> utc = ParseUtcRoundTrip("2030-06-01T12:00:00Z");
    ASSERT_TRUE(utc.has_value());
    struct Case {
        const char* text;
        std::int64_t fromUtc;
    };
    // An offset is subtracted: 14:00 at +02:00 is 12:00 UTC, a distance of 0. A text without a
    // zone is read as UTC, and ".5" adds 5,000,000 ticks.
    for (const Case& c :
         {Case{"2030-06-01T12:00:00.0000000Z", 0}, Case{"2030-06-01T12:00:00", 0}, Case{"2030-06-01T14:00:00+02:00", 0},
          Case{"2030-06-01T07:00:00-05:00", 0}, Case{"2030-06-01T12:00:00.5z", 5'000'000}}) {
        const std::optional<UtcTicks> read = ParseUtcRoundTrip(c.text);
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_EQ(*read - *utc, c.fromUtc) << c.text;
    }
    EXPECT_EQ(*ParseUtcRoundTrip("2030-06-01T13:00:00Z") - *utc, kHour);
}

TEST(UtcTime, UnreadableTextsGiveNothing) {
    // The last text has eight fraction digits and is refused; the seven in the test above are
    // accepted.
    for (const char* text : {"", "Z", "next tuesday", "2030-06-01", "2030-06-01T12:00:00+2:00",
                             "2030-06-01T12:00:00+25:00", "2030-13-01T12:00:00Z", "2030-06-01T12:00:00ZZ",
                             " 2030-06-01T12:00:00Z", "2030-06-01T12:00:00 +02:00", "2030-06-01T12:00:00.12345678Z"}) {
        EXPECT_FALSE(ParseUtcRoundTrip(text).has_value()) << text;
    }
}

TEST(UtcTime, NowFollowsTheEngineClock) {
    engine::ManualClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(1'906'000'000)));
    engine::Clock::SetCurrent(&clock);
    const UtcTicks before = UtcNow();
    clock.Advance(std::chrono::hours(1));
    const UtcTicks after = UtcNow();
    // The clock is a local object, so it must be taken out of use before the test returns and
    // destroys it.
    engine::Clock::SetCurrent(nullptr);
    EXPECT_EQ(after - before, kHour);
    // 1'906'000'000 s after 1970 is 2030-05-26T04:26:40Z.
    EXPECT_EQ(before, *ParseUtcRoundTrip("2030-05-26T04:26:40Z"));
}

}  // namespace
}  // namespace vc::game
