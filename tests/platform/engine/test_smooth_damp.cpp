/*
 * Holds the float and glm::vec3 forms of SmoothDamp to the same behaviour. The caller owns the
 * velocity and passes it by reference, so each loop feeds the returned value and the updated
 * velocity into the next call. The tests cover the approach from rest, agreement between the two
 * forms, stopping on the target, the speed limit, and times that are zero, negative, NaN or
 * infinite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "platform/engine/SmoothDamp.h"

namespace vc::engine {
namespace {

struct ApproachCase {
    float smoothTime;
    float deltaTime;
};

class SmoothDampApproach : public ::testing::TestWithParam<ApproachCase> {};

// From rest, the value closes in on the target every step, never passes it, and has all but
// arrived after ten smoothing times (and at least five steps, for steps longer than that).
TEST_P(SmoothDampApproach, ClosesInWithoutOvershoot) {
    const ApproachCase c = GetParam();
    const glm::vec3 target(3.0f, -2.0f, 7.0f);
    glm::vec3 position(-5.0f, 4.0f, 1.0f);
    glm::vec3 velocity(0.0f);
    // Mirrors the vector's x axis, from -5 to 3. It starts below the target, so overshoot is
    // simply a value above 3.
    float scalar = -5.0f;
    float scalarVelocity = 0.0f;
    // Kept as a fixed direction: its dot product with what remains turns negative once the
    // position crosses the plane through the target.
    const glm::vec3 way = target - position;
    float lastDistance = glm::length(way);
    // For 2.0 over 0.5 this gives 40 steps; for 0.1 over 0.25 it gives 4, which is raised to 5.
    const int steps = std::max(5, static_cast<int>(std::ceil(10.0f * c.smoothTime / c.deltaTime)));
    for (int i = 0; i < steps; ++i) {
        position = SmoothDamp(position, target, velocity, c.smoothTime, kNoSpeedLimit, c.deltaTime);
        scalar = SmoothDamp(scalar, 3.0f, scalarVelocity, c.smoothTime, kNoSpeedLimit, c.deltaTime);
        const float distance = glm::length(target - position);
        ASSERT_LE(distance, lastDistance + 1e-6f) << "step " << i;
        ASSERT_GE(glm::dot(target - position, way), -1e-6f) << "passed the target at step " << i;
        // No slack here, unlike the vector checks: not even rounding may lift the scalar over the
        // target.
        ASSERT_LE(scalar, 3.0f) << "step " << i;
        lastDistance = distance;
    }
    EXPECT_LT(glm::length(target - position), 1e-2f);
    EXPECT_NEAR(scalar, 3.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Steps, SmoothDampApproach,
                         ::testing::Values(ApproachCase{0.5f, 0.02f}, ApproachCase{0.5f, 1.0f / 60.0f},
                                           ApproachCase{0.1f, 0.25f}, ApproachCase{2.0f, 0.5f},
                                           ApproachCase{0.05f, 1.0f}));

TEST(SmoothDamp, FloatAndVectorAgreeAlongOneAxis) {
    float scalar = 10.0f;
    float scalarVelocity = 0.0f;
    glm::vec3 vector(10.0f, 0.0f, 0.0f);
    glm::vec3 velocity(0.0f);
    for (int i = 0; i < 30; ++i) {
        scalar = SmoothDamp(scalar, -4.0f, scalarVelocity, 0.3f, kNoSpeedLimit, 0.02f);
        vector = SmoothDamp(vector, glm::vec3(-4.0f, 0.0f, 0.0f), velocity, 0.3f, kNoSpeedLimit, 0.02f);
        ASSERT_NEAR(scalar, vector.x, 1e-5f);
        ASSERT_NEAR(scalarVelocity, velocity.x, 1e-4f);
    }
    EXPECT_FLOAT_EQ(vector.y, 0.0f);
    EXPECT_FLOAT_EQ(vector.z, 0.0f);
}

// A value already moving fast towards the target with a long step would fly past it: it
// stops on the target with no speed left.
TEST(SmoothDamp, StopsOnTheTargetInsteadOfPassingIt) {
    glm::vec3 velocity(0.0f, 0.0f, 500.0f);
    // One unit is left, while 500 units a second for 0.5 seconds would cover 250. The speed must
    // be cleared too, because the next call would start from it.
    const glm::vec3 result =
        SmoothDamp(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f), velocity, 1.0f, kNoSpeedLimit, 0.5f);
    EXPECT_EQ(result, glm::vec3(0.0f));
    EXPECT_EQ(velocity, glm::vec3(0.0f));

    float scalarVelocity = 500.0f;
    EXPECT_FLOAT_EQ(SmoothDamp(-1.0f, 0.0f, scalarVelocity, 1.0f, kNoSpeedLimit, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(scalarVelocity, 0.0f);
}

TEST(SmoothDamp, SpeedLimitSlowsTheApproach) {
    glm::vec3 limited(0.0f);
    glm::vec3 free(0.0f);
    glm::vec3 limitedVelocity(0.0f);
    glm::vec3 freeVelocity(0.0f);
    const glm::vec3 target(100.0f, 0.0f, 0.0f);
    for (int i = 0; i < 50; ++i) {
        limited = SmoothDamp(limited, target, limitedVelocity, 0.5f, 2.0f, 0.02f);
        free = SmoothDamp(free, target, freeVelocity, 0.5f, kNoSpeedLimit, 0.02f);
    }
    // One second at up to 2 units a second.
    EXPECT_LE(limited.x, 2.0f + 1e-3f);
    // The lower bound shows that the limit slows the motion without stopping it.
    EXPECT_GT(limited.x, 0.5f);
    EXPECT_GT(free.x, 50.0f);
}

struct GuardCase {
    const char* name;
    float smoothTime;
    float deltaTime;
    bool arrives;  // else stays put
};

// NaN makes every ordered comparison false, so a guard written as smoothTime <= 0 would miss it;
// hence the NaN rows beside zero and negative.
TEST(SmoothDamp, GuardsAgainstBrokenTimes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const GuardCase cases[] = {
        {"zero smoothing time arrives at once", 0.0f, 0.02f, true},
        {"negative smoothing time arrives at once", -1.0f, 0.02f, true},
        {"NaN smoothing time arrives at once", nan, 0.02f, true},
        {"zero step stays", 0.5f, 0.0f, false},
        {"negative step stays", 0.5f, -0.02f, false},
        {"NaN step stays", 0.5f, nan, false},
        {"infinite step stays", 0.5f, inf, false},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 start(1.0f, 2.0f, 3.0f);
        const glm::vec3 target(-4.0f, 0.0f, 9.0f);
        // Starts non-zero so that both outcomes show: cleared on arrival, left at 0.5 when the
        // step is refused.
        glm::vec3 velocity(0.5f, 0.5f, 0.5f);
        float scalarVelocity = 0.5f;
        const glm::vec3 result = SmoothDamp(start, target, velocity, c.smoothTime, kNoSpeedLimit, c.deltaTime);
        const float scalar = SmoothDamp(1.0f, -4.0f, scalarVelocity, c.smoothTime, kNoSpeedLimit, c.deltaTime);
        if (c.arrives) {
            EXPECT_EQ(result, target);
            EXPECT_EQ(velocity, glm::vec3(0.0f));
            EXPECT_FLOAT_EQ(scalar, -4.0f);
            EXPECT_FLOAT_EQ(scalarVelocity, 0.0f);
        } else {
            EXPECT_EQ(result, start);
            EXPECT_EQ(velocity, glm::vec3(0.5f)) << "the smoothing state is kept";
            EXPECT_FLOAT_EQ(scalar, 1.0f);
            EXPECT_FLOAT_EQ(scalarVelocity, 0.5f);
        }
    }
}

}  // namespace
}  // namespace vc::engine
