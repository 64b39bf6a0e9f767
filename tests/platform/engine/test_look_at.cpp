/*
 * Checks Transform::LookAt by its outcome: each test places an object, turns it towards a world
 * point and compares the axes read back from the transform with the expected direction. Angles are
 * not compared, since different Euler angles can mean the same rotation. Beyond plain directions
 * it covers a turned parent and the two inputs where the usual cross products or normalising break
 * down.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vc::engine {
namespace {

class LookAtTest : public test::EngineTest {};

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    // Each component must be within the tolerance. NaN compares false, so a broken rotation fails
    // here too.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

struct LookCase {
    const char* name;
    glm::vec3 from;
    glm::vec3 at;
};

// Forward points at the point, right stays level (no roll) and up leans to the world's up.
TEST_F(LookAtTest, ForwardPointsAtThePointWithoutRoll) {
    const LookCase cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 5}},
        {"behind", {0, 0, 0}, {0, 0, -5}},
        {"down at a tornado", {0, 60, -60}, {0, 0, 0}},
        {"up and to the side", {3, -2, 1}, {10, 8, -4}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* object = GameObject::Create(c.name);
        object->transform().SetPosition(c.from);
        // Starts tilted on all three axes, so a LookAt that built on the old rotation would leave
        // some roll behind.
        object->transform().localEulerAngles = {10.0f, 20.0f, 30.0f};
        object->transform().LookAt(c.at);
        const Transform& t = object->transform();
        EXPECT_TRUE(Near(t.Forward(), glm::normalize(c.at - c.from)));
        EXPECT_NEAR(t.Right().y, 0.0f, 1e-4f) << "no roll";
        // A level right axis alone would also accept an object hanging upside down.
        EXPECT_GE(t.Up().y, 0.0f);
        EXPECT_TRUE(Near(t.Position(), c.from)) << "only the rotation changes";
    }
}

TEST_F(LookAtTest, WorksUnderATurnedParent) {
    GameObject* parent = GameObject::Create("Rig");
    parent->transform().localEulerAngles = {0.0f, 90.0f, 0.0f};
    GameObject* child = GameObject::Create("Camera", &parent->transform());
    child->transform().localPosition = {0.0f, 5.0f, 0.0f};
    // The point is in world space while the rotation is stored relative to the parent. Without
    // taking out the parent's 90 degrees, the child would end up turned by that much too far.
    child->transform().LookAt({4.0f, 0.0f, 3.0f});
    EXPECT_TRUE(Near(child->transform().Forward(), glm::normalize(glm::vec3(4, 0, 3) - child->transform().Position())));
}

// Straight down along the up axis: the object's own up gives the roll, so the turn is defined.
TEST_F(LookAtTest, StraightDownStaysDefined) {
    GameObject* object = GameObject::Create("Above");
    object->transform().SetPosition({2.0f, 100.0f, 2.0f});
    object->transform().LookAt({2.0f, 0.0f, 2.0f});
    const Transform& t = object->transform();
    EXPECT_TRUE(Near(t.Forward(), {0.0f, -1.0f, 0.0f}));
    // The direction is parallel to the world's up, so their cross product has no length, and
    // normalising it would give NaN.
    EXPECT_FALSE(glm::any(glm::isnan(t.localEulerAngles)));
    EXPECT_NEAR(glm::length(t.Up()), 1.0f, 1e-4f);
}

TEST_F(LookAtTest, APointOnTheObjectLeavesTheRotation) {
    GameObject* object = GameObject::Create("Still");
    object->transform().SetPosition({1.0f, 2.0f, 3.0f});
    object->transform().localEulerAngles = {15.0f, 25.0f, 0.0f};
    const glm::vec3 forward = object->transform().Forward();
    // The direction is the zero vector here and cannot be normalised, so LookAt has to leave the
    // rotation alone.
    object->transform().LookAt({1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(Near(object->transform().Forward(), forward));
}

}  // namespace
}  // namespace vc::engine
