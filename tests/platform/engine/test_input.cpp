/*
 * Checks touch input from the feeding calls to the list that game code reads. Presses, moves,
 * releases and cancels wait until Engine::Frame turns them into one touch per finger with a phase,
 * which touchCount and GetTouch then show until the next frame. This state is static and shared,
 * so tests clear it or rely on a new engine starting empty. Filters can claim a finger at its
 * press, and its later events then go to whoever claimed it. The remaining tests cover the
 * selected object and the mapping from screen to world points.
 */
#include "platform/engine/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "support/LogCapture.h"

namespace vc::engine {
namespace {

using vc::test::LogCapture;

// The switch has no default label, so a compiler that checks enum switches can point out an
// unhandled phase; a value outside the enum gives "?".
std::string PhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}

// "id:Phase@x,y" for each touch of the frame, in list order.
std::vector<std::string> Describe() {
    // Coordinates are cut to whole pixels, so the scripts feed whole numbers to keep the
    // comparison exact.
    std::vector<std::string> out;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        out.push_back(std::to_string(touch.fingerId) + ":" + PhaseName(touch.phase) + "@" +
                      std::to_string(static_cast<int>(touch.position.x)) + "," +
                      std::to_string(static_cast<int>(touch.position.y)));
    }
    return out;
}

// Gives each test its own engine and log. The log is declared first, so it is built before the
// engine and destroyed after it.
class InputTest : public ::testing::Test {
protected:
    void Frame() { engine.Frame(1.0 / 60.0); }

    LogCapture log;
    Engine engine;
};

// One frame of a script: what the backend feeds before it, and the touch list the frame shows.
struct FrameStep {
    // Runs just before the frame, in place of the backend.
    std::function<void()> feed;
    std::vector<std::string> expected;
};

// A named run of frames. A finger may still be down when it ends, as in the script that leaves
// finger 3 pressed.
struct TouchScript {
    const char* name;
    std::vector<FrameStep> frames;
};

// Feeds no event, for frames where phases have to advance by themselves: Began to Stationary, or
// Ended to gone.
const auto kNothing = [] {};

TEST_F(InputTest, TouchPhasesFollowTheFingersFrameByFrame) {
    const std::vector<TouchScript> scripts = {
        {"press, hold, move, lift",
         {{[] {
               Input::PressFinger(0, {10, 20});
           },
           {"0:Began@10,20"}},
          {kNothing, {"0:Stationary@10,20"}},
          {[] {
               Input::MoveFinger(0, {15, 20});
           },
           {"0:Moved@15,20"}},
          {kNothing, {"0:Stationary@15,20"}},
          {[] { Input::ReleaseFinger(0); }, {"0:Ended@15,20"}},
          {kNothing, {}}}},
        {"a move and back within one frame is no move",
         {{[] {
               Input::PressFinger(3, {10, 10});
           },
           {"3:Began@10,10"}},
          {[] {
               // The phase comes from the position at the frame, not from the number of moves: 10
               // to 40 and back to 10 is no change, hence Stationary.
               Input::MoveFinger(3, {40, 40});
               Input::MoveFinger(3, {10, 10});
           },
           {"3:Stationary@10,10"}}}},
        {"a press moved before its first frame begins where it is",
         {{[] {
               // Began outranks Moved on the first frame, and the touch carries the latest
               // position, 30 rather than 10.
               Input::PressFinger(0, {10, 10});
               Input::MoveFinger(0, {30, 10});
           },
           {"0:Began@30,10"}},
          {kNothing, {"0:Stationary@30,10"}}}},
        {"a tap inside one frame still shows its begin and its end",
         {{[] {
               // A frame shows one phase per finger, so the release is held back: Began now, Ended
               // on the next frame, then an empty list.
               Input::PressFinger(0, {5, 6});
               Input::ReleaseFinger(0);
           },
           {"0:Began@5,6"}},
          {kNothing, {"0:Ended@5,6"}},
          {kNothing, {}}}},
        {"two fingers are listed in the order they went down",
         {{[] {
               Input::PressFinger(7, {1, 1});
           },
           {"7:Began@1,1"}},
          {[] {
               // Finger 2 comes second although its id is lower, because the list is not sorted by
               // id.
               Input::PressFinger(2, {9, 9});
           },
           {"7:Stationary@1,1", "2:Began@9,9"}},
          {[] {
               Input::ReleaseFinger(7);
               Input::MoveFinger(2, {8, 9});
           },
           {"7:Ended@1,1", "2:Moved@8,9"}},
          {kNothing, {"2:Stationary@8,9"}},
          {[] { Input::ReleaseFinger(2); }, {"2:Ended@8,9"}},
          {kNothing, {}}}},
        {"cancel ends the fingers down and drops presses no frame has seen",
         {{[] {
               Input::PressFinger(0, {1, 2});
           },
           {"0:Began@1,2"}},
          {[] {
               // No frame has seen finger 1, so it leaves no entry at all, while finger 0 was
               // shown and must be seen to end.
               Input::PressFinger(1, {3, 4});
               Input::CancelAll();
           },
           {"0:Canceled@1,2"}},
          {kNothing, {}}}},
        {"a finger pressed again before its end was seen begins on the frame after",
         {{[] {
               Input::PressFinger(0, {1, 1});
           },
           {"0:Began@1,1"}},
          {[] {
               // Both events concern finger 0, which has one entry per frame. The old touch ends
               // at 1,1 first, and the new press waits a frame to begin at 50,50.
               Input::ReleaseFinger(0);
               Input::PressFinger(0, {50, 50});
           },
           {"0:Ended@1,1"}},
          {kNothing, {"0:Began@50,50"}},
          {kNothing, {"0:Stationary@50,50"}}}},
    };
    for (const TouchScript& script : scripts) {
        SCOPED_TRACE(script.name);
        // All scripts run on one engine, so fingers left down by the previous script have to go
        // before the next begins.
        Input::Clear();
        for (size_t i = 0; i < script.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            script.frames[i].feed();
            // The events fed above become visible here, so the list is compared after this call.
            Frame();
            EXPECT_EQ(Describe(), script.frames[i].expected);
        }
    }
}

