/*
 * Feeds window and system events to an AppLifecycle and compares the hooks a game object hears
 * with the AppStep values returned to the host. The fixture spawns one recorder called "game",
 * whose hooks land in the trace inherited from EngineTest. A test sends events through Handle, or
 * calls Pause and Quit directly, then reads the trace, the steps or the state queries. Steps and
 * trace are separate results: an event can yield a step without the game hearing anything.
 */
#include "platform/engine/ApplicationLifecycle.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"

namespace vc::engine {
namespace {

using test::Trace;

class AppLifecycleTest : public test::EngineTest {
protected:
    // Clearing the trace drops whatever the spawn recorded, so the tests compare against the
    // complete trace and not a tail of it.
    void SetUp() override {
        Spawn("game");
        trace.clear();
    }
    void Send(std::initializer_list<AppEvent> events) {
        for (const AppEvent event : events) steps.push_back(lifecycle.Handle(event));
    }

    // As a member of the derived fixture it is built after the engine it is given and destroyed
    // before it.
    AppLifecycle lifecycle{engine};
    std::vector<AppStep> steps;
};

// What a phone and a desktop window send, and the calls the game hears: one pause and one
// resume per stay away however many notices say so, focus first on the way out and last on
// the way back.
TEST_F(AppLifecycleTest, TheGameHearsEachChangeOnceInAPhonesOrder) {
    struct Case {
        const char* what;
        std::vector<AppEvent> events;
        Trace heard;
        bool away;
    };
    using E = AppEvent;
    // In the first row the second Background adds nothing, and FocusGained arrives while the game
    // is still away, so Focus is held back until Foreground has produced Resume.
    const Case cases[] = {
        {"a phone's home button and return",
         {E::FocusLost, E::Background, E::Background, E::FocusGained, E::Foreground},
         {"game:Blur", "game:Pause", "game:Resume", "game:Focus"},
         false},
        {"a minimised window, restored, then given focus",
         {E::FocusLost, E::Background, E::Foreground, E::FocusGained},
         {"game:Blur", "game:Pause", "game:Resume", "game:Focus"},
         false},
        {"sent away while focused: focus goes first", {E::Background}, {"game:Blur", "game:Pause"}, true},
        {"another window takes the focus: no pause",
         {E::FocusLost, E::FocusLost, E::FocusGained},
         {"game:Blur", "game:Focus"},
         false},
        {"a return from nowhere (a window shown at its start) changes nothing",
         {E::Foreground, E::FocusGained},
         {},
         false},
        {"back while the system still keeps the focus elsewhere",
         {E::FocusLost, E::Background, E::Foreground},
         {"game:Blur", "game:Pause", "game:Resume"},
         false},
    };
    for (const Case& c : cases) {
        trace.clear();
        // A new lifecycle for each row starts focused and in the foreground, whatever state the
        // last row ended in; the engine and its object are shared by the rows.
        AppLifecycle fresh(engine);
        for (const AppEvent event : c.events) fresh.Handle(event);
        EXPECT_EQ(trace, c.heard) << c.what;
        EXPECT_EQ(fresh.InBackground(), c.away) << c.what;
    }
}

TEST_F(AppLifecycleTest, StepsSayWhatChanged) {
    Send({AppEvent::FocusLost, AppEvent::Background, AppEvent::Background, AppEvent::LowMemory, AppEvent::Foreground,
          AppEvent::Foreground, AppEvent::Terminating});
    // Seven events give seven steps: repeated notices answer Nothing instead of being left out, so
    // steps line up with events by index.
    EXPECT_EQ(steps, (std::vector<AppStep>{AppStep::FocusChanged, AppStep::Paused, AppStep::Nothing, AppStep::LowMemory,
                                           AppStep::Resumed, AppStep::Nothing, AppStep::Quit}));
    EXPECT_EQ(CountOf("game:Quit"), 0) << "ending the run is the host's to do, after its save";
}

TEST_F(AppLifecycleTest, AFocusGainedAwayIsHeardOnTheReturn) {
    Send({AppEvent::FocusLost, AppEvent::Background, AppEvent::FocusGained});
    EXPECT_EQ(trace, (Trace{"game:Blur", "game:Pause"}));
    // The system has given the focus back, yet the game counts as unfocused until it returns to
    // the foreground.
    EXPECT_FALSE(lifecycle.GameFocused());
    Send({AppEvent::Foreground});
    EXPECT_EQ(trace, (Trace{"game:Blur", "game:Pause", "game:Resume", "game:Focus"}));
    EXPECT_TRUE(lifecycle.GameFocused());
}

TEST_F(AppLifecycleTest, PauseAndQuitAtTheEndOfARunAreSentOnce) {
    // No FocusLost came first, so Pause itself sends Blur before Pause, as the Background event
    // does.
    EXPECT_TRUE(lifecycle.Pause());
    EXPECT_FALSE(lifecycle.Pause()) << "already away: no second save";
    lifecycle.Quit();
    lifecycle.Quit();
    EXPECT_EQ(trace, (Trace{"game:Blur", "game:Pause", "game:Quit"}));
}

}  // namespace
}  // namespace vc::engine
