/*
 * Feeds hand-built SDL events to the event pump and checks the two places where their effects come
 * out. Mouse and finger events become touches, which the tests read from the engine's Input after
 * stepping a frame. Quit, resize, wheel, key and lifecycle events land in a WindowEvents result as
 * soon as they are handled. That result gathers across events, so a test that needs a fresh one
 * assigns an empty value first. The pump's own counts of held buttons and fingers are read
 * directly, without a frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/render/EventPump.h"
#include "support/LogCapture.h"

namespace vc::render {
namespace {

// A window of 100 x 200 points with twice as many pixels each way, as on a high-DPI display.
class EventPumpTest : public ::testing::Test {
protected:
    // SDL_Event is a union, so the position has to go into the member that belongs to the type:
    // motion for a move, button for a press or release. The button argument is unused for a move.
    SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.which = which;
        } else {
            event.button.x = x;
            event.button.y = y;
            event.button.button = button;
            event.button.which = which;
        }
        return event;
    }
    // SDL gives finger positions as fractions of the window from its top left corner, not as
    // points like the mouse.
    SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    void Send(const SDL_Event& event) { pump.Handle(event, result); }
    void NextFrame() { engineInstance.Frame(1.0 / 60.0); }

    // Declared first, so it is built before the engine and the pump and outlives them both.
    test::LogCapture log;
    engine::Engine engineInstance;
    // Sizes in points, then in pixels. A mouse position is doubled and its y turned over: (10, 20)
    // becomes (10 * 2, (200 - 20) * 2) = (20, 360).
    EventPump pump{{100, 200}, {200, 400}};
    WindowEvents result;
};

TEST_F(EventPumpTest, LeftButtonIsFingerZeroInPixelsFromTheBottom) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    NextFrame();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    engine::Touch touch = engine::Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId, 0);
    EXPECT_EQ(touch.phase, engine::TouchPhase::Began);
    EXPECT_EQ(touch.position, glm::vec2(20.0f, 360.0f));

    Send(Mouse(SDL_MOUSEMOTION, 50, 100));
    NextFrame();
    touch = engine::Input::GetTouch(0);
    EXPECT_EQ(touch.phase, engine::TouchPhase::Moved);
    EXPECT_EQ(touch.position, glm::vec2(100.0f, 200.0f));

    Send(Mouse(SDL_MOUSEBUTTONUP, 50, 100));
    NextFrame();
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_FALSE(pump.MouseHeld());
    // A finished touch is shown for one frame as Ended and is gone in the next.
    NextFrame();
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

TEST_F(EventPumpTest, TheWheelTurnsInNotchesWhereThePointerIsAndTouchpadCopiesOfTouchesAreIgnored) {
    const auto wheel = [](float notches, int x, int y, Uint32 direction, Uint32 which) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        // The whole-number y cuts half a notch down to 0, so the -0.5 expected below can only come
        // from preciseY.
        event.wheel.preciseY = notches;
        event.wheel.y = static_cast<Sint32>(notches);
        event.wheel.mouseX = x;
        event.wheel.mouseY = y;
        event.wheel.direction = direction;
        event.wheel.which = which;
        return event;
    };
    Send(wheel(1.0f, 10, 20, SDL_MOUSEWHEEL_NORMAL, 0));
    Send(wheel(0.5f, 50, 100, SDL_MOUSEWHEEL_FLIPPED, 0));
    Send(wheel(2.0f, 50, 100, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID));
    Send(wheel(0.0f, 50, 100, SDL_MOUSEWHEEL_NORMAL, 0));
    // Four events went in and two count: the one marked as a touch's copy and the one with no turn
    // leave no entry.
    ASSERT_EQ(result.wheel.size(), 2u);
    EXPECT_EQ(result.wheel[0].position, glm::vec2(20.0f, 360.0f));
    EXPECT_FLOAT_EQ(result.wheel[0].notches, 1.0f);
    EXPECT_EQ(result.wheel[1].position, glm::vec2(100.0f, 200.0f));
    EXPECT_FLOAT_EQ(result.wheel[1].notches, -0.5f) << "a flipped wheel's turn means the other way";
    NextFrame();
    EXPECT_EQ(engine::Input::touchCount(), 0) << "the wheel is no touch";
}

TEST_F(EventPumpTest, OtherButtonsMovesWithoutAPressAndTouchCopiesAreIgnored) {
    // The three events are each ignored for a different reason: no button is held, the button is
    // not the left one, and the press is SDL's mouse copy of a touch.
    Send(Mouse(SDL_MOUSEMOTION, 50, 100));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT));
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    NextFrame();
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_FALSE(pump.MouseHeld());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(EventPumpTest, TouchesTakeTheirOwnFingersScaledToPixels) {
    Send(Finger(SDL_FINGERDOWN, 7001, 0.25f, 0.25f));
    Send(Finger(SDL_FINGERDOWN, 7002, 1.0f, 0.0f));
    // The mouse goes down last and is listed last, yet keeps finger number 0. Fingers are numbered
    // from 1, so the two never clash and a touch's place in the list is not its number.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
    NextFrame();
    ASSERT_EQ(engine::Input::touchCount(), 3);
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 1);
    // A quarter across and a quarter down is x = 0.25 * 200 = 50 and y = (1 - 0.25) * 400 = 300.
    EXPECT_EQ(engine::Input::GetTouch(0).position, glm::vec2(50.0f, 300.0f));
    EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(engine::Input::GetTouch(1).position, glm::vec2(200.0f, 400.0f));
    EXPECT_EQ(engine::Input::GetTouch(2).fingerId, 0);
    EXPECT_EQ(pump.FingersDown(), 2);

    Send(Finger(SDL_FINGERMOTION, 7002, 0.5f, 0.5f));
    Send(Finger(SDL_FINGERUP, 7001, 0.25f, 0.25f));
    NextFrame();
    EXPECT_EQ(engine::Input::GetTouch(1).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(engine::Input::GetTouch(1).position, glm::vec2(100.0f, 200.0f));
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);

    // The freed number goes to the next finger down.
    Send(Finger(SDL_FINGERDOWN, 7003, 0.0f, 1.0f));
    // One finger was left after the lift of 7001, and 7003 makes it two again.
    EXPECT_EQ(pump.FingersDown(), 2);
    NextFrame();
    NextFrame();
    // The new touch is looked up by its position, since its place in the list is not fixed here:
    // (0, 1) is the bottom left corner, pixel (0, 0). The flag keeps the loop from passing when no
    // touch matches.
    bool found = false;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch touch = engine::Input::GetTouch(i);
        if (touch.position == glm::vec2(0.0f, 0.0f)) {
            EXPECT_EQ(touch.fingerId, 1);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    // A lift of a finger never seen going down changes nothing.
    Send(Finger(SDL_FINGERUP, 9999, 0.0f, 0.0f));
    EXPECT_EQ(pump.FingersDown(), 2);
}

TEST_F(EventPumpTest, QuitResizeAndLostFocus) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Send(quit);
    EXPECT_TRUE(result.quit);

    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    Send(resize);
    EXPECT_TRUE(result.resized);

    Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // The frame lets both touches begin before the focus goes, so what follows is the cancelling
    // of touches the engine already knows.
    NextFrame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    NextFrame();
    // No release was sent for either one. Losing the focus ends them itself, and they stay listed
    // for this frame as Canceled.
    ASSERT_EQ(engine::Input::touchCount(), 2);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Canceled);
    EXPECT_FALSE(pump.MouseHeld());
    EXPECT_EQ(pump.FingersDown(), 0);
}

}  // namespace
}  // namespace vc::render

namespace vc::render {
namespace {

TEST_F(EventPumpTest, F12AsksForAPictureOncePerPressAndOtherKeysDoNothing) {
    const auto key = [](SDL_Keycode code, Uint8 repeat) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.repeat = repeat;
        return event;
    };
    Send(key(SDLK_a, 0));
    EXPECT_FALSE(result.screenshot);
    // The repeat has to come before the real press: once set, the flag stays set, and a wrongly
    // accepted repeat could no longer be told apart.
    Send(key(SDLK_F12, 1));
    EXPECT_FALSE(result.screenshot) << "a held key's repeats are not new pictures";
    Send(key(SDLK_F12, 0));
    EXPECT_TRUE(result.screenshot);
}

TEST_F(EventPumpTest, F11AndEscAndThePhonesBackKeyAreSeenOncePerPress) {
    const auto key = [](SDL_Keycode code, Uint8 repeat) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.repeat = repeat;
        return event;
    };
    Send(key(SDLK_F11, 1));
    Send(key(SDLK_ESCAPE, 1));
    EXPECT_FALSE(result.toggleFullscreen || result.back) << "a held key's repeats are not new presses";
    Send(key(SDLK_F11, 0));
    EXPECT_TRUE(result.toggleFullscreen);
    EXPECT_FALSE(result.back);
    for (const SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        // Without the reset, the flag from Escape would still be set and the second key would pass
        // whatever it did.
        result = {};
        // The left button is pressed anew each round, as the back key of the round before has let
        // it go. Otherwise the MouseHeld check would hold without the key doing anything.
        Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
        Send(key(back, 0));
        EXPECT_TRUE(result.back) << back;
        EXPECT_FALSE(pump.MouseHeld()) << "a drag does not go on under the pause panel";
    }
}

// The window's and SDL's application events, as the lifecycle hears them.
TEST_F(EventPumpTest, WindowAndApplicationEventsBecomeTheAppsLifecycleInOrder) {
    using engine::AppEvent;
    const auto window = [](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    };
    const auto app = [](Uint32 type) {
        SDL_Event event{};
        event.type = type;
        return event;
    };
    struct Case {
        SDL_Event event;
        // The whole list is compared, so an extra entry fails as much as a missing one; an empty
        // list means the event is not passed on.
        std::vector<AppEvent> heard;
    };
    // Both halves of going to the background are reported, so a full switch away gives Background
    // twice. On the way back only the second half counts, and the first gives nothing.
    const Case cases[] = {
        {window(SDL_WINDOWEVENT_FOCUS_LOST), {AppEvent::FocusLost}},
        {window(SDL_WINDOWEVENT_FOCUS_GAINED), {AppEvent::FocusGained}},
        {window(SDL_WINDOWEVENT_MINIMIZED), {AppEvent::Background}},
        {window(SDL_WINDOWEVENT_HIDDEN), {AppEvent::Background}},
        {window(SDL_WINDOWEVENT_RESTORED), {AppEvent::Foreground}},
        {window(SDL_WINDOWEVENT_SHOWN), {AppEvent::Foreground}},
        {window(SDL_WINDOWEVENT_MAXIMIZED), {AppEvent::Foreground}},
        {window(SDL_WINDOWEVENT_MOVED), {}},
        {app(SDL_APP_WILLENTERBACKGROUND), {AppEvent::Background}},
        {app(SDL_APP_DIDENTERBACKGROUND), {AppEvent::Background}},
        {app(SDL_APP_WILLENTERFOREGROUND), {}},
        {app(SDL_APP_DIDENTERFOREGROUND), {AppEvent::Foreground}},
        {app(SDL_APP_TERMINATING), {AppEvent::Terminating}},
        {app(SDL_APP_LOWMEMORY), {AppEvent::LowMemory}},
    };
    for (const Case& c : cases) {
        result = {};
        Send(c.event);
        EXPECT_EQ(result.app, c.heard) << "event " << c.event.type << "/" << int{c.event.window.event};
        // Holds for SDL_APP_TERMINATING as well: it is heard as a lifecycle event and does not set
        // the quit flag.
        EXPECT_FALSE(result.quit);
    }
    // Two events without a reset between them must both be kept, in the order they came.
    result = {};
    Send(app(SDL_APP_WILLENTERBACKGROUND));
    Send(app(SDL_APP_DIDENTERFOREGROUND));
    EXPECT_EQ(result.app, (std::vector<AppEvent>{AppEvent::Background, AppEvent::Foreground}));
}

TEST_F(EventPumpTest, GoingToTheBackgroundCancelsTheTouchesHeld) {
    // The same must happen whether the news comes as a window event or as an application event.
    for (const bool windowEvent : {true, false}) {
        Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
        Send(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
        NextFrame();
        SDL_Event away{};
        if (windowEvent) {
            away.type = SDL_WINDOWEVENT;
            away.window.event = SDL_WINDOWEVENT_MINIMIZED;
        } else {
            away.type = SDL_APP_WILLENTERBACKGROUND;
        }
        Send(away);
        NextFrame();
        ASSERT_EQ(engine::Input::touchCount(), 2);
        EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Canceled);
        EXPECT_EQ(engine::Input::GetTouch(1).phase, engine::TouchPhase::Canceled);
        EXPECT_FALSE(pump.MouseHeld());
        EXPECT_EQ(pump.FingersDown(), 0);
        // Lets the cancelled touches drop out of Input, so that the next round again counts
        // exactly its own two.
        NextFrame();
    }
}

}  // namespace
}  // namespace vc::render