TEST_F(InputTest, FeedingChangesNothingUntilTheNextFrame) {
    Input::PressFinger(0, {100, 200});
    EXPECT_EQ(Input::touchCount(), 0);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Input::MoveFinger(0, {150, 200});
    Input::ReleaseFinger(0);
    // The move and the release are already fed, yet the list still shows the frame that has run.
    EXPECT_EQ(Describe(), std::vector<std::string>{"0:Began@100,200"});
    Frame();
    // The move and the release share one frame and merge: a single Ended at the new x of 150, with
    // no separate Moved.
    EXPECT_EQ(Describe(), std::vector<std::string>{"0:Ended@150,200"});
}

// Notes the touches it sees in Update, to show every component of a frame reads the same list.
class TouchReader final : public Component {
public:
    // One list per Update, so the index in seen is the number of the frame.
    std::vector<std::vector<std::string>> seen;
    void Update() override { seen.push_back(Describe()); }
};

TEST_F(InputTest, ComponentsReadTheFrameTouchesInUpdate) {
    GameObject* object = GameObject::Create("Reader");
    auto* first = object->AddComponent<TouchReader>();
    auto* second = object->AddComponent<TouchReader>();
    Frame();
    Input::PressFinger(4, {10, 10});
    Frame();
    Input::ReleaseFinger(4);
    Frame();
    // The opening empty list is the frame before the press. Two readers are compared because
    // reading the touches must not use them up for the next component.
    const std::vector<std::vector<std::string>> expected = {{}, {"4:Began@10,10"}, {"4:Ended@10,10"}};
    EXPECT_EQ(first->seen, expected);
    EXPECT_EQ(second->seen, expected);
}

