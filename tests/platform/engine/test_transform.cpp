/*
 * Checks how transforms combine local position, angles and scale through their parents, and how
 * they convert between quaternions and Euler angles. The local fields are public and written
 * directly, while world values are computed on request, so a later read has to reflect a write
 * that no call announced. The tests build small hierarchies, change them and compare world values
 * with hand-worked numbers or with a plain recomputation from the local fields. Re-parenting is
 * checked from both sides, the parent link and the list of children, because the two must agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vc::engine {
namespace {

class TransformTest : public test::EngineTest {};

constexpr float kTolerance = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
    // Each component is compared on its own, not the distance. A NaN component fails the
    // comparison, so it is reported as a mismatch.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// q and -q are the same rotation.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b) {
    // For unit quaternions this is the cosine of half the angle between the rotations, so inputs
    // are normalized first. The limit of 1 - 1e-5 lets through about half a degree.
    const float dot = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (dot > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (|dot| = " << dot << ")";
}

// Angles compared on the circle: 359.99 and 0 are neighbours.
::testing::AssertionResult SameAngles(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i) {
        float diff = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        // Takes the shorter way round: 359.995 against 0 first gives 359.995, then 0.005, which
        // passes.
        diff = std::min(diff, 360.0f - diff);
        if (diff > 1e-2f) {
            return ::testing::AssertionFailure() << "angle " << i << ": " << actual[i] << " vs " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// ---- positions through parents ----------------------------------------------------------------

struct HierarchyCase {
    const char* name;
    glm::vec3 parentPosition;
    glm::vec3 parentEuler;
    glm::vec3 parentScale;
    glm::vec3 childLocal;
    // The local point is scaled, then rotated, then moved. In ScaledYawedTranslated, (1, 0, 0)
    // doubles to (2, 0, 0), the yaw of 90 turns it to (0, 0, -2), and adding the parent's position
    // gives (10, 0, -2).
    glm::vec3 expectedWorld;
};
void PrintTo(const HierarchyCase& c, std::ostream* os) { *os << c.name; }

class HierarchyTest : public test::EngineTest, public ::testing::WithParamInterface<HierarchyCase> {};

TEST_P(HierarchyTest, WorldPositionFollowsTheParentsTranslationRotationAndScale) {
    const HierarchyCase& c = GetParam();
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localPosition = c.parentPosition;
    parent->transform().localEulerAngles = c.parentEuler;
    parent->transform().localScale = c.parentScale;
    GameObject* child = GameObject::Create("child", &parent->transform());
    child->transform().localPosition = c.childLocal;

    EXPECT_TRUE(Near(child->transform().Position(), c.expectedWorld));
    // The child's position has to be the parent's transform of its local point, and the inverse
    // has to lead back, so one expected value checks three paths.
    EXPECT_TRUE(Near(parent->transform().TransformPoint(c.childLocal), c.expectedWorld));
    EXPECT_TRUE(Near(parent->transform().InverseTransformPoint(c.expectedWorld), c.childLocal));

    // Writing the world position back gives the same local one.
    child->transform().SetPosition(c.expectedWorld);
    // The child already stood at this world position, so going through the parent's inverse must
    // leave its local position as it was.
    EXPECT_TRUE(Near(child->transform().localPosition, c.childLocal));
}

// The single-axis rows fix the sense of rotation: yaw takes +X to -Z, pitch takes +Z to -Y, and
// roll takes +X to +Y.
INSTANTIATE_TEST_SUITE_P(
    Cases, HierarchyTest,
    ::testing::Values(HierarchyCase{"Identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
                      HierarchyCase{"Translated", {10, -2, 5}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {11, 0, 8}},
                      HierarchyCase{"YawNinety", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
                      HierarchyCase{"PitchNinety", {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},
                      HierarchyCase{"RollNinety", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
                      HierarchyCase{"ScaledYawedTranslated", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {1, 0, 0}, {10, 0, -2}},
                      HierarchyCase{"NonUniformScale", {0, 1, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 4, 4}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TransformTest, GrandchildWorldPositionComposesEveryLevel) {
    GameObject* root = GameObject::Create("root");
    root->transform().localPosition = {5, 0, 0};
    root->transform().localEulerAngles = {0, 90, 0};
    GameObject* middle = GameObject::Create("middle", &root->transform());
    middle->transform().localPosition = {0, 0, 2};  // ends at (7, 0, 0)
    // Applies to what hangs below, not to the object's own position: the leaf's offset of 1
    // becomes 3, while middle stays at (7, 0, 0).
    middle->transform().localScale = {3, 3, 3};
    GameObject* leaf = GameObject::Create("leaf", &middle->transform());
    leaf->transform().localPosition = {0, 1, 0};

    EXPECT_TRUE(Near(middle->transform().Position(), {7, 0, 0}));
    EXPECT_TRUE(Near(leaf->transform().Position(), {7, 3, 0}));
    EXPECT_TRUE(Near(leaf->transform().LossyScale(), {3, 3, 3}));
    EXPECT_TRUE(SameRotation(leaf->transform().Rotation(), EulerToQuat({0, 90, 0})));
    // The root's yaw of 90 carries +Z to +X and +X to -Z; the uniform scale does not lengthen
    // these directions.
    EXPECT_TRUE(Near(leaf->transform().Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(leaf->transform().Right(), {0, 0, -1}));
    EXPECT_TRUE(Near(leaf->transform().Up(), {0, 1, 0}));
}

// ---- rotation order and round trips -----------------------------------------------------------

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    // Three different angles, so that swapping two axes cannot give the same rotation.
    const glm::vec3 euler{30, 50, 70};
    const glm::quat z = glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 0, 1));
    const glm::quat x = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    const glm::quat y = glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 1, 0));
    // Quaternion products act on a vector from right to left, so z is applied first and y last.
    EXPECT_TRUE(SameRotation(EulerToQuat(euler), y * x * z));

    // Orders that differ give different results on these two vectors.
    EXPECT_TRUE(Near(EulerToQuat({90, 90, 0}) * glm::vec3(0, 0, 1), {0, -1, 0})) << "X before Y";
    // Z first turns +X to +Y, which the yaw leaves alone. Yaw first would give (0, 0, -1), which
    // the roll leaves alone.
    EXPECT_TRUE(Near(EulerToQuat({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0})) << "Z before Y";
    // Z first gives +Y, which the pitch turns to +Z. Pitch first would leave +X alone, and the
    // roll would then end at +Y.
    EXPECT_TRUE(Near(EulerToQuat({90, 0, 90}) * glm::vec3(1, 0, 0), {0, 0, 1})) << "Z before X";
}

struct EulerCase {
    glm::vec3 input;
    glm::vec3 reported;  // as the transform reads the angles back, in [0, 360)
};
void PrintTo(const EulerCase& c, std::ostream* os) {
    *os << "(" << c.input.x << ", " << c.input.y << ", " << c.input.z << ")";
}

class EulerRoundTripTest : public test::EngineTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerRoundTripTest, AnglesSurviveAQuaternionRoundTrip) {
    const EulerCase& c = GetParam();
    const glm::quat rotation = EulerToQuat(c.input);
    const glm::vec3 back = QuatToEuler(rotation);
    EXPECT_TRUE(SameAngles(back, c.reported));
    // Different angles can describe one rotation, so the angles read back are also turned into a
    // quaternion and compared with the original.
    EXPECT_TRUE(SameRotation(EulerToQuat(back), rotation));
    // SameAngles takes 360 and 0 as equal, so the half-open range needs its own check.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }

    // Through a transform: local angles set from a rotation, and world angles of a root.
    GameObject* object = GameObject::Create("spinner");
    object->transform().SetLocalRotation(rotation);
    EXPECT_TRUE(SameRotation(object->transform().LocalRotation(), rotation));
    // This object has no parent, so its world angles must describe the local rotation just set.
    EXPECT_TRUE(SameRotation(EulerToQuat(object->transform().EulerAngles()), rotation));
}

// Negative inputs come back raised by 360, as -30 does to 330. At pitch 90 only yaw minus roll
// still matters: 30 - 40 is -10, read back as 350 with no roll. At pitch -90 it is their sum, 30 +
// 40 = 70.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTripTest,
                         ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{-30, 200, 10}, {330, 200, 10}},
                                           EulerCase{{10, -170, 350}, {10, 190, 350}},
                                           EulerCase{{0, 360, 0}, {0, 0, 0}}, EulerCase{{85, 10, 20}, {85, 10, 20}},
                                           EulerCase{{-85, 300, 120}, {275, 300, 120}},
                                           // Past the pole the same rotation reads back with pitch under 90.
                                           EulerCase{{100, 0, 0}, {80, 180, 180}},
                                           EulerCase{{180, 0, 0}, {0, 180, 180}},
                                           // At the poles roll folds into yaw.
                                           EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{90, 30, 40}, {90, 350, 0}},
                                           EulerCase{{-90, 30, 40}, {270, 70, 0}}));

TEST_F(TransformTest, SetRotationUnderARotatedParentGivesTheWorldRotationAsked) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().localEulerAngles = {0, 90, 0};
    GameObject* child = GameObject::Create("child", &parent->transform());
    const glm::quat wanted = EulerToQuat({20, 10, 0});
    child->transform().SetRotation(wanted);
    EXPECT_TRUE(SameRotation(child->transform().Rotation(), wanted));
    EXPECT_TRUE(SameAngles(child->transform().EulerAngles(), {20, 10, 0}));
    // The parent's yaw of 90 is taken out of the wanted 10, leaving -80, which reads as 280. The
    // pitch is unchanged because both yaws turn about the same axis.
    EXPECT_TRUE(SameAngles(child->transform().localEulerAngles, {20, 280, 0}));
}

// ---- re-parenting ------------------------------------------------------------------------------

struct ReparentCase {
    const char* name;
    // True recomputes the local values so that the object does not move in the world; false keeps
    // the local values and lets the world placement follow the new parent.
    bool worldPositionStays;
};
void PrintTo(const ReparentCase& c, std::ostream* os) { *os << c.name; }

class ReparentTest : public test::EngineTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, SetParentKeepsEitherTheWorldOrTheLocalPlacement) {
    GameObject* holder = GameObject::Create("holder");
    holder->transform().localPosition = {4, 5, 6};
    holder->transform().localEulerAngles = {0, 90, 0};
    holder->transform().localScale = {2, 2, 2};
    GameObject* item = GameObject::Create("item");
    item->transform().localPosition = {1, 2, 3};
    item->transform().localEulerAngles = {10, 20, 30};
    item->transform().localScale = {4, 4, 4};
    // Taken before the move, while the item is still a root and its local and world positions are
    // the same.
    const glm::vec3 localBefore = item->transform().localPosition;
    const glm::vec3 worldBefore = item->transform().Position();
    const glm::quat rotationBefore = item->transform().Rotation();

    item->transform().SetParent(&holder->transform(), GetParam().worldPositionStays);
    ASSERT_EQ(item->transform().Parent(), &holder->transform());
    if (GetParam().worldPositionStays) {
        EXPECT_TRUE(Near(item->transform().Position(), worldBefore));
        EXPECT_TRUE(SameRotation(item->transform().Rotation(), rotationBefore));
        // The holder's scale of 2 is divided out: the local scale drops from 4 to 2, and 2 times 2
        // still gives 4 in the world.
        EXPECT_TRUE(Near(item->transform().LossyScale(), {4, 4, 4}));
        EXPECT_TRUE(Near(item->transform().localScale, {2, 2, 2}));
    } else {
        EXPECT_TRUE(Near(item->transform().localPosition, localBefore));
        // With the local values kept, the item lands wherever the holder carries that same local
        // point.
        EXPECT_TRUE(Near(item->transform().Position(), holder->transform().TransformPoint(localBefore)));
        EXPECT_TRUE(Near(item->transform().localScale, {4, 4, 4}));
    }

    // Back to the root: with the world kept, it is where it was before both moves.
    const glm::vec3 worldNow = item->transform().Position();
    item->transform().SetParent(nullptr, GetParam().worldPositionStays);
    EXPECT_EQ(item->transform().Parent(), nullptr);
    // Leaving must also take the item off the holder's list, not just clear its own parent link.
    EXPECT_EQ(holder->transform().ChildCount(), 0);
    if (GetParam().worldPositionStays) {
        EXPECT_TRUE(Near(item->transform().Position(), worldNow));
        // A root's local position is its world position, so after both moves the starting value
        // (1, 2, 3) must come back.
        EXPECT_TRUE(Near(item->transform().localPosition, worldBefore));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReparentTest,
                         ::testing::Values(ReparentCase{"WorldStays", true}, ReparentCase{"LocalStays", false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TransformTest, SetParentByDefaultKeepsTheWorldPosition) {
    GameObject* holder = GameObject::Create("holder");
    holder->transform().localPosition = {10, 0, 0};
    GameObject* item = GameObject::Create("item");
    item->transform().localPosition = {1, 1, 1};
    item->transform().SetParent(&holder->transform());
    EXPECT_TRUE(Near(item->transform().Position(), {1, 1, 1}));
    // The holder's offset of 10 is subtracted: 1 - 10 = -9 on x.
    EXPECT_TRUE(Near(item->transform().localPosition, {-9, 1, 1}));
}

TEST_F(TransformTest, CyclesAndSelfParentingAreRefusedAndLeaveTheHierarchyAlone) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b", &a->transform());
    GameObject* c = GameObject::Create("c", &b->transform());
    c->transform().localPosition = {1, 0, 0};

    // A cycle would leave any walk up the parents without an end. A refused call changes nothing,
    // so the links, the counts and the world position below must all be as they were built.
    a->transform().SetParent(&c->transform());  // grandchild
    a->transform().SetParent(&b->transform());  // child
    b->transform().SetParent(&b->transform());  // itself
    EXPECT_EQ(a->transform().Parent(), nullptr);
    EXPECT_EQ(b->transform().Parent(), &a->transform());
    EXPECT_EQ(c->transform().Parent(), &b->transform());
    EXPECT_EQ(a->transform().ChildCount(), 1);
    EXPECT_EQ(b->transform().ChildCount(), 1);
    EXPECT_EQ(c->transform().ChildCount(), 0);
    EXPECT_TRUE(Near(c->transform().Position(), {1, 0, 0}));

    // Re-parenting to the current parent changes nothing either.
    b->transform().SetParent(&a->transform());
    // A second entry for the same child would raise this to 2.
    EXPECT_EQ(a->transform().ChildCount(), 1);
}

TEST_F(TransformTest, ChildrenAreListedInOrderAndFoundByNameOrIndex) {
    GameObject* root = GameObject::Create("root");
    GameObject* first = GameObject::Create("first", &root->transform());
    GameObject* second = GameObject::Create("second", &root->transform());
    GameObject* deep = GameObject::Create("deep", &second->transform());

    ASSERT_EQ(root->transform().ChildCount(), 2);
    EXPECT_EQ(root->transform().GetChild(0), &first->transform());
    EXPECT_EQ(root->transform().GetChild(1), &second->transform());
    // An index past the end or below zero gives null, so callers have to test the result before
    // using it.
    EXPECT_EQ(root->transform().GetChild(2), nullptr);
    EXPECT_EQ(root->transform().GetChild(-1), nullptr);
    EXPECT_EQ(root->transform().Find("second"), &second->transform());
    EXPECT_EQ(root->transform().Find("deep"), nullptr) << "Find looks at direct children only";
    EXPECT_TRUE(deep->transform().IsChildOf(root->transform()));
    // A transform counts as its own child here, and deeper descendants count as well, unlike with
    // Find.
    EXPECT_TRUE(deep->transform().IsChildOf(deep->transform()));
    EXPECT_FALSE(root->transform().IsChildOf(deep->transform()));
    EXPECT_FALSE(first->transform().IsChildOf(second->transform()));

    first->transform().SetParent(&second->transform());
    EXPECT_EQ(root->transform().ChildCount(), 1);
    // deep already holds index 0 of this parent, so the newcomer gets index 1.
    EXPECT_EQ(second->transform().GetChild(1), &first->transform()) << "a moved child goes last";
}

// ---- kept world values ------------------------------------------------------------------------

// Every way a world value can go stale: the fields are written directly, with no call to say so.
struct StaleCase {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing. Each gets all three
    // levels, so a case can change whichever one it is about.
    void (*change)(GameObject& grandparent, GameObject& parent, GameObject& child);
};
void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }

class StaleWorldTest : public test::EngineTest, public ::testing::WithParamInterface<StaleCase> {};

// What the world values must be, worked out from the local fields alone.
glm::mat4 ExpectedMatrix(const Transform& t) {
    // Scale acts first, then rotation, then translation. The result is compared exactly, so the
    // order and grouping of these products matter: floating-point results can depend on both.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition) *
                            glm::mat4_cast(EulerToQuat(t.localEulerAngles)) * glm::scale(glm::mat4(1.0f), t.localScale);
    // Climbs to the root and puts each parent's matrix on the left, so that the outermost
    // transform acts last. The null parent of a root ends the recursion.
    return t.Parent() != nullptr ? ExpectedMatrix(*t.Parent()) * local : local;
}

glm::quat ExpectedRotation(const Transform& t) {
    // Rotations are multiplied on their own and not read out of the matrix, where scale would be
    // mixed in.
    const glm::quat local = EulerToQuat(t.localEulerAngles);
    return t.Parent() != nullptr ? ExpectedRotation(*t.Parent()) * local : local;
}

TEST_P(StaleWorldTest, WorldValuesFollowEveryChangeAbove) {
    GameObject* grandparent = GameObject::Create("grandparent");
    GameObject* parent = GameObject::Create("parent", &grandparent->transform());
    GameObject* child = GameObject::Create("child", &parent->transform());
    grandparent->transform().localPosition = {1.0f, 2.0f, 3.0f};
    parent->transform().localEulerAngles = {0.0f, 30.0f, 0.0f};
    child->transform().localPosition = {0.0f, 0.0f, 5.0f};
    // Asked once, so the values are kept before the change.
    (void)child->transform().Position();
    (void)child->transform().Rotation();
    (void)child->transform().InverseTransformPoint(glm::vec3(0.0f));

    // Runs between the first reads and the checks; anything kept from those reads is out of date
    // from here on, except in the cases that leave the values alone.
    GetParam().change(*grandparent, *parent, *child);

    const Transform& t = child->transform();
    // Worked out after the change and through the current parent, so it also holds for the cases
    // that move the child elsewhere.
    const glm::mat4 expected = ExpectedMatrix(t);
    EXPECT_EQ(t.LocalToWorldMatrix(), expected);
    EXPECT_EQ(t.Position(), t.Parent() != nullptr
                                ? glm::vec3(ExpectedMatrix(*t.Parent()) * glm::vec4(t.localPosition, 1.0f))
                                : t.localPosition);
    // Compared with a tolerance, unlike the matrix, since inverting and multiplying back rounds.
    // It catches an inverse left over from before the change.
    EXPECT_TRUE(Near(t.InverseTransformPoint(t.TransformPoint({1.0f, 2.0f, 3.0f})), {1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(t.Rotation(), ExpectedRotation(t));
}

// The cases touch each level in turn, then the links between levels. The first changes nothing and
// shows that repeated reads agree with a fresh computation.
INSTANTIATE_TEST_SUITE_P(
    Changes, StaleWorldTest,
    ::testing::Values(
        StaleCase{"nothing", [](GameObject&, GameObject&, GameObject&) {}},
        StaleCase{"own_position",
                  [](GameObject&, GameObject&, GameObject& c) { c.transform().localPosition.x += 2.0f; }},
        StaleCase{"own_angles",
                  [](GameObject&, GameObject&, GameObject& c) { c.transform().localEulerAngles.z = 45.0f; }},
        StaleCase{"own_scale",
                  [](GameObject&, GameObject&, GameObject& c) { c.transform().localScale = glm::vec3(2.0f); }},
        StaleCase{"parent_angles",
                  [](GameObject&, GameObject& p, GameObject&) { p.transform().localEulerAngles.y = 120.0f; }},
        StaleCase{"grandparent_position",
                  [](GameObject& g, GameObject&, GameObject&) { g.transform().localPosition.y = -7.0f; }},
        StaleCase{"grandparent_scale",
                  [](GameObject& g, GameObject&, GameObject&) {
                      // Uneven scale above the parent's yaw of 30 shears the child's axes, so the
                      // inverse has to undo the full matrix and not just a rotation and one scale
                      // per axis.
                      g.transform().localScale = {1.0f, 3.0f, 0.5f};
                  }},
        StaleCase{"reparented_to_the_root",
                  [](GameObject&, GameObject&, GameObject& c) { c.transform().SetParent(nullptr, false); }},
        StaleCase{"reparented_to_the_grandparent",
                  [](GameObject& g, GameObject&, GameObject& c) { c.transform().SetParent(&g.transform(), false); }},
        StaleCase{"parent_destroyed_and_another_made",
                  [](GameObject& g, GameObject& p, GameObject& c) {
                      // Moved out first, so the child no longer hangs under the parent when that
                      // is destroyed.
                      c.transform().SetParent(&g.transform(), false);
                      // Destroyed before the next object is made, which may then be given the same
                      // address; recognizing a parent by its pointer alone could take the new one
                      // for the old.
                      Object::DestroyImmediate(&p);
                      GameObject* other = GameObject::Create("other", &g.transform());
                      other->transform().localPosition = {4.0f, 0.0f, 0.0f};
                      c.transform().SetParent(&other->transform(), false);
                  }},
        StaleCase{"negative_zero",
                  [](GameObject&, GameObject& p, GameObject&) {
                      // Negative zero compares equal to zero but has different bits. The position
                      // was zero before, so the world values must come out equal whether or not
                      // this is noticed as a change.
                      p.transform().localPosition = {-0.0f, -0.0f, -0.0f};
                  }}),
    [](const ::testing::TestParamInfo<StaleCase>& param) { return std::string(param.param.name); });

TEST_F(TransformTest, ChildrenLetGoInAnyOrderKeepTheOrderOfTheRest) {
    GameObject* root = GameObject::Create("root");
    std::vector<GameObject*> children;
    for (const char* name : {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"}) {
        children.push_back(GameObject::Create(name, &root->transform()));
    }
    // The last, one from the middle, the first: each leaves at once, the rest keep their places.
    children[7]->transform().SetParent(nullptr);
    children[3]->transform().SetParent(nullptr);
    // The pointer in children[0] dangles from here on, so the rest of the test does not use it.
    Object::DestroyImmediate(children[0]);
    EXPECT_EQ(root->transform().ChildCount(), 5);
    std::vector<std::string> names;
    // Reads the whole list after three departures: eight children less c7, c3 and c0, in the order
    // they were added.
    for (const Transform* child : root->transform().Children()) names.push_back(child->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"c1", "c2", "c4", "c5", "c6"}));
    // The index counts the children still there, so c4 has moved up from place 4 to place 2.
    EXPECT_EQ(root->transform().GetChild(2), &children[4]->transform());
    EXPECT_EQ(root->transform().Find("c3"), nullptr);

    // A child let go after the list was read, then one added: still in order, none twice.
    children[5]->transform().SetParent(nullptr);
    // c3 was an early child, but it returns at the end of the list and does not take back its old
    // place.
    children[3]->transform().SetParent(&root->transform());
    names.clear();
    // Goes by count and index this time, where the first check went through Children(), so both
    // ways of reading the list are covered.
    for (int i = 0; i < root->transform().ChildCount(); ++i) {
        names.push_back(root->transform().GetChild(i)->gameObject().name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"c1", "c2", "c4", "c6", "c3"}));
}

}  // namespace
}  // namespace vc::engine
