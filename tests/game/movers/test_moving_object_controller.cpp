// A mover on its route: turns, reversal and jump back, the rush's speed, adverts, stopping and
// the random paint.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/movers/MoversFixture.h"

namespace vc::game::test {
namespace {

using engine::GameObject;

// Drives one mover under a holder that stays at the origin, so local positions can be compared
// directly with route points. The tests release it through Drive, run frames and then read where
// it stands.
class MoverTest : public MoversTest {
protected:
    void SetUp() override {
        MoversTest::SetUp();
        holder = GameObject::Create("Holder");
        body = engine::Instantiate(MoverPrefab("Car"), &holder->transform());
        mover = body->GetComponent<MovingObjectController>();
    }

    // The points are taken by value and moved on, so a test can keep its own list and compare
    // against it later. The mover is given its own object to place, and the fourth argument is
    // zero in all these tests.
    void Drive(std::vector<glm::vec3> points, float speed, bool reverse = false) {
        mover->ChangeObjectPosition(*body, std::move(points), speed, 0.0f, reverse);
    }

    // The indices of the route points the mover passes within the next `seconds`, in order.
    std::vector<int> PointsPassed(const std::vector<glm::vec3>& points, double seconds) {
        // The place is read before each frame runs, so the point a mover starts from counts as
        // passed. A point counts within 0.1 units, and a mover that stays near it for several
        // frames is noted once, because an index equal to the last one is skipped. At speed 5 a
        // frame covers about 0.083 units, so a point is not stepped over.
        std::vector<int> passed;
        const int frames = static_cast<int>(seconds * 60.0);
        for (int f = 0; f < frames; ++f) {
            const glm::vec3 at = body->transform().localPosition;
            for (int i = 0; i < static_cast<int>(points.size()); ++i) {
                if (glm::distance(at, points[static_cast<std::size_t>(i)]) <= 0.1f &&
                    (passed.empty() || passed.back() != i)) {
                    passed.push_back(i);
                }
            }
            RunFrames(1);
        }
        return passed;
    }

    // Measures by running a frame, so each call also moves the clock and the mover on; calls in a
    // row give the steps of successive frames.
    float StepOfOneFrame() {
        const glm::vec3 before = body->transform().localPosition;
        RunFrames(1);
        return glm::distance(before, body->transform().localPosition);
    }