// Each rejected call has to log its reason and leave finger 0 as it was, which the frame after the
// bad calls confirms.
TEST_F(InputTest, BadFeedingIsReportedAndChangesNothing) {
    // A good finger at 10,10 serves as the baseline that the bad calls must not disturb.
    Input::PressFinger(0, {10, 10});
    Frame();

    Input::MoveFinger(5, {1, 1});
    EXPECT_TRUE(log.Contains(LogType::Warning, "Input: finger 5 is not down; the move is ignored"));
    Input::ReleaseFinger(5);
    EXPECT_TRUE(log.Contains(LogType::Warning, "Input: finger 5 is not down; the release is ignored"));
    // One bad coordinate is enough to refuse the whole position; the valid y of 3 is not applied
    // either.
    Input::MoveFinger(0, {NAN, 3.0f});
    EXPECT_TRUE(log.Contains(LogType::Error, "Input: finger 0 moved to a position that is not a number; ignored"));
    // Infinity is refused with the same message as NaN, and finger 1 does not go down.
    Input::PressFinger(1, {INFINITY, 3.0f});
    EXPECT_TRUE(log.Contains(LogType::Error, "Input: finger 1 pressed at a position that is not a number; ignored"));
    Frame();
    EXPECT_EQ(Describe(), std::vector<std::string>{"0:Stationary@10,10"});

    // A second press of a finger that is down moves it.
    Input::PressFinger(0, {20, 10});
    EXPECT_TRUE(log.Contains(LogType::Warning, "Input: finger 0 is already down; the press counts as a move"));
    Frame();
    EXPECT_EQ(Describe(), std::vector<std::string>{"0:Moved@20,10"});
}

TEST_F(InputTest, GetTouchOutOfRangeLogsAndGivesNoFinger) {
    // With no touches, 0 is already one past the end; -1 tests the lower bound and 3 an index well
    // beyond the list.
    for (int index : {-1, 0, 3}) {
        const Touch touch = Input::GetTouch(index);
        EXPECT_EQ(touch.fingerId, -1);
        EXPECT_EQ(touch.phase, TouchPhase::Canceled);
        EXPECT_TRUE(log.Contains(LogType::Error, "Input.GetTouch: index " + std::to_string(index) +
                                                     " is out of range; 0 touches are on the screen"));
    }
}

TEST_F(InputTest, ClearEmptiesTheScreenAtOnce) {
    Input::PressFinger(0, {1, 1});
    Input::PressFinger(1, {2, 2});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Unlike CancelAll, this needs no frame and leaves no Canceled entries behind.
    Input::Clear();
    EXPECT_EQ(Input::touchCount(), 0);
    // Another frame shows that nothing was still waiting to bring the fingers back.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Uses no fixture, because the test itself decides when each engine is made and destroyed.
TEST(InputEngineTest, EachEngineStartsWithAnEmptyScreenAndAdvancesItsOwnFrames) {
    LogCapture log;
    auto first = std::make_unique<Engine>();
    Input::PressFinger(0, {1, 1});
    first->Frame(1.0 / 60.0);
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger 0 is still down here. The static touch list has to be emptied with the engine, or the
    // next one would inherit the finger.
    first.reset();
    EXPECT_EQ(Input::touchCount(), 0);

    auto second = std::make_unique<Engine>();
    EXPECT_EQ(Input::touchCount(), 0);
    Input::PressFinger(9, {4, 4});
    second->Frame(1.0 / 60.0);
    EXPECT_EQ(Describe(), std::vector<std::string>{"9:Began@4,4"});
    second->Frame(1.0 / 60.0);
    // The phase moves on with the second engine's frames, although the first engine is gone.
    EXPECT_EQ(Describe(), std::vector<std::string>{"9:Stationary@4,4"});
}

TEST_F(InputTest, EventSystemSelectionReadsNullOnceTheObjectIsGone) {
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
    GameObject* button = GameObject::Create("Button");
    EventSystem::SetSelectedGameObject(button);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), button);
    EventSystem::SetSelectedGameObject(nullptr);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);

    EventSystem::SetSelectedGameObject(button);
    // The object is destroyed while selected, so the selection must notice that rather than return
    // a dangling pointer.
    Object::DestroyImmediate(button);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

