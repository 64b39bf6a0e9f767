/*
 * Drives the scheduler by hand with small coroutines. A test starts routines, calls Tick with
 * chosen game and unscaled times, and reads from traces, step counters and handles which routines
 * ran, waited or ended. Start runs a routine up to its first await, so counters already stand at
 * one step before any tick. Probes inside the coroutine frames count their destruction, which
 * shows when a finished, killed or failed routine is freed. Routines write through references to
 * the test's locals, so those must stay alive as long as the frames that use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"
#include "support/LogCapture.h"

namespace vc::engine {
namespace {

using Trace = std::vector<std::string>;

using test::LogCapture;

// Counts its own destruction: tells whether a routine's frame has been freed. A scheduler is
// declared after the counters its routines' probes write to, since its destructor kills them.
struct Probe {
    explicit Probe(int& counter) : destroyed(&counter) {}
    // A copy would count the end of one frame twice.
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;
    ~Probe() { ++*destroyed; }
    int* destroyed;
};

// The name is taken by value so that the coroutine frame owns it across suspensions. With 2 steps,
// Start writes "a0", the first tick "a1" and the second "a end".
Routine Steps(Trace& trace, std::string name, int steps) {
    for (int i = 0; i < steps; ++i) {
        trace.push_back(name + std::to_string(i));
        co_await NextFrame{};
    }
    trace.push_back(name + " end");
}

// The counter stands at 1 after Start and grows by one per tick. The loop has no exit, so the
// probe can only fire when the frame is destroyed from outside.
Routine Forever(int& destroyed, int& steps) {
    Probe probe(destroyed);
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

Routine Immediate(int& runs) {
    ++runs;
    // With no await in the body, this statement is what makes the function a coroutine.
    co_return;
}

TEST(Scheduler, FirstStepRunsInsideStart) {
    Scheduler scheduler;
    Trace trace;
    const RoutineHandle handle = scheduler.Start(Steps(trace, "a", 2));
    EXPECT_EQ(trace, Trace({"a0"}));
    EXPECT_FALSE(handle.IsNull());
    EXPECT_TRUE(scheduler.IsRunning(handle));
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    EXPECT_FALSE(scheduler.IsRunning(RoutineHandle{}));
}

TEST(Scheduler, RoutineEndingInItsFirstStepIsNotKept) {
    Scheduler scheduler;
    int runs = 0;
    const RoutineHandle handle = scheduler.Start(Immediate(runs));
    EXPECT_EQ(runs, 1);
    // A routine that ran and ended inside Start still gets a real handle. A null handle means that
    // nothing was started, as the tests for a lost owner and an empty routine show.
    EXPECT_FALSE(handle.IsNull());
    EXPECT_FALSE(scheduler.IsRunning(handle));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    scheduler.Tick(1.0, 1.0);
    EXPECT_EQ(runs, 1);
}

TEST(Scheduler, StepsRunOncePerTickInStartOrder) {
    Scheduler scheduler;
    Trace trace;
    const RoutineHandle a = scheduler.Start(Steps(trace, "a", 3));
    const RoutineHandle b = scheduler.Start(Steps(trace, "b", 2));
    EXPECT_NE(a, b);
    // Start has already written a0 and b0. Tick 1 adds a1 and b1, tick 2 adds a2 and "b end", tick
    // 3 adds "a end", and tick 4 finds nothing left to run.
    for (int frame = 1; frame <= 4; ++frame) {
        scheduler.Tick(frame * 0.1, frame * 0.1);
    }
    EXPECT_EQ(trace, Trace({"a0", "b0", "a1", "b1", "a2", "b end", "a end"}));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

enum class Clocked { Game, Realtime };

struct TimedWaitCase {
    const char* name;
    Clocked clock;
    float seconds;
    // (game time, unscaled time) of each tick.
    std::vector<std::pair<double, double>> ticks;
    // Index of the tick that resumes the routine; -1 for none of them.
    int resumesAt;
};

Routine WaitThenMark(Clocked clock, float seconds, bool& resumed) {
    if (clock == Clocked::Game) {
        co_await WaitForSeconds{seconds};
    } else {
        co_await WaitForSecondsRealtime{seconds};
    }
    resumed = true;
}

TEST(Scheduler, TimedWaitsResumeOnTheirOwnClock) {
    // Game time runs at half speed (a time scale of 0.5) or stands still (paused), while unscaled
    // time runs at one second per tick.
    const std::vector<std::pair<double, double>> halfSpeed{{0.5, 1.0}, {1.0, 2.0}, {1.5, 3.0}, {2.0, 4.0}};
    // Here only the unscaled clock moves, which separates the two kinds of wait completely.
    const std::vector<std::pair<double, double>> paused{{0.0, 1.0}, {0.0, 2.0}, {0.0, 3.0}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Waits count from 0, the time of a fresh scheduler. At half speed, 2 game seconds are reached
    // at the tick {2.0, 4.0}, index 3, but 2 unscaled seconds already at {1.0, 2.0}, index 1.
    const std::vector<TimedWaitCase> cases{
        {"game seconds follow scaled time", Clocked::Game, 2.0f, halfSpeed, 3},
        {"realtime seconds ignore the scale", Clocked::Realtime, 2.0f, halfSpeed, 1},
        {"reaching the time exactly resumes", Clocked::Game, 1.0f, halfSpeed, 1},
        {"zero seconds wait for the next tick", Clocked::Game, 0.0f, halfSpeed, 0},
        {"negative seconds wait for the next tick", Clocked::Game, -3.0f, halfSpeed, 0},
        {"NaN seconds wait for the next tick", Clocked::Game, nan, halfSpeed, 0},
        {"paused game time holds game waits", Clocked::Game, 1.0f, paused, -1},
        {"paused game time lets realtime waits run", Clocked::Realtime, 2.0f, paused, 1},
        {"infinite seconds never end", Clocked::Realtime, std::numeric_limits<float>::infinity(), halfSpeed, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log and scheduler for each case, so neither a warning nor a clock value carries
        // over to the next.
        LogCapture log;
        Scheduler scheduler;
        bool resumed = false;
        scheduler.Start(WaitThenMark(c.clock, c.seconds, resumed));
        int resumedAt = -1;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            scheduler.Tick(c.ticks[i].first, c.ticks[i].second);
            // The flag stays set after the routine resumes, so only the first tick that sees it is
            // recorded.
            if (resumed && resumedAt < 0) {
                resumedAt = static_cast<int>(i);
            }
        }
        EXPECT_EQ(resumedAt, c.resumesAt);
        // The warning must appear for the NaN case and for no other; zero and negative waits end
        // at the next tick without it.
        EXPECT_EQ(log.Mentions(LogType::Warning, "NaN"), std::isnan(c.seconds));
    }
}

Routine StepThenWait(float seconds, int& steps) {
    ++steps;
    co_await NextFrame{};
    ++steps;
    co_await WaitForSeconds{seconds};
    ++steps;
}

TEST(Scheduler, WaitForSecondsCountsFromTheTimeOfTheAwait) {
    Scheduler scheduler;
    scheduler.Tick(10.0, 10.0);
    int steps = 0;
    // Started after a tick at 10 s: the first wait is a frame, then 1 s from the tick at 12 s.
    scheduler.Start(StepThenWait(1.0f, steps));
    scheduler.Tick(12.0, 12.0);
    EXPECT_EQ(steps, 2);
    // Counted from the 10 s at Start, the wait would have ended at 11 s. Still waiting at 12.5 s
    // shows that it began at the await, at 12 s.
    scheduler.Tick(12.5, 12.5);
    EXPECT_EQ(steps, 2);
    scheduler.Tick(13.0, 13.0);
    EXPECT_EQ(steps, 3);
}

TEST(Scheduler, SetTimeLetsAWaitBegunBeforeTheTickCountFromThisFrame) {
    Scheduler scheduler;
    scheduler.Tick(5.0, 5.0);
    // Moves both clocks forward without stepping any routine.
    scheduler.SetTime(6.0, 6.0);
    EXPECT_DOUBLE_EQ(scheduler.GameTime(), 6.0);
    EXPECT_DOUBLE_EQ(scheduler.UnscaledTime(), 6.0);
    bool resumed = false;
    // The wait runs from 6 to 7 s. Counted from the tick at 5 s it would end at 6 s, and the
    // routine would wrongly resume at the 6.5 tick.
    scheduler.Start(WaitThenMark(Clocked::Game, 1.0f, resumed));
    scheduler.Tick(6.5, 6.5);
    EXPECT_FALSE(resumed);
    scheduler.Tick(7.0, 7.0);
    EXPECT_TRUE(resumed);
}

// Awaits the same clock value again and again, so once that time has passed each new wait is
// already due when it begins.
Routine UntilClock(double until, int& steps) {
    for (;;) {
        ++steps;
        co_await WaitUntilTime{until};
    }
}

TEST(Scheduler, WaitUntilTimeIsAClockValueNotADelay) {
    struct Case {
        const char* name;
        double until;
        std::vector<double> ticks;
        // Steps taken after each tick (the first step at Start counts as one).
        std::vector<int> steps;
    };
    const std::vector<Case> cases{
        {"waits until the clock reaches the value", 3.0, {1.0, 2.0, 3.0, 4.0}, {1, 1, 2, 3}},
        // Once the clock is past the value the routine advances once per frame, never twice.
        {"a value already reached advances once per frame", 0.5, {1.0, 2.0, 3.0}, {2, 3, 4}},
        {"a NaN value advances once per frame", std::numeric_limits<double>::quiet_NaN(), {1.0, 2.0}, {2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Scheduler scheduler;
        int steps = 0;
        scheduler.Start(UntilClock(c.until, steps));
        EXPECT_EQ(steps, 1);
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            // The unscaled clock runs twice as fast, so a wait that followed it would show. For
            // the value 3.0 it reads 4.0 at the second tick, one tick before the game clock gets
            // there.
            scheduler.Tick(c.ticks[i], c.ticks[i] * 2.0);
            EXPECT_EQ(steps, c.steps[i]) << "after tick " << i;
        }
    }
}

Routine UntilCondition(std::function<bool()> condition, bool& resumed) {
    co_await WaitUntil{std::move(condition)};
    resumed = true;
}

TEST(Scheduler, WaitUntilChecksItsConditionOncePerTick) {
    Scheduler scheduler;
    int checks = 0;
    bool resumed = false;
    // A capture too big for std::function's inline buffer, so a double free would show.
    auto captured = std::make_shared<int>(3);
    scheduler.Start(UntilCondition([&checks, captured] { return ++checks >= *captured; }, resumed));
    // Start only stores the condition; the first check comes with the first tick. The captured 3
    // then makes the third check the one that holds.
    EXPECT_EQ(checks, 0);
    scheduler.Tick(0.1, 0.1);
    scheduler.Tick(0.2, 0.2);
    EXPECT_EQ(checks, 2);
    EXPECT_FALSE(resumed);
    scheduler.Tick(0.3, 0.3);
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(resumed);
    EXPECT_EQ(captured.use_count(), 1);  // the condition is released once it holds
    scheduler.Tick(0.4, 0.4);
    EXPECT_EQ(checks, 3);
}

// The condition is named before the co_await: g++ 12 frees by-value captures of a lambda written
// inside a co_await expression twice (see WaitUntil).
Routine NamedCondition(std::shared_ptr<bool> gate, bool& resumed) {
    WaitUntil untilOpen{[gate] { return *gate; }};
    co_await std::move(untilOpen);
    resumed = true;
}

TEST(Scheduler, WaitUntilConditionReleasesItsCapturesOnce) {
    // The condition can go away in two ways, by holding or with a killed routine, and both must
    // release the captured pointer exactly once.
    for (const bool killWhileWaiting : {false, true}) {
        SCOPED_TRACE(killWhileWaiting ? "killed while waiting" : "resumed");
        Scheduler scheduler;
        auto gate = std::make_shared<bool>(false);
        bool resumed = false;
        const RoutineHandle handle = scheduler.Start(NamedCondition(gate, resumed));
        scheduler.Tick(0.1, 0.1);
        EXPECT_EQ(gate.use_count(), 3);  // the routine's argument and the condition's capture
        if (killWhileWaiting) {
            scheduler.Kill(handle);
        } else {
            *gate = true;
            scheduler.Tick(0.2, 0.2);
        }
        EXPECT_EQ(resumed, !killWhileWaiting);
        // A leaked capture would leave the count above 1, and a second release would use up the
        // test's own share.
        EXPECT_EQ(gate.use_count(), 1);
    }
}

// Reference captures own nothing, so this lambda can be written inside the co_await, unlike the
// by-value one in NamedCondition.
Routine InlineReferenceCondition(const bool& gate, bool& resumed) {
    co_await WaitUntil{[&gate] { return gate; }};
    resumed = true;
}

TEST(Scheduler, WaitUntilWrittenInPlaceWithReferenceCaptures) {
    Scheduler scheduler;
    bool gate = false;
    bool resumed = false;
    scheduler.Start(InlineReferenceCondition(gate, resumed));
    scheduler.Tick(0.1, 0.1);
    EXPECT_FALSE(resumed);
    gate = true;
    scheduler.Tick(0.2, 0.2);
    EXPECT_TRUE(resumed);
}

TEST(Scheduler, WaitUntilWithoutAConditionWaitsOneFrame) {
    LogCapture log;
    Scheduler scheduler;
    bool resumed = false;
    scheduler.Start(UntilCondition({}, resumed));
    // The warning comes at the await itself, inside Start, before any tick.
    EXPECT_TRUE(log.Mentions(LogType::Warning, "WaitUntil got no condition"));
    scheduler.Tick(0.1, 0.1);
    EXPECT_TRUE(resumed);
}

Routine Child(Trace& trace, int& destroyed) {
    Probe probe(destroyed);
    trace.push_back("child start");
    co_await NextFrame{};
    trace.push_back("child end");
}

Routine InstantChild(Trace& trace) {
    trace.push_back("instant child");
    co_return;
}

// Awaits one child that pauses for a frame and one that ends within the parent's own step. Both
// this routine and Child hold a probe on the same counter, so it tells how many of the two frames
// are gone.
Routine Parent(Trace& trace, int& destroyed) {
    Probe probe(destroyed);
    trace.push_back("parent start");
    co_await Child(trace, destroyed);
    trace.push_back("parent resumed");
    co_await InstantChild(trace);
    trace.push_back("after instant child");
    co_await NextFrame{};
    trace.push_back("parent end");
}

TEST(Scheduler, NestedRoutineRunsAtOnceAndResumesItsParent) {
    Scheduler scheduler;
    Trace trace;
    int destroyed = 0;
    const RoutineHandle handle = scheduler.Start(Parent(trace, destroyed));
    EXPECT_EQ(trace, Trace({"parent start", "child start"}));
    scheduler.Tick(0.1, 0.1);
    // A single tick resumes the child, returns to the parent, runs the instant child and goes on
    // to the parent's next await. No frame is lost at the end of a nested routine.
    EXPECT_EQ(trace, Trace({"parent start", "child start", "child end", "parent resumed", "instant child",
                            "after instant child"}));
    EXPECT_EQ(destroyed, 1);  // the finished child's frame is freed at once
    EXPECT_TRUE(scheduler.IsRunning(handle));
    scheduler.Tick(0.2, 0.2);
    EXPECT_EQ(trace.back(), "parent end");
    // The second count is the parent's own probe; the instant child has none.
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(scheduler.IsRunning(handle));
}

Routine NestedWait(double until, Trace& trace) {
    co_await WaitUntilTime{until};
    trace.push_back("nested waited");
}

Routine ParentOfWait(Trace& trace) {
    co_await NestedWait(2.0, trace);
    trace.push_back("parent after wait");
}

TEST(Scheduler, NestedRoutineWaitsHoldTheParent) {
    Scheduler scheduler;
    Trace trace;
    scheduler.Start(ParentOfWait(trace));
    scheduler.Tick(1.0, 1.0);
    // The nested wait is not due at 1.0, and the parent must not run past its await while the
    // child is waiting.
    EXPECT_TRUE(trace.empty());
    scheduler.Tick(2.0, 2.0);
    EXPECT_EQ(trace, Trace({"nested waited", "parent after wait"}));
}

// With firstStep the throw happens before any suspension, so inside Start for a routine started
// directly; otherwise it happens at the next tick. The message is taken by value so that it
// outlives the suspension.
Routine Failing(std::string message, bool firstStep) {
    if (!firstStep) {
        co_await NextFrame{};
    }
    throw std::runtime_error(message);
}

Routine CatchingParent(Trace& trace) {
    try {
        // The child throws one tick later, and the exception comes out of this co_await, where an
        // ordinary catch can take it.
        co_await Failing("child broke", false);
    } catch (const std::runtime_error& error) {
        trace.push_back(std::string("caught ") + error.what());
    }
    // Stands after the handler because C++ does not allow co_await inside a catch block.
    co_await NextFrame{};
    trace.push_back("parent carries on");
}

TEST(Scheduler, ExceptionFromANestedRoutineReachesItsParent) {
    LogCapture log;
    Scheduler scheduler;
    Trace trace;
    const RoutineHandle handle = scheduler.Start(CatchingParent(trace));
    scheduler.Tick(0.1, 0.1);
    EXPECT_EQ(trace, Trace({"caught child broke"}));
    scheduler.Tick(0.2, 0.2);
    EXPECT_EQ(trace, Trace({"caught child broke", "parent carries on"}));
    EXPECT_FALSE(scheduler.IsRunning(handle));
    // An exception caught by the parent counts as handled, so the scheduler logs nothing.
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

Routine UncaughtParent(bool firstStep, int& destroyed) {
    Probe probe(destroyed);
    co_await Failing("deep failure", firstStep);
}

TEST(Scheduler, ExceptionEscapingARoutineIsLoggedAndKillsOnlyThatRoutine) {
    struct Case {
        const char* name;
        bool nested;
        bool firstStep;
    };
    // The four combinations of a direct or nested throw with a first or later step. All must end
    // in the same single log entry.
    const Case cases[] = {
        {"thrown in the first step", false, true},
        {"thrown in a later step", false, false},
        {"thrown by a nested routine in the first step", true, true},
        {"thrown by a nested routine later", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        int destroyed = 0;
        int steps = 0;
        Scheduler scheduler;
        const RoutineHandle healthy = scheduler.Start(Forever(destroyed, steps), "healthy");
        const RoutineHandle broken = c.nested ? scheduler.Start(UncaughtParent(c.firstStep, destroyed), "broken")
                                              : scheduler.Start(Failing("deep failure", c.firstStep), "broken");
        scheduler.Tick(0.1, 0.1);
        scheduler.Tick(0.2, 0.2);
        EXPECT_FALSE(scheduler.IsRunning(broken));
        EXPECT_TRUE(scheduler.IsRunning(healthy));
        // One step in Start and one in each of the two ticks: the failure of the other routine
        // costs the healthy one nothing.
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(log.Count(LogType::Error), 1);
        EXPECT_TRUE(log.Mentions(LogType::Error, "(broken) stopped by an exception: deep failure"));
        // Of the failing routines only UncaughtParent holds a probe, so a direct failure leaves
        // the counter at 0. The healthy routine is still alive and adds nothing.
        EXPECT_EQ(destroyed, c.nested ? 1 : 0);
    }
}

TEST(Scheduler, ThrowingWaitUntilConditionIsLoggedAndKillsTheRoutine) {
    LogCapture log;
    Scheduler scheduler;
    bool resumed = false;
    // The lambda needs its explicit bool return type: its body only throws, so the deduced type
    // would be void and would not fit a std::function that returns bool. The log text for a
    // failing condition differs from the one for a throw in the body.
    const RoutineHandle handle =
        scheduler.Start(UntilCondition([]() -> bool { throw std::logic_error("bad condition"); }, resumed), "waiter");
    scheduler.Tick(0.1, 0.1);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(scheduler.IsRunning(handle));
    EXPECT_TRUE(
        log.Mentions(LogType::Error, "(waiter) stopped by an exception in its WaitUntil condition: bad condition"));
}

TEST(Scheduler, KillByHandleFreesTheFrameAtOnce) {
    Scheduler scheduler;
    int destroyed = 0;
    int steps = 0;
    const RoutineHandle handle = scheduler.Start(Forever(destroyed, steps));
    scheduler.Tick(0.1, 0.1);
    EXPECT_TRUE(scheduler.Kill(handle));
    // The frame is destroyed before Kill returns, not at the next tick.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(scheduler.IsRunning(handle));
    scheduler.Tick(0.2, 0.2);
    EXPECT_EQ(steps, 2);
    // A handle already killed, a null one and one that was not handed out all give false and
    // change nothing.
    EXPECT_FALSE(scheduler.Kill(handle));
    EXPECT_FALSE(scheduler.Kill(RoutineHandle{}));
    EXPECT_FALSE(scheduler.Kill(RoutineHandle{12345}));
}

TEST(Scheduler, HandlesStayRightThroughManyStartsAndKills) {
    int destroyed = 0;
    int steps = 0;
    int runs = 0;
    Scheduler scheduler;
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 300; ++i) {
        handles.push_back(scheduler.Start(Forever(destroyed, steps)));
        // Ends inside Start, so finished routines alternate with lasting ones while handles are
        // being given out.
        scheduler.Start(Immediate(runs));
    }
    // Kills the even positions, 150 of the 300, which leaves exactly the odd ones running.
    for (std::size_t i = 0; i < handles.size(); i += 2) {
        EXPECT_TRUE(scheduler.Kill(handles[i]));
    }
    EXPECT_EQ(scheduler.RunningCount(), 150u);
    scheduler.Tick(0.1, 0.1);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        EXPECT_EQ(scheduler.IsRunning(handles[i]), i % 2 == 1) << i;
    }
    // 300 first steps taken in Start, plus one step for each of the 150 survivors in the single
    // tick.
    EXPECT_EQ(steps, 300 + 150);
    EXPECT_EQ(destroyed, 150);
    EXPECT_EQ(runs, 300);
}

TEST(Scheduler, KillFreesNestedRoutinesToo) {
    Scheduler scheduler;
    Trace trace;
    int destroyed = 0;
    const RoutineHandle handle = scheduler.Start(Parent(trace, destroyed));
    EXPECT_EQ(destroyed, 0);
    scheduler.Kill(handle);
    // The parent is suspended on its child, so killing the one handle destroys both frames.
    EXPECT_EQ(destroyed, 2);
    scheduler.Tick(0.1, 0.1);
    // Killing destroys the frames without resuming them, so neither routine writes its later
    // lines.
    EXPECT_EQ(trace, Trace({"parent start", "child start"}));
}

TEST(Scheduler, KillByTagKillsOnlyThatTag) {
    struct Case {
        const char* tag;
        std::size_t killed;
    };
    // The counts follow from the four starts below: two tagged "fly", one "spin" and one without a
    // tag, which none of these cases kills.
    const Case cases[] = {{"fly", 2}, {"spin", 1}, {"absent", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        int destroyed = 0;
        int steps = 0;
        Scheduler scheduler;
        scheduler.Start(Forever(destroyed, steps), "fly");
        scheduler.Start(Forever(destroyed, steps), "spin");
        scheduler.Start(Forever(destroyed, steps), "fly");
        scheduler.Start(Forever(destroyed, steps));
        EXPECT_EQ(scheduler.KillByTag(c.tag), c.killed);
        EXPECT_EQ(static_cast<std::size_t>(destroyed), c.killed);
        EXPECT_EQ(scheduler.RunningCount(), 4 - c.killed);
        EXPECT_EQ(scheduler.KillByTag(c.tag), 0u);
    }
}

TEST(Scheduler, KillAllStopsEveryRoutine) {
    Scheduler scheduler;
    int destroyed = 0;
    int steps = 0;
    for (int i = 0; i < 3; ++i) {
        // Gives one routine a tag, to show that KillAll takes tagged and untagged ones alike.
        scheduler.Start(Forever(destroyed, steps), i == 0 ? "tagged" : "");
    }
    EXPECT_EQ(scheduler.KillAll(), 3u);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    scheduler.Tick(0.1, 0.1);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(scheduler.KillAll(), 0u);
}

TEST(Scheduler, RoutineDiesBeforeSteppingOnceItsOwnerExpires) {
    Scheduler scheduler;
    auto owner = std::make_shared<int>(7);
    int destroyed = 0;
    int steps = 0;
    const RoutineHandle owned = scheduler.Start(Forever(destroyed, steps), "", owner);
    scheduler.Tick(0.1, 0.1);
    EXPECT_EQ(steps, 2);
    // Drops the last share. The scheduler must not hold one of its own, or the owner would live on
    // and the routine with it.
    owner.reset();
    // The routine counts as stopped as soon as the owner is gone, before any tick has run.
    EXPECT_FALSE(scheduler.IsRunning(owned));
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    scheduler.Tick(0.2, 0.2);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(destroyed, 1);
}

TEST(Scheduler, KillOwnerKillsEveryRoutineOfThatOwnerOnly) {
    // A component hands out a token aliasing itself, so its own address names its routines.
    struct Component {
        std::shared_ptr<int> lifetime = std::make_shared<int>(0);
        // The aliasing constructor shares the lifetime's reference count but points at the
        // component. The token expires with the lifetime, while its address is what
        // KillOwner(&first) is matched against.
        std::weak_ptr<const void> Token() const { return std::shared_ptr<const void>(lifetime, this); }
    };
    Component first;
    Component second;
    int destroyed = 0;
    int steps = 0;
    Scheduler scheduler;
    scheduler.Start(Forever(destroyed, steps), "", first.Token());
    const RoutineHandle kept = scheduler.Start(Forever(destroyed, steps), "", second.Token());
    scheduler.Start(Forever(destroyed, steps), "", first.Token());
    EXPECT_EQ(scheduler.KillOwner(&first), 2u);
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(scheduler.IsRunning(kept));
    EXPECT_EQ(scheduler.KillOwner(&first), 0u);
    EXPECT_EQ(scheduler.KillOwner(nullptr), 0u);
}

TEST(Scheduler, StartWithAnOwnerAlreadyGoneRunsNothing) {
    LogCapture log;
    Scheduler scheduler;
    // The temporary shared_ptr dies at the end of this statement, so the token has already expired
    // when Start gets it.
    std::weak_ptr<const void> gone = std::make_shared<int>(1);
    int runs = 0;
    const RoutineHandle handle = scheduler.Start(Immediate(runs), "late", gone);
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.Mentions(LogType::Warning, "(late) not started: its owner is gone"));
}

TEST(Scheduler, EmptyRoutineIsRefused) {
    LogCapture log;
    Scheduler scheduler;
    // A default-constructed Routine holds no coroutine. Starting it gives a null handle and an
    // error, not a crash.
    Routine empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_TRUE(scheduler.Start(std::move(empty)).IsNull());
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

// The ways a routine may go on after killing itself: pausing, starting a child, or simply ending.
enum class AfterKill { NextFrame, NestedRoutine, Return };

// Takes its own handle by reference because the handle exists only once Start has returned. The
// first await puts off reading it until the tick, when the caller has stored it.
Routine KillsItself(Scheduler& scheduler, const RoutineHandle& self, AfterKill next, Trace& trace, int& destroyed) {
    Probe probe(destroyed);
    co_await NextFrame{};
    trace.push_back("before kill");
    // The frame cannot be freed while its code is running, so execution goes on to the next await
    // or return and the frame is destroyed after that.
    scheduler.Kill(self);
    trace.push_back("after kill");
    switch (next) {
        case AfterKill::NextFrame: co_await NextFrame{}; break;
        // The child must not take even its first step; "child0" would show up in the trace
        // otherwise.
        case AfterKill::NestedRoutine: co_await Steps(trace, "child", 1); break;
        case AfterKill::Return: co_return;
    }
    trace.push_back("never");
}

TEST(Scheduler, RoutineKillingItselfStopsAtItsNextAwait) {
    const std::pair<const char*, AfterKill> cases[] = {
        {"then awaits a frame", AfterKill::NextFrame},
        {"then awaits a nested routine", AfterKill::NestedRoutine},
        {"then returns", AfterKill::Return},
    };
    for (const auto& [name, next] : cases) {
        SCOPED_TRACE(name);
        Scheduler scheduler;
        Trace trace;
        int destroyed = 0;
        RoutineHandle self;
        self = scheduler.Start(KillsItself(scheduler, self, next, trace, destroyed));
        scheduler.Tick(0.1, 0.1);
        EXPECT_EQ(trace, Trace({"before kill", "after kill"}));
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(scheduler.IsRunning(self));
        scheduler.Tick(0.2, 0.2);
        EXPECT_EQ(trace.size(), 2u);
    }
}

Routine KillsAll(Scheduler& scheduler, Trace& trace, const int& destroyed, int& destroyedSelf) {
    Probe probe(destroyedSelf);
    co_await NextFrame{};
    // The returned count includes the calling routine itself: with one routine before it and one
    // after it, that gives 3.
    trace.push_back("killed " + std::to_string(scheduler.KillAll()));
    // The others' frames are already gone; this one is still on the stack.
    trace.push_back("others freed " + std::to_string(destroyed));
    co_await NextFrame{};
    trace.push_back("never");
}

TEST(Scheduler, RoutineKillingAllFromItsOwnStep) {
    Scheduler scheduler;
    Trace trace;
    int destroyed = 0;
    int destroyedSelf = 0;
    int earlierSteps = 0;
    int laterSteps = 0;
    scheduler.Start(Forever(destroyed, earlierSteps));
    scheduler.Start(KillsAll(scheduler, trace, destroyed, destroyedSelf));
    scheduler.Start(Forever(destroyed, laterSteps));
    scheduler.Tick(0.1, 0.1);
    EXPECT_EQ(trace, Trace({"killed 3", "others freed 2"}));
    // The earlier routine had its turn in this tick before the kill, so it has one step more than
    // the later one.
    EXPECT_EQ(earlierSteps, 2);
    EXPECT_EQ(laterSteps, 1);  // killed before its turn in this tick
    EXPECT_EQ(destroyedSelf, 1);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
    scheduler.Tick(0.2, 0.2);
    EXPECT_EQ(trace.size(), 2u);
}

// The victim is started after this routine, so its handle is passed by reference and read only at
// the tick.
Routine KillsOther(Scheduler& scheduler, const RoutineHandle& other) {
    co_await NextFrame{};
    scheduler.Kill(other);
}

TEST(Scheduler, RoutineKilledEarlierInATickDoesNotStep) {
    Scheduler scheduler;
    int destroyed = 0;
    int steps = 0;
    RoutineHandle victim;
    // Started first so that it also steps first in the tick, before the victim's turn comes.
    scheduler.Start(KillsOther(scheduler, victim));
    victim = scheduler.Start(Forever(destroyed, steps));
    scheduler.Tick(0.1, 0.1);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

Routine Starter(Scheduler& scheduler, Trace& trace) {
    co_await NextFrame{};
    trace.push_back("starter before");
    // Start works during a tick and runs the new routine's first step right here, between the two
    // trace lines around it.
    scheduler.Start(Steps(trace, "started", 2));
    trace.push_back("starter after");
}

TEST(Scheduler, RoutineStartedDuringATickStepsAgainOnlyAtTheNextTick) {
    Scheduler scheduler;
    Trace trace;
    scheduler.Start(Starter(scheduler, trace));
    scheduler.Tick(0.1, 0.1);
    EXPECT_EQ(trace, Trace({"starter before", "started0", "starter after"}));
    // The starter has ended; what remains is the routine it started, which is not stepped a second
    // time in the same tick.
    EXPECT_EQ(scheduler.RunningCount(), 1u);
    scheduler.Tick(0.2, 0.2);
    EXPECT_EQ(trace.back(), "started1");
}

TEST(Scheduler, ConditionKillingItsOwnRoutineIsSafe) {
    Scheduler scheduler;
    RoutineHandle handle;
    bool resumed = false;
    auto captured = std::make_shared<int>(0);
    handle = scheduler.Start(UntilCondition(
        [&scheduler, &handle, captured] {
            scheduler.Kill(handle);
            return *captured == 0;  // reads its own capture after the kill
        },
        resumed));
    scheduler.Tick(0.1, 0.1);
    // The condition returned true, since the captured value is 0, but the kill made during the
    // check wins and the routine does not resume.
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(scheduler.IsRunning(handle));
    EXPECT_EQ(captured.use_count(), 1);
}

Routine TicksFromInside(Scheduler& scheduler, int& steps) {
    for (;;) {
        ++steps;
        scheduler.Tick(100.0, 100.0);
        co_await NextFrame{};
    }
}

TEST(Scheduler, TickFromInsideARoutineIsRefused) {
    LogCapture log;
    Scheduler scheduler;
    int steps = 0;
    scheduler.Start(TicksFromInside(scheduler, steps));
    scheduler.Tick(0.1, 0.1);
    EXPECT_EQ(steps, 2);
    // The first refused call comes from the step inside Start, the second from the step inside the
    // outer tick. Both log an error, and neither moves the clock to 100.
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_DOUBLE_EQ(scheduler.GameTime(), 0.1);
}

// Its destructor reaches back into the scheduler, as a component's cleanup might.
struct KillsOnDestroy {
    Scheduler* scheduler;
    // A pointer to the caller's handle, read only on destruction, so the handle may be filled in
    // after the guard has been created.
    const RoutineHandle* target;
    ~KillsOnDestroy() { scheduler->Kill(*target); }
};

// The guard lives in the coroutine frame, so destroying the frame, by whatever kind of kill, sends
// another Kill into the scheduler.
Routine GuardedForever(Scheduler& scheduler, const RoutineHandle& target) {
    KillsOnDestroy guard{&scheduler, &target};
    for (;;) {
        co_await NextFrame{};
    }
}

TEST(Scheduler, FrameDestructorMayKillOtherRoutines) {
    Scheduler scheduler;
    int destroyed = 0;
    int steps = 0;
    RoutineHandle later;
    RoutineHandle earlier = scheduler.Start(Forever(destroyed, steps));
    // The handle "later" is still null here; it is assigned on the next line, before any guard is
    // destroyed.
    const RoutineHandle guarded = scheduler.Start(GuardedForever(scheduler, later));
    later = scheduler.Start(Forever(destroyed, steps));
    scheduler.Start(GuardedForever(scheduler, earlier));

    // Freeing the guarded frame runs its guard, which kills "later" from inside this call, hence
    // one probe counted although Forever was not the target.
    EXPECT_TRUE(scheduler.Kill(guarded));
    EXPECT_FALSE(scheduler.IsRunning(later));
    EXPECT_EQ(destroyed, 1);
    // Two routines are left, "earlier" and the second guard. That guard asks to kill "earlier"
    // while KillAll is already at work, and the probe count of 2 shows that it was still freed
    // just once.
    EXPECT_EQ(scheduler.KillAll(), 2u);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(scheduler.RunningCount(), 0u);
}

TEST(Scheduler, DestroyingTheSchedulerFreesEveryFrame) {
    int destroyed = 0;
    int steps = 0;
    Trace trace;
    {
        Scheduler scheduler;
        scheduler.Start(Forever(destroyed, steps));
        scheduler.Start(Parent(trace, destroyed));
    }
    // One probe in Forever, one in Parent and one in the Child that the parent was waiting on.
    EXPECT_EQ(destroyed, 3);
}

// The argument is held by value, so a copy lives in the coroutine frame and its use count tells
// whether that frame still exists.
Routine HoldsArgument(std::shared_ptr<int> held, int& steps) {
    ++steps;
    co_await NextFrame{};
    ++*held;
}

TEST(Scheduler, UnstartedRoutineFreesItsFrame) {
    auto held = std::make_shared<int>(0);
    int steps = 0;
    {
        // Calling the coroutine creates the frame with its copy of the argument, which makes the
        // use count 2, but runs none of the body, so steps stays 0.
        Routine routine = HoldsArgument(held, steps);
        EXPECT_TRUE(routine.IsValid());
        EXPECT_EQ(held.use_count(), 2);
        // The move hands the frame over, so that a single Routine is left to free it at the end of
        // the block.
        Routine moved = std::move(routine);
        EXPECT_FALSE(routine.IsValid());  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
        EXPECT_TRUE(moved.IsValid());
    }
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
}  // namespace vc::engine