    GameObject* holder = nullptr;
    GameObject* body = nullptr;
    MovingObjectController* mover = nullptr;
};

TEST_F(MoverTest, AReleaseStartsAtTheFirstPointOnTheCatchableLayerAndTurnsAtEveryPoint) {
    // A wrong layer and a displaced model stand for what an earlier flight may leave; the release
    // has to put both right.
    body->SetLayer(0);
    body->transform().GetChild(0)->localPosition = glm::vec3(3.0f);
    Drive({glm::vec3(0.0f), glm::vec3(6.0f, 0.0f, 0.0f), glm::vec3(6.0f, 0.0f, 6.0f)}, 6.0f);
    EXPECT_EQ(body->Layer(), MovingObjectController::kCatchableLayer);
    EXPECT_EQ(body->transform().GetChild(0)->localPosition, glm::vec3(0.0f));
    EXPECT_FALSE(mover->stop);
    // Speed 6 at 60 frames a second is 0.1 a frame. No frame has run yet, so this step was made
    // inside the release itself.
    EXPECT_NEAR(body->transform().localPosition.x, 0.1f, 1e-5f) << "the first step is made at once";

    RunFrames(2);
    EXPECT_NEAR(glm::dot(body->transform().Forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 1.0f, 1e-4f) << "faces +x";
    // The first leg of 6 units takes one second, so after 1.2 s more the mover is on the second
    // leg. Its x may be off by about one step of 0.1, since it can turn just short of the corner.
    RunSeconds(1.2);
    EXPECT_NEAR(glm::dot(body->transform().Forward(), glm::vec3(0.0f, 0.0f, 1.0f)), 1.0f, 1e-4f)
        << "turned at the corner to face +z";
    EXPECT_NEAR(body->transform().localPosition.x, 6.0f, 0.11f);
}

TEST_F(MoverTest, AReversibleRouteRunsBackAndForth) {
    const std::vector<glm::vec3> points{glm::vec3(0.0f), glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(3.0f, 0.0f, 3.0f)};
    Drive(points, 5.0f, true);
    // Each leg of 3 units takes 0.6 s at speed 5. Six legs end at 3.6 s and the seventh would end
    // at 4.2 s, so 3.8 s shows exactly these seven points.
    EXPECT_EQ(PointsPassed(points, 3.8), (std::vector<int>{0, 1, 2, 1, 0, 1, 2}));
}

TEST_F(MoverTest, AOneWayRouteJumpsBackToItsFirstPoint) {
    const std::vector<glm::vec3> points{glm::vec3(0.0f), glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(3.0f, 0.0f, 3.0f)};
    Drive(points, 5.0f, false);
    // The two legs take 1.2 s, so the second pass ends at 2.4 s. Point 0 follows 2 without 1
    // between them, and far sooner than driving the 4.2 units back would allow.
    EXPECT_EQ(PointsPassed(points, 2.6), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
}

TEST_F(MoverTest, TheRushSpeedsMoversUpFromTheNextStepAndTheyReturnAfterIt) {
    spawner->rushTime = 1.0f;
    spawner->rushSpeedMultiplier = 3.0f;
    // The route is 500 units long so that no turn or jump back falls into the measured steps.
    Drive({glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 500.0f)}, 6.0f);
    RunFrames(2);
    EXPECT_NEAR(StepOfOneFrame(), 0.1f, 1e-4f);

    spawner->StartRush();
    EXPECT_NEAR(StepOfOneFrame(), 0.1f, 1e-4f) << "this frame's step was measured before the rush";
    // 6 units a second times 3 is 18, or 0.3 in a frame of 1/60 s.
    EXPECT_NEAR(StepOfOneFrame(), 0.3f, 1e-4f);
    RunSeconds(1.0);
    // The rush is over by now, but a step measured during it may still be due; this frame uses it
    // up before the next measurement.
    RunFrames(1);
    EXPECT_NEAR(StepOfOneFrame(), 0.1f, 1e-4f);
}

TEST_F(MoverTest, AnAdvertStandsAMoverStillAndItsRouteGoesOnAfterwards) {
    const std::vector<glm::vec3> points{glm::vec3(0.0f), glm::vec3(3.0f, 0.0f, 0.0f)};
    Drive(points, 6.0f, true);
    RunFrames(5);
    game->gameState = GameState::ShowingAD;
    const glm::vec3 held = body->transform().localPosition;
    RunSeconds(2.0);
    EXPECT_EQ(body->transform().localPosition, held);
    game->gameState = GameState::Started;
    // The mover stood about 0.6 from the start when the advert came. The remaining 2.4 units take
    // 0.4 s and the way back 0.5 s, so one second shows 1 and then 0. A route begun afresh would
    // have shown 0 first.
    EXPECT_EQ(PointsPassed(points, 1.0), (std::vector<int>{1, 0}));
}

TEST_F(MoverTest, AStoppedMoverStandsUntilItIsReleasedAgain) {
    Drive({glm::vec3(0.0f), glm::vec3(50.0f, 0.0f, 0.0f)}, 6.0f);
    RunFrames(10);
    mover->StopMoving();
    EXPECT_TRUE(mover->stop);
    EXPECT_TRUE(mover->cor.IsNull());
    const glm::vec3 held = body->transform().localPosition;
    RunSeconds(1.0);
    EXPECT_EQ(body->transform().localPosition, held);

    // The second route lies at z = 5, so the mover's z proves that it follows the new points and
    // not the stopped route.
    Drive({glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(50.0f, 0.0f, 5.0f)}, 6.0f);
    RunSeconds(1.0);
    EXPECT_GT(body->transform().localPosition.x, 5.0f);
    EXPECT_FLOAT_EQ(body->transform().localPosition.z, 5.0f);
}

TEST_F(MoverTest, ARouteOfOnePlaceWaitsAFrameBetweenPasses) {
    // The two points are 0.05 apart, closer than the 0.1 that counts as arrival, so a pass can end
    // without any movement. A routine that did not wait between such passes would loop inside one
    // frame, and RunFrames would not return.
    Drive({glm::vec3(1.0f), glm::vec3(1.0f, 1.0f, 1.05f)}, 6.0f, true);
    RunFrames(30);
    EXPECT_LE(glm::distance(body->transform().localPosition, glm::vec3(1.0f)), 0.1f);
    EXPECT_FALSE(mover->cor.IsNull());
}

TEST_F(MoverTest, EveryReleasePaintsTheBoxesOfThePaintAndLeavesTheRest) {
    std::vector<engine::BoxModel*> boxes =
        body->transform().GetChild(0)->gameObject().GetComponents<engine::BoxModel>();
    ASSERT_EQ(boxes.size(), 2u);
    const glm::vec4 white(1.0f);
    Drive({glm::vec3(0.0f), glm::vec3(5.0f, 0.0f, 0.0f)}, 6.0f);
    // The colour is copied, because the next release paints over the same box.
    const glm::vec4 first = boxes[0]->color;
    EXPECT_NE(first, white);
    EXPECT_FLOAT_EQ(first.a, 1.0f);
    EXPECT_EQ(boxes[1]->color, white) << "the trim is no paint";
    Drive({glm::vec3(0.0f), glm::vec3(5.0f, 0.0f, 0.0f)}, 6.0f);
    EXPECT_NE(boxes[0]->color, first);
}

TEST_F(MoverTest, AMoverSwitchedOnAgainHasItsModelTurnedBack) {
    engine::Transform& model = *body->transform().GetChild(0);
    model.localEulerAngles = glm::vec3(0.0f, 30.0f, 0.0f);
    RunFrames(1);                                            // Start remembers the model's turn
    model.localEulerAngles = glm::vec3(80.0f, 10.0f, 5.0f);  // as a flight leaves it
    // No frame runs between switching off, switching on and the check, so the turn is restored by
    // the switching on itself.
    body->SetActive(false);
    body->SetActive(true);
    EXPECT_NEAR(glm::distance(model.localEulerAngles, glm::vec3(0.0f, 30.0f, 0.0f)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace vc::game::test