// Compares each axis within 0.001, since the trigonometry and rotations leave small rounding
// errors.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST_F(InputTest, ScreenToWorldPointSpansTheViewAtTheGivenDistance) {
    // Twice as wide as high, which is where the factor 2 between half height and half width below
    // comes from.
    Screen::SetSize(1000, 500);
    GameObject* rig = GameObject::Create("Rig");
    rig->transform().localPosition = {1.0f, 2.0f, 3.0f};
    // Turned to look along +x: right is -z, up stays +y.
    rig->transform().localEulerAngles = {0.0f, 90.0f, 0.0f};
    // The camera is a child with an untouched local transform, so its position and direction come
    // entirely from the rig.
    GameObject* object = GameObject::Create("Camera", &rig->transform());
    auto* camera = object->AddComponent<Camera>();
    camera->fieldOfView = 60.0f;

    const glm::vec3 eye(1.0f, 2.0f, 3.0f);
    const glm::vec3 forward(1.0f, 0.0f, 0.0f);
    const glm::vec3 right(0.0f, 0.0f, -1.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // The field of view spans the full height of the view, so half of its 60 degrees gives the
    // half height at distance 1.
    const float tanHalf = std::tan(glm::radians(30.0f));
    struct Case {
        glm::vec3 screen;
        // Fractions of the half view width and height at that distance.
        float across;
        float upwards;
    };
    // Screen y grows upwards from the bottom left. For 750,0 at 4, x lies halfway from the centre
    // at 500 to the edge at 1000, so across is 0.5, and the bottom edge gives -1. The half height
    // is 0.577 * 4 = 2.309 and the half width 4.619, so the point is about (5, -0.309, 0.691).
    const Case cases[] = {
        {{500.0f, 250.0f, 7.0f}, 0.0f, 0.0f},   {{500.0f, 250.0f, 20.0f}, 0.0f, 0.0f},
        {{1000.0f, 500.0f, 10.0f}, 1.0f, 1.0f}, {{0.0f, 0.0f, 10.0f}, -1.0f, -1.0f},
        {{750.0f, 0.0f, 4.0f}, 0.5f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y << " at " << c.screen.z);
        // The distance is measured along the forward axis, so every point of the screen at one z
        // lies on one plane across the view.
        const float halfHeight = tanHalf * c.screen.z;
        const float halfWidth = halfHeight * 2.0f;
        const glm::vec3 expected =
            eye + forward * c.screen.z + right * (c.across * halfWidth) + up * (c.upwards * halfHeight);
        ExpectNear(camera->ScreenToWorldPoint(c.screen), expected);
    }
}

TEST_F(InputTest, ScreenCentreIsStraightAheadOfATiltedCamera) {
    // A portrait screen whose centre is 540,960, the point used below.
    Screen::SetSize(1080, 1920);
    GameObject* object = GameObject::Create("Camera");
    object->transform().localPosition = {0.0f, 60.0f, -60.0f};
    object->transform().localEulerAngles = {40.0f, 25.0f, 0.0f};
    auto* camera = object->AddComponent<Camera>();
    const glm::vec3 point = camera->ScreenToWorldPoint({540.0f, 960.0f, 20.0f});
    ExpectNear(point, object->transform().Position() + object->transform().Forward() * 20.0f);
    // On the centre line the depth and the straight distance are the same, so the length is 20
    // too.
    EXPECT_NEAR(glm::length(point - object->transform().Position()), 20.0f, 1e-3f);
}

}  // namespace
}  // namespace vc::engine

namespace vc::engine {
namespace {

// The interface takes presses in the top half of a 100-pixel-high screen.
class InterfaceFilterTest : public InputTest {
protected:
    // Notes each event as "action:finger@y". True for a press means the interface takes it, so y =
    // 80 is taken and y = 20 is left to the game. The expected lists show the action numbers: 0
    // press, 1 move, 2 release, 3 cancel.
    void SetUp() override {
        Input::SetInterfaceFilter([this](FingerAction action, int fingerId, glm::vec2 position) {
            heard.push_back(std::to_string(static_cast<int>(action)) + ":" + std::to_string(fingerId) + "@" +
                            std::to_string(static_cast<int>(position.y)));
            return action != FingerAction::Press || position.y > 50.0f;
        });
    }
    // The filter captures this fixture but is held by the static Input, so it has to be removed
    // before the fixture is destroyed.
    void TearDown() override { Input::SetInterfaceFilter(nullptr); }

