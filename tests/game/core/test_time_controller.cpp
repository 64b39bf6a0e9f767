/*
 * Checks how the time away from the game is worked out from a moment saved as text in the
 * preferences. A manual clock replaces the real one, so each span is exact. Leaving the game by
 * pause, focus loss or quit writes the moment; starting or returning reads it back and takes the
 * difference to the current time. The zone and the culture are pinned because both shape the saved
 * text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "game/core/TimeController.h"
#include "platform/engine/AppPrefs.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Culture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::game {
namespace {

using namespace std::chrono_literals;
using engine::TimeSpan;

class TimeControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Local time is what is saved; pin the zone so the expected texts hold anywhere.
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the new TZ value; setting the variable alone is not sure to
        // change the zone in use.
        tzset();
        engine::Culture::SetCurrent(engine::Culture::FromLocaleName("en_US.UTF-8"));
        engine::AppPrefs::OpenAt(folder.path());
        // Whole seconds: the saved text keeps no fractions.
        clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
        engine::Clock::SetCurrent(&clock);
    }
    // The global clock points to a member of the fixture, so it is reset before that member dies.
    // The preferences are closed before their temporary folder goes away.
    void TearDown() override {
        engine::Clock::SetCurrent(nullptr);
        engine::AppPrefs::Close();
    }

    // A controller in a running engine that has had its first frame.
    TimeController& StartController() {
        controller = engine::GameObject::Create("Clock")->AddComponent<TimeController>();
        engineInstance.Frame(1.0 / 60.0);
        return *controller;
    }

    test::TempFolder folder;
    engine::ManualClock clock;
    test::LogCapture log;
    engine::Engine engineInstance;
    // Only a borrowed pointer; the component belongs to its game object in the engine.
    TimeController* controller = nullptr;
};

TEST_F(TimeControllerTest, FirstStartHasNoTimeAway) {
    TimeController& time = StartController();
    EXPECT_EQ(time.GetTimePassed(), TimeSpan::Zero());
}

TEST_F(TimeControllerTest, TimeAwayIsMeasuredFromTheMomentTheGameWasLeft) {
    TimeController& time = StartController();
    std::vector<TimeSpan> announced;
    auto listen = TimeController::OnTimeUpdated.AddScoped([&](TimeSpan span) { announced.push_back(span); });

    // Pausing saves the moment, and resuming measures from it and announces the result once. The
    // saved moment is not moved on by the return, which is why the later focus event gives 90 + 10
    // = 100 minutes and not 10.
    engineInstance.SendApplicationPause(true);
    ASSERT_TRUE(engine::AppPrefs::HasKey("SavedTime"));
    clock.Advance(90min);
    engineInstance.SendApplicationPause(false);
    EXPECT_EQ(time.GetTimePassed(), TimeSpan::From(90min));
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], TimeSpan::From(90min));

    // A focus change alone measures from the same saved moment.
    clock.Advance(10min);
    engineInstance.SendApplicationFocus(true);
    EXPECT_EQ(time.GetTimePassed(), TimeSpan::From(100min));
}

TEST_F(TimeControllerTest, ARestartMeasuresFromTheSavedMoment) {
    engine::AppPrefs::SetString("SavedTime", "12/23/2026 5:49:52 PM");
    // The saved 5:49:52 PM is 17:49:52, two hours before this clock time. The clock and the saved
    // text must both be set before the controller starts, because it measures at its start.
    clock.SetWall(engine::DateTime::FromParts(2026, 12, 23, 19, 49, 52)->ToSystemTime());
    TimeController& time = StartController();
    EXPECT_EQ(time.GetTimePassed(), TimeSpan::From(2h));
}

// Text that cannot be read as a date is replaced by the current time, so the span is zero. The
// single warning is the only sign of the lost value.
TEST_F(TimeControllerTest, UnreadableSavedTimeCountsAsNow) {
    engine::AppPrefs::SetString("SavedTime", "23.12.2026 garbage");
    TimeController& time = StartController();
    EXPECT_EQ(time.GetTimePassed(), TimeSpan::Zero());
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
}

TEST_F(TimeControllerTest, TimeLeftNeverGoesBelowZero) {
    TimeController& time = StartController();
    const engine::DateTime now = time.GetDateTime();
    // A wait of one hour that began two hours ago would leave minus one hour, which is cut to
    // zero. After 15 minutes of the same wait, 45 are left.
    EXPECT_EQ(time.GetTimeLeft(now - TimeSpan::From(2h), TimeSpan::From(1h)), TimeSpan::Zero());
    EXPECT_EQ(time.GetTimeLeft(now, TimeSpan::From(1h)), TimeSpan::From(1h));
    clock.Advance(15min);
    EXPECT_EQ(time.GetTimeLeft(now, TimeSpan::From(1h)), TimeSpan::From(45min));
    EXPECT_EQ(time.GetTimeDifference(now), TimeSpan::From(15min));
    EXPECT_EQ(time.SubtractTimeSpanToDateTime(now, TimeSpan::From(1h)), now - TimeSpan::From(1h));
}

TEST_F(TimeControllerTest, QuitAndFocusLossSaveTheMoment) {
    StartController();
    engineInstance.SendApplicationFocus(false);
    const std::string atFocusLoss = engine::AppPrefs::GetString("SavedTime");
    EXPECT_EQ(atFocusLoss, "1/15/2027 8:00:00 AM") << "the device culture's general date-and-time text";
    clock.Advance(1h);
    engineInstance.SendApplicationQuit();
    // The clock has moved on by an hour, so the text can differ only if quitting saved the moment
    // anew.
    EXPECT_NE(engine::AppPrefs::GetString("SavedTime"), atFocusLoss);
}

TEST(TimeControllerFormat, ShowsHoursMinutesAndSecondsWithoutDays) {
    TimeController time;
    // One day, two hours, three minutes and four seconds: the day is left out of the text and not
    // turned into 24 more hours.
    EXPECT_EQ(time.FormatTimeSpan(TimeSpan::FromParts(1, 2, 3, 4)), "02:03:04");
    EXPECT_EQ(time.FormatTimeSpan(TimeSpan::Zero()), "00:00:00");
}

}  // namespace
}  // namespace vc::game
