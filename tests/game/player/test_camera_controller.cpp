/*
 * Checks how the camera rig moves, by running a small engine frame by frame and comparing the
 * rig's place and direction with values worked out by hand or by the engine's own SmoothDamp. The
 * flags onlyOnLate and didFinish choose between moving in the physics step and after the updates,
 * and radiusMovement chooses between following at an offset and orbiting. Movement is smoothed, so
 * most tests set the fields, run several seconds until the rig has settled and then compare within
 * a tolerance. The last tests run the count-down inside a fuller scene, because it also starts the
 * game.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/core/GameManager.h"
#include "game/player/CameraController.h"
#include "game/player/WorldBoundaries.h"
#include "game/tornado/TornadoFixture.h"
#include "game/ui/MenuManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SmoothDamp.h"
#include "platform/engine/TextMesh.h"
#include "platform/engine/Transform.h"
#include "platform/uikit/Element.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    // Each axis is held to the tolerance by itself. A NaN on any axis fails, since a comparison
    // with NaN is false.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A rig with the camera controller and a tornado holder to follow, in an engine of its own.
class CameraControllerTest : public ::testing::Test {
protected:
    // Has to equal the engine's physics step: the path test works out exact positions from it.
    static constexpr float kFixedStep = 0.02f;

    void SetUp() override {
        // The engine comes before the objects created in it. TearDown drops it again, so the
        // pointers to the holder, rig and camera are of no use after that.
        engineInstance = std::make_unique<engine::Engine>();
        holder = engine::GameObject::Create("Player Holder");
        rig = engine::GameObject::Create("Main Camera");
        rig->transform().SetPosition({0.0f, 60.0f, -60.0f});
        camera = rig->AddComponent<CameraController>();
        // These fields are set before the first frame, because Start copies the offset from them.
        camera->targetHolder = holder;
        camera->target = holder;
        camera->cameraOffset = {0.0f, 40.0f, -30.0f};
        // A frame with no time runs Start without any physics step or smoothing.
        engineInstance->Frame(0.0);
    }

    void TearDown() override { engineInstance.reset(); }

    void RunFrames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) engineInstance->Frame(dt);
    }
    // Half a frame is added before the cut to a whole number, so a product that lands just below
    // 36 still gives 36 frames.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    glm::vec3 RigPosition() const { return rig->transform().Position(); }

    // Settles the rig in orbit mode on the after-updates path.
    void Orbit() {
        // Both flags are needed: the physics path ignores radiusMovement and goes on following at
        // the offset.
        camera->onlyOnLate = true;
        camera->radiusMovement = true;
    }

    // Declared before the engine, so it is destroyed after it.
    vc::test::LogCapture log;
    std::unique_ptr<engine::Engine> engineInstance;
    engine::GameObject* holder = nullptr;
    engine::GameObject* rig = nullptr;
    CameraController* camera = nullptr;
};

// ---------------------------------------------------------------- creation and plain operations

TEST_F(CameraControllerTest, StartTakesTheCreationValuesFromTheScene) {
    // The first three values are taken from the scene: curOffset copies cameraOffset, oldCamPos is
    // the rig's place and nextYPos its height of 60. The others are the component's own starting
    // values.
    EXPECT_EQ(camera->curOffset, glm::vec3(0.0f, 40.0f, -30.0f));
    EXPECT_EQ(camera->oldCamPos, glm::vec3(0.0f, 60.0f, -60.0f));
    EXPECT_FLOAT_EQ(camera->nextYPos, 60.0f);
    EXPECT_FLOAT_EQ(camera->radiusLength, 10.0f);
    EXPECT_FLOAT_EQ(camera->maxValueToAdd, 5.0f);
    EXPECT_FLOAT_EQ(camera->smoothFactor, 0.5f);
    EXPECT_FLOAT_EQ(camera->cameraSmoothFactor, 0.5f);
    EXPECT_FLOAT_EQ(camera->initRadiusPerc, 0.5f);
    EXPECT_EQ(camera->waitTime, 3);
    EXPECT_TRUE(camera->hasCountdown);
    EXPECT_FALSE(camera->radiusMovement);
    EXPECT_TRUE(camera->countDownCor.IsNull());
    EXPECT_EQ(CameraController::instance(), camera);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

TEST_F(CameraControllerTest, ChangePositionPlacesTheRigAndFallsBackToTheHolder) {
    engine::GameObject* other = engine::GameObject::Create("Helicopter");
    camera->SetTarget(other, false);
    EXPECT_EQ(camera->target.Get(), other);
    camera->ChangePosition({12.0f, 80.0f, -7.0f});
    EXPECT_EQ(RigPosition(), glm::vec3(12.0f, 80.0f, -7.0f));
    EXPECT_EQ(camera->oldCamPos, glm::vec3(12.0f, 80.0f, -7.0f));
    EXPECT_EQ(camera->target.Get(), holder);

    // The other object is made the target again first, so that the holder below can come only from
    // the call with def set.
    camera->SetTarget(other, false);
    camera->SetTarget(other, true);
    EXPECT_EQ(camera->target.Get(), holder) << "def picks the holder whatever is passed";
    camera->SetTarget(nullptr, false);
    EXPECT_FALSE(camera->target);
}

TEST_F(CameraControllerTest, SetRadiusDataAndSetMaxYPos) {
    camera->SetRadiusData(1.5f, 40.0f);
    EXPECT_FLOAT_EQ(camera->camYPosMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(camera->maxValueToAdd, 40.0f);
    camera->SetMaxYPos(75.0f);
    EXPECT_FLOAT_EQ(camera->moveBoundaries.yMax, 75.0f);
}

TEST_F(CameraControllerTest, SetCurrentOffsetPlacesTheRigOnlyWhenInitialising) {
    // The limits come in pairs of lowest and highest, for x, y and z in turn.
    camera->moveBoundaries = WorldBoundaries{-50.0f, 50.0f, 10.0f, 90.0f, -50.0f, 50.0f};
    // The offset is stored as given, even though 200 and -80 lie outside the box, and the rig
    // stays where it is.
    camera->SetCurrentOffset({5.0f, 200.0f, -80.0f}, false);
    EXPECT_EQ(camera->curOffset, glm::vec3(5.0f, 200.0f, -80.0f));
    EXPECT_EQ(RigPosition(), glm::vec3(0.0f, 60.0f, -60.0f));
    // Now the rig is placed too: y is cut from 200 to 90 and z from -80 to -50, while x = 5 fits.
    camera->SetCurrentOffset({5.0f, 200.0f, -80.0f}, true);
    EXPECT_EQ(RigPosition(), glm::vec3(5.0f, 90.0f, -50.0f)) << "placed at the offset, inside the box";
}

TEST_F(CameraControllerTest, UpdateOffsetSmoothsTowardsTheSceneOffset) {
    // UpdateOffset smooths by the length of the last frame, and the fixture's only frame had no
    // length.
    RunFrames(1);  // the frame time is now 1/60 s
    camera->curOffset = {30.0f, 100.0f, -50.0f};
    // A second copy of the smoothing runs alongside with its own velocity. Comparing both values
    // after each call shows that the controller carries its velocity from one call to the next.
    glm::vec3 expected = camera->curOffset;
    glm::vec3 velocity(0.0f);
    for (int i = 0; i < 5; ++i) {
        camera->UpdateOffset();
        expected = engine::SmoothDamp(expected, camera->cameraOffset, velocity, 0.5f, engine::kNoSpeedLimit,
                                      static_cast<float>(1.0 / 60.0));
        ASSERT_TRUE(Near(camera->curOffset, expected, 1e-5f));
        ASSERT_TRUE(Near(camera->offsetVel, velocity, 1e-4f));
    }
    // UpdateOffset is called directly, so no frame runs and its step stays 1/60 s: 600 calls make
    // ten seconds, enough to reach the scene's offset.
    for (int i = 0; i < 600; ++i) camera->UpdateOffset();
    EXPECT_TRUE(Near(camera->curOffset, camera->cameraOffset, 1e-3f));
}

// ---------------------------------------------------------------- orbit distance on growth

struct ScaleCase {
    // One step of the growth ladder and the orbit distance expected for it.
    int currIndex;
    int maxIndex;
    float maxRadius;
    float expected;
};

TEST_F(CameraControllerTest, MoveCamOnScaleDistances) {
    // The distance grows from 10 to the maximum by the share currIndex / maxIndex, held between 0
    // and 1. Step 5 of 10 with a maximum of 40 gives 10 + 30 x 0.5 = 25; with a maximum of 6 it
    // gives 10 - 4 x 0.5 = 8. Step 0 counts as 0.5, so 10 + 30 x 0.05 = 11.5.
    const ScaleCase cases[] = {
        {0, 10, 40.0f, 11.5f},  // step 0 already counts half a step
        {1, 10, 40.0f, 13.0f},  {5, 10, 40.0f, 25.0f},
        {10, 10, 40.0f, 40.0f}, {14, 10, 40.0f, 40.0f},  // past the ladder: the full distance
        {-3, 10, 40.0f, 10.0f},                          // below the ladder: no growth
        {0, 0, 40.0f, 40.0f},                            // a ladder without steps saturates
        {4, 0, 40.0f, 40.0f},   {5, 10, 6.0f, 8.0f},     // a maximum below 10 brings the camera closer
        {10, 10, 6.0f, 6.0f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.currIndex << " of " << c.maxIndex << ", max " << c.maxRadius);
        // The maximum has to be stored first, because MoveCamOnScale works out the distance from
        // it.
        camera->SetRadiusData(1.0f, c.maxRadius);
        camera->MoveCamOnScale(c.currIndex, c.maxIndex, false);
        EXPECT_NEAR(camera->radiusLength, c.expected, 1e-4f);
    }
}

TEST_F(CameraControllerTest, MoveCamOnScaleRemembersThePositionAndResetCheckTakesTheNextHeight) {
    // The stored height of 45 differs from the rig's 70, so the result shows which of the two was
    // taken. x and z come from the rig in both calls.
    camera->nextYPos = 45.0f;
    rig->transform().SetPosition({3.0f, 70.0f, -20.0f});
    camera->MoveCamOnScale(2, 10, false);
    EXPECT_EQ(camera->oldCamPos, glm::vec3(3.0f, 70.0f, -20.0f)) << "a purchase keeps the rig's own height";
    camera->MoveCamOnScale(2, 10, true);
    EXPECT_EQ(camera->oldCamPos, glm::vec3(3.0f, 45.0f, -20.0f)) << "level set-up returns to nextYPos";
}

// ---------------------------------------------------------------- boundaries

TEST(WorldBoundaries, ClampsEachAxisLowerBoundFirst) {
    struct Case {
        float value, min, max, expected;
    };
    // The order of the two tests matters only when the bounds are crossed. With 8 and 2, a value
    // of 5 is below the lower bound and becomes 8 without being cut to 2 afterwards; a value of 9
    // passes the first test and becomes 2.
    const Case cases[] = {
        {5.0f, 0.0f, 10.0f, 5.0f},   {-1.0f, 0.0f, 10.0f, 0.0f}, {11.0f, 0.0f, 10.0f, 10.0f}, {0.0f, 0.0f, 10.0f, 0.0f},
        {10.0f, 0.0f, 10.0f, 10.0f}, {5.0f, 8.0f, 2.0f, 8.0f},  // min above max: below the min wins
        {9.0f, 8.0f, 2.0f, 2.0f},                               // not below the min, above the max
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(WorldBoundaries::ClampAxis(c.value, c.min, c.max), c.expected)
            << c.value << " in [" << c.min << ", " << c.max << "]";
    }
    const WorldBoundaries box{-10.0f, 10.0f, 0.0f, 50.0f, -20.0f, 20.0f};
    EXPECT_EQ(box.Clamp({30.0f, -5.0f, 3.0f}), glm::vec3(10.0f, 0.0f, 3.0f));
    EXPECT_EQ(box.Clamp({-30.0f, 70.0f, -25.0f}), glm::vec3(-10.0f, 50.0f, -20.0f));
    EXPECT_EQ(WorldBoundaries{}.Clamp({1e30f, -1e30f, 7.0f}), glm::vec3(1e30f, -1e30f, 7.0f))
        << "an unset box holds everything";
}

TEST_F(CameraControllerTest, OffsetFollowGoalIsClampedPerAxis) {
    camera->onlyOnLate = true;
    // With the holder at the origin the goal is the offset itself: x is cut from 100 to 20 and y
    // raised from -50 to 0, while z = 5 is inside. The rig has to settle on the cut goal.
    camera->curOffset = {100.0f, -50.0f, 5.0f};
    camera->moveBoundaries = WorldBoundaries{-20.0f, 20.0f, 0.0f, 80.0f, -30.0f, 30.0f};
    RunSeconds(8.0);
    EXPECT_TRUE(Near(RigPosition(), {20.0f, 0.0f, 5.0f}, 1e-2f));
}

// ---------------------------------------------------------------- the two paths

struct PathCase {
    // Two flags and the path they should lead to: afterUpdates is true when at least one of them
    // is set.
    const char* name;
    bool onlyOnLate;
    bool didFinish;
    bool afterUpdates;
};

// A frame shorter than the physics step runs no physics step: only the after-updates path
// moves in it. The next frame completes a step, in which only the physics path moves, by
// exactly one fixed step of smoothing.
TEST_F(CameraControllerTest, ThePathFollowsOnlyOnLateAndDidFinish) {
    const PathCase cases[] = {
        {"physics step", false, false, false},
        {"only on late", true, false, true},
        {"finished", false, true, true},
        {"both", true, true, true},
    };
    const glm::vec3 start(0.0f, 60.0f, -60.0f);
    // The holder stands at the origin, so the goal is the offset alone.
    const glm::vec3 goal = glm::vec3(0.0f) + camera->curOffset;
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one rig, so its place and smoothing velocity are put back before each; a
        // velocity left by the last case would change the first step.
        rig->transform().SetPosition(start);
        camera->followVel = glm::vec3(0.0f);
        camera->onlyOnLate = c.onlyOnLate;
        camera->didFinish = c.didFinish;
        // Empties the physics accumulator: a frame of exactly one step, then the rig goes back.
        RunFrames(1, static_cast<double>(kFixedStep));
        // The emptying frame moved the rig and gave it speed, on whichever path, so both are put
        // back once more.
        rig->transform().SetPosition(start);
        camera->followVel = glm::vec3(0.0f);

        // One velocity serves both expected steps, since the controller keeps its own across
        // frames. On the physics path the short frame leaves it at zero.
        glm::vec3 velocity(0.0f);
        // 5 ms is a quarter of a physics step, so a rig that moves now can only have moved after
        // the updates.
        RunFrames(1, 0.005);
        const glm::vec3 afterShortFrame =
            c.afterUpdates ? engine::SmoothDamp(start, goal, velocity, 0.5f, engine::kNoSpeedLimit, 0.005f) : start;
        EXPECT_TRUE(Near(RigPosition(), afterShortFrame, 1e-5f));

        const glm::vec3 before = RigPosition();
        RunFrames(1, static_cast<double>(kFixedStep));  // 0.025 s accumulated: one physics step
        // Either path smooths by 0.02 s here: the fixed step, or a frame of that length.
        const glm::vec3 expected = engine::SmoothDamp(before, goal, velocity, 0.5f, engine::kNoSpeedLimit, kFixedStep);
        // A rig moved by both paths in this frame would have gone further than one step of
        // smoothing and would fail here.
        EXPECT_TRUE(Near(RigPosition(), expected, 1e-5f));
    }
}

TEST_F(CameraControllerTest, OrbitIsHonouredOnlyAfterUpdates) {
    // Step 10 of 10 takes the full maximum, so the orbit distance is 40 before the mode is
    // switched on.
    camera->SetRadiusData(1.0f, 40.0f);
    camera->MoveCamOnScale(10, 10, false);
    camera->radiusMovement = true;
    // Physics path: the offset follow, whatever the mode.
    RunSeconds(8.0);
    EXPECT_TRUE(Near(RigPosition(), camera->curOffset, 1e-2f));

    // After updates: the orbit at 40 units, at the remembered height.
    camera->onlyOnLate = true;
    // The orbit takes its height from oldCamPos. At 24 above the target the rig stands sqrt(40 x
    // 40 - 24 x 24) = 32 out.
    camera->oldCamPos.y = 24.0f;
    RunSeconds(10.0);
    EXPECT_NEAR(glm::length(camera->oldCamPos - holder->transform().Position()), 40.0f, 1e-2f);
    EXPECT_NEAR(RigPosition().y, 24.0f, 1e-2f);
    EXPECT_TRUE(Near(rig->transform().Forward(), glm::normalize(-RigPosition()), 1e-3f)) << "looks at the tornado";
}

TEST_F(CameraControllerTest, NothingMovesWithoutATarget) {
    // The first round covers the physics path with the offset follow, the second the path after
    // the updates with the orbit. Both have to leave the rig alone without a target.
    for (const bool late : {false, true}) {
        camera->onlyOnLate = late;
        camera->radiusMovement = late;
        camera->SetTarget(nullptr, false);
        RunSeconds(1.0);
        EXPECT_EQ(RigPosition(), glm::vec3(0.0f, 60.0f, -60.0f));
    }
    // The controller still refers to the destroyed holder. Falling back to it has to give no
    // target rather than a dead object.
    engine::Object::Destroy(holder);
    RunFrames(1);
    camera->SetTarget(nullptr, true);
    EXPECT_FALSE(camera->target) << "a destroyed holder reads as none";
    RunSeconds(1.0);
    EXPECT_EQ(RigPosition(), glm::vec3(0.0f, 60.0f, -60.0f));
}

TEST_F(CameraControllerTest, OffsetFollowLooksAtTheTargetOnlyWhenAsked) {
    // The holder stands off the rig's line of sight, so looking at it changes the direction
    // visibly. The follow goal is now (10, 5, 10) + (0, 40, -30) = (10, 45, -20).
    holder->transform().SetPosition({10.0f, 5.0f, 10.0f});
    const glm::vec3 forward = rig->transform().Forward();
    RunSeconds(2.0);
    EXPECT_TRUE(Near(rig->transform().Forward(), forward, 1e-6f));
    camera->lookAtTarget = true;
    RunSeconds(6.0);
    const glm::vec3 toTarget = glm::normalize(holder->transform().Position() - RigPosition());
    EXPECT_TRUE(Near(rig->transform().Forward(), toTarget, 1e-3f));
    EXPECT_TRUE(Near(RigPosition(), glm::vec3(10.0f, 45.0f, -20.0f), 1e-2f));
}

// ---------------------------------------------------------------- orbit

// With the height held at 30 above the target and a distance of 50, the rig settles 40
// units away horizontally along its own direction; turning it about the target (a drag)
// keeps distance and height along the new direction.
TEST_F(CameraControllerTest, OrbitKeepsItsDistanceAlongATurnedDirection) {
    const glm::vec3 target(10.0f, 0.0f, -5.0f);
    holder->transform().SetPosition(target);
    rig->transform().SetPosition(target + glm::vec3(12.0f, 30.0f, 16.0f));  // 20 out along (0.6, 0.8)
    // The true passed to MoveCamOnScale takes the height from nextYPos, here 30, so both have to
    // be set before the call.
    camera->nextYPos = 30.0f;
    camera->SetRadiusData(1.0f, 50.0f);
    camera->MoveCamOnScale(10, 10, true);
    Orbit();
    RunSeconds(10.0);
    // With a distance of 50 and a height of 30 the rig is 40 out, since 50 x 50 - 30 x 30 = 40 x
    // 40. Along (0.6, 0.8) that is (24, 32).
    EXPECT_TRUE(Near(RigPosition(), target + glm::vec3(24.0f, 30.0f, 32.0f), 1e-2f));

    const float turns[] = {90.0f, -135.0f, 30.0f};
    for (const float degrees : turns) {
        SCOPED_TRACE(degrees);
        // The turns add up, each starting from where the last one settled. A turn about the
        // vertical axis changes neither distance nor height, only the direction the orbit has to
        // adopt.
        rig->transform().RotateAround(target, {0.0f, 1.0f, 0.0f}, degrees);
        const glm::vec3 turned = RigPosition() - target;
        // The direction is read before any frame runs, so the expected place follows from the turn
        // and not from where the camera ends up.
        const glm::vec3 direction = glm::normalize(glm::vec3(turned.x, 0.0f, turned.z));
        RunSeconds(6.0);
        EXPECT_TRUE(Near(RigPosition(), target + direction * 40.0f + glm::vec3(0.0f, 30.0f, 0.0f), 1e-2f));
        EXPECT_NEAR(glm::length(camera->oldCamPos - target), 50.0f, 1e-2f);
        EXPECT_TRUE(Near(rig->transform().Forward(), glm::normalize(target - RigPosition()), 1e-3f));
    }
}

TEST_F(CameraControllerTest, OrbitMultipliesTheWholeHeight) {
    holder->transform().SetPosition({0.0f, 10.0f, 0.0f});
    rig->transform().SetPosition({0.0f, 40.0f, -40.0f});
    // The remembered place and the distance are set directly, without MoveCamOnScale. The target
    // stands at height 10 so that the two ways to multiply differ: the whole height gives 80,
    // while doubling only the part above the target would give 70.
    camera->oldCamPos = {0.0f, 40.0f, -40.0f};
    camera->radiusLength = 50.0f;
    camera->camYPosMultiplier = 2.0f;
    Orbit();
    // oldCamPos.y - target.y = 30 with a distance of 50: 40 out; height (10 + 30) x 2.
    RunSeconds(10.0);
    EXPECT_TRUE(Near(RigPosition(), {0.0f, 80.0f, -40.0f}, 1e-2f));
}

TEST_F(CameraControllerTest, TargetOnTheRememberedPositionOrbitsToTheTargetItself) {
    const glm::vec3 target(4.0f, 20.0f, 6.0f);
    holder->transform().SetPosition(target);
    // The rig stands straight above the target. Once oldCamPos takes its x and z, it coincides
    // with the target and there is no direction left to orbit along; normalising such a zero
    // vector would give NaN.
    rig->transform().SetPosition({4.0f, 35.0f, 6.0f});
    camera->oldCamPos = {0.0f, 20.0f, 0.0f};  // x and z come from the rig on the first frame
    camera->camYPosMultiplier = 1.5f;
    Orbit();
    RunFrames(1);
    EXPECT_EQ(camera->oldCamPos, target);
    RunSeconds(10.0);
    EXPECT_TRUE(Near(RigPosition(), {4.0f, 30.0f, 6.0f}, 1e-2f)) << "the target, its height times 1.5";
    // A NaN would spread into the rotation and stay there, so the angles are checked as well as
    // the place.
    EXPECT_FALSE(glm::any(glm::isnan(rig->transform().localEulerAngles)));
}

// The tornado holder stands at the origin.
TEST_F(CameraControllerTest, BoundariesCapTheOrbitAndALoweredYMaxCapsItsHeight) {
    // A height of 30 and a distance of 50 put the settled rig 40 out along -z.
    rig->transform().SetPosition({0.0f, 30.0f, -20.0f});
    camera->oldCamPos = {0.0f, 30.0f, -20.0f};
    camera->radiusLength = 50.0f;
    Orbit();
    RunSeconds(10.0);
    ASSERT_TRUE(Near(RigPosition(), {0.0f, 30.0f, -40.0f}, 1e-2f));

    // The limit cuts the goal only after the orbit is worked out from the remembered height of 30,
    // so the rig stays 40 out. Working from 12 would have put it about 48.5 out.
    camera->SetMaxYPos(12.0f);
    RunSeconds(6.0);
    EXPECT_TRUE(Near(RigPosition(), {0.0f, 12.0f, -40.0f}, 1e-2f)) << "the remembered height stays, the goal is capped";
    EXPECT_FLOAT_EQ(camera->oldCamPos.y, 30.0f);

    // The box also cuts the distance: z stops at -25, nearer than the orbit asks, and the height
    // limit goes on holding.
    camera->moveBoundaries.zMin = -25.0f;
    RunSeconds(6.0);
    EXPECT_NEAR(RigPosition().z, -25.0f, 1e-2f);
    EXPECT_NEAR(RigPosition().y, 12.0f, 1e-2f);
}

// ---------------------------------------------------------------- transitions and resets

TEST_F(CameraControllerTest, EnableTransitionFollowsAtTheOffsetLookingAtTheTornado) {
    camera->onlyOnLate = true;
    camera->radiusMovement = true;
    // The arguments are the offset to follow at, the new upper limit of the height and the height
    // kept for the later return to the orbit.
    camera->EnableTransition({-50.0f, 100.0f, 0.0f}, 90.0f, 33.0f);
    EXPECT_FALSE(camera->radiusMovement);
    EXPECT_TRUE(camera->lookAtTarget);
    EXPECT_EQ(camera->curOffset, glm::vec3(-50.0f, 100.0f, 0.0f));
    EXPECT_FLOAT_EQ(camera->moveBoundaries.yMax, 90.0f);
    EXPECT_FLOAT_EQ(camera->nextYPos, 33.0f);

    // The holder moves away so that the follow shows. The goal is (20, 0, 0) + (-50, 100, 0) =
    // (-30, 100, 0), and the limit cuts its height to 90.
    holder->transform().SetPosition({20.0f, 0.0f, 0.0f});
    RunSeconds(8.0);
    EXPECT_TRUE(Near(RigPosition(), {-30.0f, 90.0f, 0.0f}, 1e-2f)) << "the height limit holds during the move";
    EXPECT_TRUE(Near(rig->transform().Forward(), glm::normalize(glm::vec3(50.0f, -90.0f, 0.0f)), 1e-3f));

    // The transition replaced only the current offset; cameraOffset still holds the scene's value
    // to go back to.
    camera->ResetCameraOffsetToInit();
    EXPECT_EQ(camera->curOffset, camera->cameraOffset);
}

// Two levels whose tornado positions coincide give the offset straight up: the rig ends above
// the tornado looking down, with a defined rotation.
TEST_F(CameraControllerTest, TransitionStraightUpLooksDown) {
    camera->onlyOnLate = true;
    // The limit of 500 keeps the height of 100 uncut. The line of sight ends up parallel to the
    // vertical axis, where a look rotation has no sideways direction of its own.
    camera->EnableTransition({0.0f, 100.0f, 0.0f}, 500.0f, 60.0f);
    RunSeconds(10.0);
    EXPECT_TRUE(Near(RigPosition(), {0.0f, 100.0f, 0.0f}, 1e-2f));
    EXPECT_TRUE(Near(rig->transform().Forward(), {0.0f, -1.0f, 0.0f}, 1e-3f));
    EXPECT_FALSE(glm::any(glm::isnan(rig->transform().localEulerAngles)));
}

TEST_F(CameraControllerTest, ResetValuesReturnsToOrbitMode) {
    struct Case {
        float initRadiusPerc;
        float expected;
    };
    // The share runs from 10 to the maximum of 40: 0.5 gives 10 + 30 x 0.5 = 25. Shares below 0
    // and above 1 are held at the ends, 10 and 40.
    const Case cases[] = {{0.5f, 25.0f}, {0.0f, 10.0f}, {1.0f, 40.0f}, {-2.0f, 10.0f}, {3.0f, 40.0f}};
    camera->SetRadiusData(1.0f, 40.0f);
    // The rig's own height of 88 differs from the 42 given to the transition, so oldCamPos shows
    // that the height comes from nextYPos.
    rig->transform().SetPosition({7.0f, 88.0f, -9.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initRadiusPerc);
        // The last case left the orbit on, so each case enters a transition first; otherwise
        // radiusMovement would be true already.
        camera->EnableTransition({0.0f, 100.0f, -50.0f}, 120.0f, 42.0f);
        camera->initRadiusPerc = c.initRadiusPerc;
        camera->ResetValues();
        EXPECT_TRUE(camera->radiusMovement);
        EXPECT_EQ(camera->oldCamPos, glm::vec3(7.0f, 42.0f, -9.0f));
        EXPECT_FLOAT_EQ(camera->radiusLength, c.expected);
    }
}

// ---------------------------------------------------------------- count-down

// The count-down starts the game, so it runs inside a small game scene with a tornado.
class CameraCountDownTest : public test::TornadoTest {
protected:
    void SetUp() override {
        TornadoTest::SetUp();
        // The fixture owns the panel and the menu only points to it. It starts switched off so
        // that its opening can be seen.
        gamePlayPanel = std::make_unique<uikit::Element>("GamePlayPanel");
        gamePlayPanel->SetActive(false);
        menu->gamePlayPanel = gamePlayPanel.get();
        // The level managers look the camera up as they start, so the rig may exist already.
        camera = CameraController::instance();
        rig = &camera->gameObject();
        camera->startInitPos = {0.0f, 50.0f, -100.0f};
        camera->startEndPos = {0.0f, 20.0f, -30.0f};
        camera->startInitRot = {60.0f, 0.0f, 0.0f};
        camera->startEndRot = {30.0f, 90.0f, 0.0f};
        labelObject = engine::GameObject::Create("CountDown");
        label = labelObject->AddComponent<engine::TextMesh>();
        label->text = "ready";
        // Off before the count-down, so that a test can see it being shown.
        labelObject->SetActive(false);
        camera->countDownText = label;
        // This frame also leaves a frame time of 1/60 s, which the first step of the count-down
        // uses when StartCountDown runs it at once.
        RunFrames(1);
        // Set after the frame, so each test begins with a game that only the count-down can start.
        game->gameState = GameState::NotStarted;
    }

    engine::GameObject* rig = nullptr;
    CameraController* camera = nullptr;
    std::unique_ptr<uikit::Element> gamePlayPanel;
    engine::GameObject* labelObject = nullptr;
    engine::TextMesh* label = nullptr;
};

TEST_F(CameraCountDownTest, CountsDownBlendingThePoseThenStartsTheGame) {
    int started = 0;
    const engine::ScopedSubscription onStart = GameManager::OnGameStart.AddScoped([&] { ++started; });
    camera->StartCountDown();
    EXPECT_TRUE(menu->gamePlayPanel->activeSelf()) << "the gameplay panel opens first";
    EXPECT_TRUE(labelObject->ActiveSelf());
    // No frame has run since the call: the routine works up to its first wait inside
    // StartCountDown, so the panel, the label and the first number are there at once.
    EXPECT_EQ(label->text, "3");
    EXPECT_FALSE(camera->countDownCor.IsNull());
    EXPECT_EQ(game->gameState, GameState::NotStarted);

    // The first step ran at once with the last frame's time; 89 more make 1.5 s.
    RunFrames(89);
    // 1.5 s of 3 s is half the way, so the place is (0, 35, -65).
    const glm::vec3 midPosition = glm::mix(camera->startInitPos, camera->startEndPos, 0.5f);
    EXPECT_TRUE(Near(rig->transform().Position(), midPosition, 1e-2f));
    // The angles are blended as Euler angles, here to (45, 45, 0), and only then turned into a
    // rotation. Blending the two rotations themselves would in general give another direction.
    const glm::quat midRotation = engine::EulerToQuat(glm::mix(camera->startInitRot, camera->startEndRot, 0.5f));
    EXPECT_TRUE(Near(rig->transform().Forward(), midRotation * glm::vec3(0, 0, 1), 1e-3f));
    EXPECT_EQ(label->text, "2");
    EXPECT_EQ(game->gameState, GameState::NotStarted);

    std::vector<std::string> shown{"3", "2"};
    // About 1.5 s are left, and 120 frames make two seconds. The bound keeps the loop finite if
    // the game does not start.
    for (int frame = 0; frame < 120 && game->gameState != GameState::Started; ++frame) {
        RunFrames(1);
        // A text is noted only when it changes. GO! has to appear no later than the frame in which
        // the game starts, as the loop ends there.
        if (shown.back() != label->text) shown.push_back(label->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO!"}));
    ASSERT_EQ(game->gameState, GameState::Started);
    EXPECT_EQ(started, 1);
    // Compared exactly: the routine ends on the end pose itself, not on a blend that comes close
    // to it.
    EXPECT_EQ(rig->transform().Position(), camera->startEndPos);
    EXPECT_TRUE(Near(rig->transform().Forward(), engine::EulerToQuat(camera->startEndRot) * glm::vec3(0, 0, 1)));
    EXPECT_TRUE(labelObject->ActiveSelf());

    RunSeconds(0.6);
    EXPECT_FALSE(labelObject->ActiveSelf()) << "hidden half a second after GO!";
    // Hiding the label does not end the routine, so a handle that still runs does not mean that
    // the game is still waiting.
    EXPECT_TRUE(engineInstance->Routines().IsRunning(camera->countDownCor));
    RunSeconds(3.0);
    EXPECT_FALSE(engineInstance->Routines().IsRunning(camera->countDownCor)) << "ends 3 s after the label is hidden";
}

TEST_F(CameraCountDownTest, WithoutCountdownTheGameStartsAtOnceAtTheEndPose) {
    camera->hasCountdown = false;
    // Switched on by hand, so the check at the end shows that the label is hidden half a second
    // after the start even when nothing was counted.
    labelObject->SetActive(true);
    rig->transform().SetPosition({5.0f, 5.0f, 5.0f});
    camera->StartCountDown();
    EXPECT_EQ(game->gameState, GameState::Started);
    // The rig jumps from (5, 5, 5) to the end pose inside the call, before any frame runs.
    EXPECT_EQ(rig->transform().Position(), camera->startEndPos);
    EXPECT_TRUE(Near(rig->transform().Forward(), engine::EulerToQuat(camera->startEndRot) * glm::vec3(0, 0, 1)));
    EXPECT_EQ(label->text, "ready") << "nothing is counted";
    EXPECT_TRUE(menu->gamePlayPanel->activeSelf());
    RunSeconds(0.6);
    EXPECT_FALSE(labelObject->ActiveSelf());
}

TEST_F(CameraCountDownTest, RunsOnceInTheComponentsLife) {
    camera->hasCountdown = false;
    camera->StartCountDown();
    // A copy of the handle, to tell later whether the controller has started another routine.
    const engine::RoutineHandle first = camera->countDownCor;
    EXPECT_TRUE(camera->HasCountDownStarted());
    camera->StartCountDown();
    EXPECT_EQ(camera->countDownCor, first) << "a second call while it runs does nothing";
    // The routine needs half a second to hide the label and 3 s more to end, so 4 s are enough.
    RunSeconds(4.0);
    ASSERT_FALSE(engineInstance->Routines().IsRunning(first));

    // Both the state and the place are changed, so a second run would show: it would start the
    // game and move the rig to the end pose.
    game->gameState = GameState::NotStarted;
    rig->transform().SetPosition({1.0f, 2.0f, 3.0f});
    camera->StartCountDown();
    // The ended routine's handle stays in place. It marks the count-down as used, so clearing it
    // would allow a second run.
    EXPECT_EQ(camera->countDownCor, first);
    EXPECT_EQ(game->gameState, GameState::NotStarted) << "the ended count-down does not start the game again";
    EXPECT_EQ(rig->transform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(CameraCountDownTest, ASwitchedOffRigKeepsTheCountDownForLater) {
    // A routine cannot run on an object that is switched off. The attempt logs an error and leaves
    // no trace, so the one run is not used up.
    rig->SetActive(false);
    camera->StartCountDown();
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "count-down can't start"));
    EXPECT_FALSE(camera->HasCountDownStarted());
    EXPECT_EQ(game->gameState, GameState::NotStarted);
    rig->SetActive(true);
    // Without counting, the second call starts the game at once and needs no frames.
    camera->hasCountdown = false;
    camera->StartCountDown();
    EXPECT_EQ(game->gameState, GameState::Started);
}

TEST_F(CameraCountDownTest, ALabelOnTheRigIsShownByItsEnabledFlag) {
    // Here the label shares the rig's object. Switching that object off to hide the text would
    // take the camera with it, so only the component's own flag may change.
    engine::TextMesh* own = rig->AddComponent<engine::TextMesh>();
    camera->countDownText = own;
    camera->waitTime = 1;
    camera->StartCountDown();
    EXPECT_TRUE(own->Enabled());
    // With waitTime 1 the game starts after 1 s and the label is hidden at 1.5 s, so 1.8 s covers
    // both.
    RunSeconds(1.8);
    EXPECT_EQ(game->gameState, GameState::Started);
    EXPECT_TRUE(rig->ActiveSelf()) << "the rig itself is never switched off";
    EXPECT_FALSE(own->Enabled());
}

}  // namespace
}  // namespace vc::game