    std::vector<std::string> heard;
};

TEST_F(InterfaceFilterTest, APressTheInterfaceTakesNeverReachesTheGameAndItsLaterEventsFollowIt) {
    Input::PressFinger(0, {10.0f, 80.0f});
    Frame();
    EXPECT_TRUE(Describe().empty());
    EXPECT_TRUE(Input::IsInterfaceFinger(0));
    // y = 20 would be the game's on a press, but the owner was settled at the press and a move
    // does not change it.
    Input::MoveFinger(0, {10.0f, 20.0f});
    Input::ReleaseFinger(0);
    Frame();
    EXPECT_TRUE(Describe().empty()) << "moving into the game's part of the screen changes nothing";
    EXPECT_FALSE(Input::IsInterfaceFinger(0));
    // Press, move, then the release where the finger last was.
    EXPECT_EQ(heard, (std::vector<std::string>{"0:0@80", "1:0@20", "2:0@20"}));
}

// The reverse of the case above: a finger that starts in the game's half stays with the game even
// when it moves to y = 90.
TEST_F(InterfaceFilterTest, APressTheInterfaceLeavesIsTheGamesAndIsNeverOfferedAgain) {
    Input::PressFinger(1, {10.0f, 20.0f});
    Input::MoveFinger(1, {10.0f, 90.0f});
    Frame();
    EXPECT_EQ(Describe(), (std::vector<std::string>{"1:Began@10,90"}));
    Input::ReleaseFinger(1);
    Frame();
    EXPECT_EQ(Describe(), (std::vector<std::string>{"1:Ended@10,90"}));
    // A single entry: the filter was asked about the press at y = 20 and heard neither the move
    // nor the release.
    EXPECT_EQ(heard, (std::vector<std::string>{"0:1@20"}));
}

TEST_F(InterfaceFilterTest, CancellingEverythingCancelsTheInterfacesFingersToo) {
    Input::PressFinger(0, {10.0f, 80.0f});
    // One finger for each owner: y = 80 goes to the interface and y = 10 to the game.
    Input::PressFinger(2, {10.0f, 10.0f});
    Frame();
    Input::CancelAll();
    Frame();
    EXPECT_EQ(Describe(), (std::vector<std::string>{"2:Canceled@10,10"}));
    // The interface learns of the cancel through its filter, with the finger's last position,
    // while the game sees a Canceled touch.
    EXPECT_EQ(heard.back(), "3:0@80");
    EXPECT_FALSE(Input::IsInterfaceFinger(0));
}

// An overlay (an advert) over the interface: it takes presses in the bottom quarter.
TEST_F(InterfaceFilterTest, TheOverlayHearsPressesBeforeTheInterfaceAndKeepsTheFingersItTakes) {
    std::vector<std::string> overlay;
    // Captures the local list by reference, so this filter has to be removed before the test
    // returns.
    Input::SetOverlayFilter([&overlay](FingerAction action, int fingerId, glm::vec2 position) {
        overlay.push_back(std::to_string(static_cast<int>(action)) + ":" + std::to_string(fingerId));
        return action != FingerAction::Press || position.y < 25.0f;
    });
    Input::PressFinger(0, {10.0f, 10.0f});
    // The overlay refuses y = 80, so the press goes on to the interface; finger 0 at y = 10 stops
    // at the overlay.
    Input::PressFinger(1, {10.0f, 80.0f});
    // The interface resetting its filter (a canvas enabled) leaves the overlay's finger alone.
    Input::SetInterfaceFilter([this](FingerAction action, int fingerId, glm::vec2 /*position*/) {
        heard.push_back(std::to_string(static_cast<int>(action)) + ":" + std::to_string(fingerId));
        return true;
    });
    // Goes to the overlay, which took the press, as its "2:0" entry shows; the new interface
    // filter would have added an entry to heard.
    Input::ReleaseFinger(0);
    Frame();
    Input::SetOverlayFilter(nullptr);
    EXPECT_TRUE(Describe().empty()) << "neither press reaches the game";
    EXPECT_EQ(overlay, (std::vector<std::string>{"0:0", "0:1", "2:0"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"0:1@80"}));
    EXPECT_FALSE(Input::IsInterfaceFinger(0));
}

// The same press at y = 80 that the fixture's filter would take reaches the game once that filter
// is removed.
TEST_F(InterfaceFilterTest, WithoutAFilterEveryFingerIsTheGames) {
    Input::SetInterfaceFilter(nullptr);
    Input::PressFinger(0, {10.0f, 80.0f});
    Frame();
    EXPECT_EQ(Describe(), (std::vector<std::string>{"0:Began@10,80"}));
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace vc::engine
