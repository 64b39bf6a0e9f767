/*
 * Checks collision shapes on their own first, and then the physics world through frames run on
 * small scenes. Colliders are filed in a grid, a step looks for what overlaps each trigger, and
 * the components on the trigger's object hear of it through OnTriggerStay. ContactLog collects
 * these reports by name, so most tests build a scene, run some frames and count names. Moving
 * colliders are looked at again at each step, while static ones stay where they were filed until
 * MarkMoved is called. Later tests change the scene from inside a report and run a table of still,
 * moving, reporting and quiet pairs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/Collider.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PhysicsShape.h"
#include "platform/engine/PhysicsWorld.h"
#include "platform/voxel/ChunkCollider.h"
#include "platform/voxel/ChunkColliderPhysics.h"

namespace vc::test {
namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::LayerMask;
using engine::Physics;
using engine::PhysicsWorld;

// Counts the contacts its object's trigger reports, by the other object's name.
class ContactLog : public engine::Component {
public:
    // Appends once per report, so a collider that stays inside for three steps appears three
    // times. An object with two colliders in reach appears twice per step.
    void OnTriggerStay(Collider& other) override { seen.push_back(other.gameObject().name); }
    int Count(const std::string& name) const { return static_cast<int>(std::count(seen.begin(), seen.end(), name)); }
    std::vector<std::string> seen;
};

// Destroys what it meets (or itself), now or at the end of the frame.
class Destroyer : public engine::Component {
public:
    // The first two go through the deferred Destroy, and the last two destroy the object on the
    // spot, in the middle of the report.
    enum class Target { Other, Self, OtherObjectNow, SelfObjectNow };
    // The count lives outside: the destroyer may destroy itself.
    Destroyer(Target what, int& callCount) : target(what), calls(&callCount) {}
    void OnTriggerStay(Collider& other) override {
        // Counts before destroying, because with SelfObjectNow this component is gone once the
        // switch has run and its members must not be touched any more.
        ++*calls;
        switch (target) {
            case Target::Other: engine::Object::Destroy(&other.gameObject()); break;
            case Target::Self: engine::Object::Destroy(&gameObject()); break;
            case Target::OtherObjectNow: engine::Object::DestroyImmediate(&other.gameObject()); break;
            case Target::SelfObjectNow: engine::Object::DestroyImmediate(&gameObject()); break;
        }
    }
    Target target;
    int* calls;
};

// Box and Tornado build the usual scene parts. The tests count on one physics step per frame, so
// the number of frames run is also the number of reports expected for a lasting contact.
class PhysicsTest : public EngineTest {
protected:
    // Position, layer and size are in place before SetStatic, since a static collider that changes
    // place later is not looked at again by itself.
    BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 size, int layer = 0,
                     bool isStatic = false) {
        GameObject* object = GameObject::Create(name);
        object->transform().localPosition = position;
        object->SetLayer(layer);
        auto* box = object->AddComponent<BoxCollider>();
        box->size = size;
        box->SetStatic(isStatic);
        return box;
    }
    // Builds the listening side: a trigger capsule with a ContactLog on the same object. The
    // capsule is the return value and the log goes to contacts.
    CapsuleCollider* Tornado(glm::vec3 position, float radius, float height) {
        GameObject* object = GameObject::Create("tornado");
        object->transform().localPosition = position;
        auto* capsule = object->AddComponent<CapsuleCollider>();
        capsule->radius = radius;
        capsule->height = height;
        capsule->isTrigger = true;
        contacts = object->AddComponent<ContactLog>();
        return capsule;
    }
    static std::vector<std::string> Names(const std::vector<Collider*>& found) {
        std::vector<std::string> names;
        for (Collider* c : found) names.push_back(c->gameObject().name);
        // Sorts the names, so a query can be compared with a plain list without depending on the
        // order in which the grid yields its colliders.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Points to the log of the last Tornado built and stays null in tests that build none.
    ContactLog* contacts = nullptr;
};

// Capsule of radius 2 along Y from y=-3 to y=3 (segment -1..1), centred at the origin, against
// unit-ish boxes placed around its sides, ends and corners.
struct OverlapCase {
    const char* name;
    glm::vec3 boxMin;
    glm::vec3 boxMax;
    // Touching counts as overlapping, as the rows for the side face at 2.0 and the top cap at 3.0
    // expect.
    bool overlaps;
};

TEST(PhysicsShapeTest, CapsuleAgainstBoxesAtEdgesAndCorners) {
    // The rows come in pairs just inside and just outside the limit. For the vertical edge, 1.4 on
    // x and z is 1.98 from the axis and inside the radius of 2, while 1.5 is 2.12 and outside. The
    // slab has no thickness at all and must still be met.
    const OverlapCase cases[] = {
        {"side face touching", {2.0f, -0.5f, -0.5f}, {3.0f, 0.5f, 0.5f}, true},
        {"side face just out", {2.01f, -0.5f, -0.5f}, {3.0f, 0.5f, 0.5f}, false},
        {"top cap touching", {-0.5f, 3.0f, -0.5f}, {0.5f, 4.0f, 0.5f}, true},
        {"top cap just out", {-0.5f, 3.01f, -0.5f}, {0.5f, 4.0f, 0.5f}, false},
        // The cap is round: the box corner at (1.5, 2.5) lies 1.58 from the segment's end (0,1).
        {"cap corner inside the round", {1.0f, 1.5f, -0.5f}, {2.0f, 2.5f, 0.5f}, true},
        // Corner (1.5, 2.5, 1.5) lies 2.35 from the end: inside the box around the capsule only.
        {"cap corner outside the round", {1.5f, 2.5f, 1.5f}, {3.0f, 4.0f, 3.0f}, false},
        // Edge parallel to the axis at distance sqrt(1.5^2+1.5^2)=2.12 from it.
        {"vertical edge out", {1.5f, -1.0f, 1.5f}, {3.0f, 1.0f, 3.0f}, false},
        {"vertical edge in", {1.4f, -1.0f, 1.4f}, {3.0f, 1.0f, 3.0f}, true},
        {"box holding the capsule", {-10.0f, -10.0f, -10.0f}, {10.0f, 10.0f, 10.0f}, true},
        {"box inside the capsule", {-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}, true},
        {"thin slab through the middle", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, true},
        {"far away", {50.0f, 0.0f, 0.0f}, {51.0f, 1.0f, 1.0f}, false},
    };
    const auto capsule = engine::PhysicsShape::Capsule({0.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 2.0f);
    for (const OverlapCase& c : cases) {
        const auto box = engine::PhysicsShape::Box(engine::Bounds{c.boxMin, c.boxMax});
        EXPECT_EQ(engine::ShapesOverlap(capsule, box), c.overlaps) << c.name;
        // The order of the arguments must not change the answer, whichever of the two shapes comes
        // first.
        EXPECT_EQ(engine::ShapesOverlap(box, capsule), c.overlaps) << c.name << " (reversed)";
    }
}

TEST(PhysicsShapeTest, SlantedSegmentDistanceMatchesASampledMinimum) {
    const engine::Bounds box{{-1.0f, -2.0f, 0.5f}, {1.5f, 0.5f, 3.0f}};
    // The fourth segment lies wholly inside the box, so its distance must come out as 0. The
    // others start and end outside.
    const glm::vec3 ends[][2] = {
        {{-4.0f, 3.0f, -2.0f}, {5.0f, -1.0f, 6.0f}},
        {{3.0f, 3.0f, 3.0f}, {4.0f, -4.0f, 5.0f}},
        {{-3.0f, -3.0f, -3.0f}, {-2.0f, 4.0f, -1.0f}},
        {{0.0f, 0.0f, 1.0f}, {0.2f, 0.1f, 1.2f}},
    };
    for (const auto& e : ends) {
        float sampled = 1e9f;
        for (int i = 0; i <= 20000; ++i) {
            const float t = static_cast<float>(i) / 20000.0f;
            // Takes the smallest of 20001 points along the segment as the reference. A sampled
            // minimum can't fall below the true one, apart from rounding, and the fine spacing
            // keeps it close enough for the tolerance.
            sampled = std::min(sampled, engine::SqrDistancePointBox(e[0] + (e[1] - e[0]) * t, box));
        }
        EXPECT_NEAR(engine::SqrDistanceSegmentBox(e[0], e[1], box), sampled, 1e-3f);
    }
}

TEST(PhysicsShapeTest, CapsulesMeetByTheirSegments) {
    const auto a = engine::PhysicsShape::Capsule({0, 0, 0}, {0, 4, 0}, 1.0f);
    // Two capsules overlap when their segments are no farther apart than the sum of the radii:
    // here 1.9 against 2.0, and 2.1 against 2.0 in the next check.
    EXPECT_TRUE(engine::ShapesOverlap(a, engine::PhysicsShape::Sphere({1.9f, 2.0f, 0.0f}, 1.0f)));
    EXPECT_FALSE(engine::ShapesOverlap(a, engine::PhysicsShape::Sphere({2.1f, 2.0f, 0.0f}, 1.0f)));
    // The lying capsule passes 1.5 above the upper end of the segment at y=4, within 1 + 0.6. At
    // y=6.5 the gap is 2.5 and the radii add up to just 1.4.
    EXPECT_TRUE(engine::ShapesOverlap(a, engine::PhysicsShape::Capsule({-3, 5.5f, 0}, {3, 5.5f, 0}, 0.6f)));
    EXPECT_FALSE(engine::ShapesOverlap(a, engine::PhysicsShape::Capsule({-3, 6.5f, 0}, {3, 6.5f, 0}, 0.4f)));
}

TEST_F(PhysicsTest, CapsuleFollowsItsTransformScaleAndAxis) {
    CapsuleCollider* capsule = Tornado({10.0f, 5.0f, 0.0f}, 1.0f, 6.0f);
    capsule->transform().localScale = glm::vec3(2.0f);
    engine::PhysicsShape shape = capsule->WorldShape();
    EXPECT_FLOAT_EQ(shape.radius, 2.0f);
    // Height 12 in the world with ends of radius 2: the segment runs 4 either side of y=5.
    EXPECT_NEAR(shape.a.y, 1.0f, 1e-4f);
    EXPECT_NEAR(shape.b.y, 9.0f, 1e-4f);
    // The same half length of 4 now lies along x around the centre at 10, which gives 6 and 14.
    capsule->direction = CapsuleCollider::Axis::X;
    shape = capsule->WorldShape();
    EXPECT_NEAR(shape.a.x, 6.0f, 1e-4f);
    EXPECT_NEAR(shape.b.x, 14.0f, 1e-4f);
    // Shorter than its two ends: a sphere.
    capsule->height = 1.0f;
    shape = capsule->WorldShape();
    EXPECT_EQ(shape.a, shape.b);
}

TEST_F(PhysicsTest, RotatedBoxIsMetAsTheWorldBoxAroundIt) {
    BoxCollider* box = Box("b", {0, 0, 0}, {2.0f, 2.0f, 2.0f});
    box->transform().localEulerAngles = {0.0f, 45.0f, 0.0f};
    const engine::Bounds bounds = box->WorldBounds();
    // A half width of 1 turned by 45 degrees reaches the square root of 2 along x. The turn is
    // about y, so the height keeps its half size of 1.
    EXPECT_NEAR(bounds.max.x, 1.41421f, 1e-3f);
    EXPECT_NEAR(bounds.max.y, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, ReportsEachStepWhileInsideAndNotAfterLeaving) {
    Tornado({0, 0, 0}, 2.0f, 6.0f);
    // The box reaches from x=2 to x=3 and so just touches the capsule's side, which is enough for
    // a contact.
    BoxCollider* near = Box("near", {2.5f, 0, 0}, {1, 1, 1});
    Box("far", {30, 0, 0}, {1, 1, 1});
    RunFrames(3);
    EXPECT_EQ(contacts->Count("near"), 3);
    EXPECT_EQ(contacts->Count("far"), 0);
    near->transform().localPosition = {40, 0, 0};
    // Two more frames with the box far away must add nothing to the three reports. There is no
    // lasting memory of the earlier contact.
    RunFrames(2);
    EXPECT_EQ(contacts->Count("near"), 3);
}

TEST_F(PhysicsTest, ReportsGoToEveryEnabledComponentOfTheTriggersObject) {
    CapsuleCollider* capsule = Tornado({0, 0, 0}, 2.0f, 6.0f);
    auto* second = capsule->gameObject().AddComponent<ContactLog>();
    auto* off = capsule->gameObject().AddComponent<ContactLog>();
    // Shows that a report goes to components that are enabled, not to the object as a whole.
    off->SetEnabled(false);
    Box("box", {1, 0, 0}, {1, 1, 1});
    auto* other = Box("watcher", {20, 0, 0}, {1, 1, 1});
    auto* watcherLog = other->gameObject().AddComponent<ContactLog>();
    RunFrames(1);
    EXPECT_EQ(contacts->Count("box"), 1);
    EXPECT_EQ(second->Count("box"), 1);
    EXPECT_TRUE(off->seen.empty());
    // Non-trigger objects hear nothing.
    EXPECT_TRUE(watcherLog->seen.empty());
}

TEST_F(PhysicsTest, TriggersMeetOtherTriggersAndNotTheirOwnObject) {
    CapsuleCollider* capsule = Tornado({0, 0, 0}, 2.0f, 6.0f);
    // Puts a second collider on the trigger's own object, well inside the capsule. It must not be
    // reported to the object it belongs to.
    auto* ownBox = capsule->gameObject().AddComponent<BoxCollider>();
    ownBox->size = glm::vec3(1.0f);
    BoxCollider* placeholder = Box("placeholder", {1, 0, 0}, {1, 1, 1});
    placeholder->isTrigger = true;
    auto* placeholderLog = placeholder->gameObject().AddComponent<ContactLog>();
    RunFrames(1);
    EXPECT_EQ(contacts->Count("placeholder"), 1);
    EXPECT_EQ(contacts->Count("tornado"), 0);
    // The tornado's object has two colliders in reach, the capsule and the box, and each gives a
    // report of its own.
    EXPECT_EQ(placeholderLog->Count("tornado"), 2);
}

TEST_F(PhysicsTest, AStaticTriggerHearsOfMovingCollidersOnly) {
    BoxCollider* still = Box("still trigger", {0, 0, 0}, {4, 4, 4});
    still->isTrigger = true;
    still->SetStatic(true);
    auto* stillLog = still->gameObject().AddComponent<ContactLog>();
    Box("static neighbour", {1, 0, 0}, {1, 1, 1}, 0, true);
    // This box lies as close to the trigger as the static neighbour. The difference between them
    // is that it may move, and so it is met in both frames.
    Box("mover", {-1, 0, 0}, {1, 1, 1});
    RunFrames(2);
    EXPECT_EQ(stillLog->Count("mover"), 2);
    EXPECT_EQ(stillLog->Count("static neighbour"), 0) << "two still colliders never meet";
}

// A trigger that is only there to be met.
class QuietBox final : public BoxCollider {
public:
    // Makes a trigger passive: other triggers still find it, but no search is made on its behalf,
    // so its own components hear nothing.
    bool ReportsContacts() const override { return false; }
};

TEST_F(PhysicsTest, ATriggerThatOnlyWaitsToBeMetLooksForNothing) {
    Tornado({0, 0, 0}, 2.0f, 6.0f);
    GameObject* object = GameObject::Create("quiet");
    object->transform().localPosition = {1, 0, 0};
    auto* quiet = object->AddComponent<QuietBox>();
    quiet->isTrigger = true;
    auto* quietLog = object->AddComponent<ContactLog>();
    RunFrames(1);
    EXPECT_EQ(contacts->Count("quiet"), 1) << "it is still met";
    EXPECT_TRUE(quietLog->seen.empty());
}

TEST_F(PhysicsTest, LayerMatrixFiltersContacts) {
    Tornado({0, 0, 0}, 3.0f, 8.0f);
    for (int layer : {0, 8, 12, 13, 14}) Box("on" + std::to_string(layer), {1, 0, 0}, {1, 1, 1}, layer);
    // The matrix is symmetric. The pair is given here with the tornado's layer first and below
    // with it second, and both orders are read back the other way round.
    Physics::IgnoreLayerCollision(0, 12);
    Physics::IgnoreLayerCollision(14, 0, true);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(12, 0));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 14));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 8));
    RunFrames(1);
    EXPECT_EQ(contacts->Count("on0"), 1);
    EXPECT_EQ(contacts->Count("on8"), 1);
    EXPECT_EQ(contacts->Count("on12"), 0);
    EXPECT_EQ(contacts->Count("on13"), 1);
    EXPECT_EQ(contacts->Count("on14"), 0);

    Physics::IgnoreLayerCollision(0, 12, false);
    // On layer 5 no pair is ignored, so the box on layer 14 is now met even though layers 0 and 14
    // still ignore each other.
    contacts->transform().gameObject().SetLayer(5);
    RunFrames(1);
    // The trigger's own layer is what the matrix is read with.
    EXPECT_EQ(contacts->Count("on12"), 1);
    EXPECT_EQ(contacts->Count("on14"), 1);
}

TEST_F(PhysicsTest, TriggerOnALayerThatMeetsNothingLooksForNothing) {
    CapsuleCollider* capsule = Tornado({0, 0, 0}, 3.0f, 8.0f);
    capsule->gameObject().SetLayer(2);
    Box("box", {1, 0, 0}, {1, 1, 1});
    // Covers each of the 32 layers, including layer 2 itself, so nothing is left for the trigger
    // to meet.
    for (int layer = 0; layer < 32; ++layer) Physics::IgnoreLayerCollision(2, layer);
    EXPECT_EQ(Physics::LayersMeeting(2), LayerMask::Nothing());
    RunFrames(1);
    EXPECT_TRUE(contacts->seen.empty());
    // No pair was even tested, so the empty mask ends the search before any shape is compared.
    EXPECT_EQ(PhysicsWorld::Current().GetStats().pairTests, 0);
    Physics::ResetLayerCollisions();
    EXPECT_EQ(Physics::LayersMeeting(2), LayerMask::Everything());
    RunFrames(1);
    EXPECT_EQ(contacts->Count("box"), 1);
}

// Spawns a collider and asks the world a question from inside the report.
class Spawner : public engine::Component {
public:
    void OnTriggerStay(Collider& /*other*/) override {
        GameObject* spawned = GameObject::Create("spawned");
        auto* box = spawned->AddComponent<BoxCollider>();
        box->size = glm::vec3(1.0f);
        // Queries the world while the step is still handing out reports, right after adding a
        // collider to it. The count of results piles up over all calls.
        found += static_cast<int>(Physics::OverlapSphere(transform().Position(), 5.0f).size());
    }
    int found = 0;
};

TEST_F(PhysicsTest, SpawningAndQueryingDuringTheReportIsSafe) {
    CapsuleCollider* capsule = Tornado({0, 0, 0}, 2.0f, 6.0f);
    auto* spawner = capsule->gameObject().AddComponent<Spawner>();
    for (int i = 0; i < 20; ++i) Box("prey" + std::to_string(i), {0.5f, 0, 0}, {1, 1, 1});
    RunFrames(1);
    // Twenty reports, each spawning one: the new ones wait for the next step.
    EXPECT_EQ(contacts->seen.size(), 20u);
    EXPECT_GT(spawner->found, 20);
    RunFrames(1);
    // The second step meets the 20 prey and the 20 boxes spawned in the first, which adds 40 to
    // the 20 reports already logged.
    EXPECT_EQ(contacts->seen.size(), 20u + 40u);
}

TEST_F(PhysicsTest, BadLayersAreRefusedWithAnError) {
    Physics::IgnoreLayerCollision(-1, 3);
    // Layers run from 0 to 31, so 32 is the first one too high. The refused call must not change
    // the valid layer 3 either, as the read of (3, 3) shows.
    Physics::IgnoreLayerCollision(3, 32);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(-1, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "IgnoreLayerCollision refused"));
}

TEST_F(PhysicsTest, MovingTriggerIsFiledAgainAndFindsNewNeighbours) {
    CapsuleCollider* capsule = Tornado({0, 0, 0}, 2.0f, 6.0f);
    Box("east", {100, 0, 0}, {4, 4, 4}, 12, true);
    RunFrames(1);
    PhysicsWorld& world = PhysicsWorld::Current();
    // Taken after the first frame, so the first filing of the capsule does not count as the move
    // under test.
    const auto rehashesBefore = world.GetStats().movingRehashes;
    capsule->transform().localPosition = {99, 0, 0};
    RunFrames(1);
    EXPECT_EQ(contacts->Count("east"), 1);
    EXPECT_GT(world.GetStats().movingRehashes, rehashesBefore);
    // Standing still costs no re-file.
    const auto settled = world.GetStats().movingRehashes;
    RunFrames(3);
    // The capsule is still checked in each frame, but it stays in the same place and so keeps its
    // entry in the grid.
    EXPECT_EQ(world.GetStats().movingRehashes, settled);
}

TEST_F(PhysicsTest, StaticCollidersAreNotFiledAgainEachStep) {
    Tornado({0, 0, 0}, 2.0f, 6.0f);
    for (int i = 0; i < 50; ++i)
        Box("chunk" + std::to_string(i), {static_cast<float>(i) * 16.0f, 0, 0}, {16, 16, 16}, 12, true);
    PhysicsWorld& world = PhysicsWorld::Current();
    // Counting starts after the scene is built, so the numbers below belong to the ten steps
    // alone.
    world.ResetStats();
    RunFrames(10);
    EXPECT_EQ(world.GetStats().steps, 10);
    EXPECT_EQ(world.GetStats().staticRehashes, 0);
    // Only the tornado is looked at per step.
    EXPECT_EQ(world.GetStats().movingChecks, 10);
    EXPECT_EQ(world.MovingCount(), 1);
    // Just the chunk around the origin is in reach: it spans x from -8 to 8, while the next one
    // starts at 8 and the capsule ends at 2.
    EXPECT_EQ(contacts->Count("chunk0"), 10);
}

TEST_F(PhysicsTest, StaticColliderMovedIsSeenAfterMarkMoved) {
    Tornado({0, 0, 0}, 2.0f, 6.0f);
    BoxCollider* box = Box("carried", {60, 0, 0}, {2, 2, 2}, 8, true);
    // Moved without a word to the world, from x=60 to a place well inside the tornado.
    box->transform().localPosition = {1, 0, 0};
    PhysicsWorld::Current().ResetStats();
    RunFrames(1);
    // Still filed where it stood: not met until told.
    EXPECT_EQ(contacts->Count("carried"), 0);
    box->MarkMoved();
    RunFrames(1);
    EXPECT_EQ(contacts->Count("carried"), 1);
    // One call to MarkMoved leads to one new filing, not to one per frame from then on.
    EXPECT_EQ(PhysicsWorld::Current().GetStats().staticRehashes, 1);
    // A carried chunk in flight becomes a moving collider.
    box->SetStatic(false);
    box->transform().localPosition = {70, 0, 0};
    RunFrames(1);
    box->transform().localPosition = {0, 0, 0};
    RunFrames(1);
    EXPECT_EQ(contacts->Count("carried"), 2);
}

TEST_F(PhysicsTest, DisabledInactiveAndDestroyedCollidersAreSkipped) {
    CapsuleCollider* capsule = Tornado({0, 0, 0}, 3.0f, 8.0f);
    BoxCollider* disabled = Box("disabled", {1, 0, 0}, {1, 1, 1});
    BoxCollider* inactive = Box("inactive", {-1, 0, 0}, {1, 1, 1});
    BoxCollider* destroyed = Box("destroyed", {0, 1, 0}, {1, 1, 1});
    Box("kept", {0, -1, 0}, {1, 1, 1});
    disabled->SetEnabled(false);
    inactive->gameObject().SetActive(false);
    // This destruction is deferred, yet the box must not be reported even in the first of the two
    // frames.
    engine::Object::Destroy(&destroyed->gameObject());
    RunFrames(2);
    EXPECT_EQ(contacts->Count("kept"), 2);
    EXPECT_EQ(contacts->Count("disabled"), 0);
    EXPECT_EQ(contacts->Count("inactive"), 0);
    EXPECT_EQ(contacts->Count("destroyed"), 0);

    // Switched on again, they are met again.
    disabled->SetEnabled(true);
    inactive->gameObject().SetActive(true);
    RunFrames(1);
    EXPECT_EQ(contacts->Count("disabled"), 1);
    EXPECT_EQ(contacts->Count("inactive"), 1);

    // A disabled or inactive trigger reports nothing.
    capsule->SetEnabled(false);
    RunFrames(1);
    // The one report added since the last count of 2 comes from the frame in which the boxes were
    // switched on again.
    EXPECT_EQ(contacts->Count("kept"), 3);
    capsule->SetEnabled(true);
    capsule->gameObject().SetActive(false);
    RunFrames(1);
    EXPECT_EQ(contacts->Count("kept"), 3);
    // The three boxes are left. The capsule does not count while its object is inactive, nor does
    // the destroyed box.
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), 3);
}

// One row per way to destroy. The tornado meets three prey, so destroying the others gives three
// calls, one per prey, while destroying itself ends the reports after the first.
struct DestroyCase {
    const char* name;
    Destroyer::Target target;
    int callsAfterTwoFrames;
};

TEST_F(PhysicsTest, DestroyingDuringTheReportIsSafe) {
    const DestroyCase cases[] = {
        // Deferred destruction: the first contact's object is gone for the rest of the step.
        {"other, deferred", Destroyer::Target::Other, 3},
        {"self, deferred", Destroyer::Target::Self, 1},
        {"other, immediate", Destroyer::Target::OtherObjectNow, 3},
        {"self, immediate", Destroyer::Target::SelfObjectNow, 1},
    };
    float x = 0.0f;
    for (const DestroyCase& c : cases) {
        GameObject* tornado = GameObject::Create(std::string("tornado ") + c.name);
        tornado->transform().localPosition = {x, 0, 0};
        auto* capsule = tornado->AddComponent<CapsuleCollider>();
        capsule->isTrigger = true;
        capsule->radius = 2.0f;
        int calls = 0;
        tornado->AddComponent<Destroyer>(c.target, calls);
        // Kept as a Ref and not as a plain pointer, because the object may be gone after the
        // frames. A Ref can then be asked whether its target still lives.
        engine::Ref<ContactLog> after = tornado->AddComponent<ContactLog>();
        for (int i = 0; i < 3; ++i) Box(std::string("prey ") + std::to_string(i), {x + 0.5f, 0, 0}, {1, 1, 1});
        RunFrames(2);
        EXPECT_EQ(calls, c.callsAfterTwoFrames) << c.name;
        if (c.target == Destroyer::Target::Other || c.target == Destroyer::Target::OtherObjectNow) {
            // The component after the destroyer never hears of the destroyed object.
            ASSERT_TRUE(after) << c.name;
            // The destroyer was added first and hears of each contact first. By the time this
            // component would be told, the other object is destroyed or marked for it, so the
            // report must be withheld.
            EXPECT_TRUE(after->seen.empty()) << c.name;
        } else {
            EXPECT_FALSE(after) << c.name;
        }
        // Moves the next case out of reach. A tornado that outlives its own case then meets no new
        // prey and does not write to the call counter, which belongs to a pass that has ended.
        x += 100.0f;
    }
    // Left: the two tornadoes that destroyed their prey and the prey of the two that destroyed themselves.
    EXPECT_EQ(PhysicsWorld::Current().ColliderCount(), 2 + 3 + 3);
}

TEST_F(PhysicsTest, OverlapSphereFindsCollidersInReachOnMaskedLayers) {
    Box("a", {3, 0, 0}, {2, 2, 2}, 12, true);
    Box("b", {0, 0, 5}, {2, 2, 2}, 14);
    Box("c", {3.5f, 3.5f, 0}, {1, 1, 1}, 12, true);
    BoxCollider* trigger = Box("t", {-2, 0, 0}, {1, 1, 1}, 8);
    trigger->isTrigger = true;
    // Box b starts at z=4, exactly at the radius, and still counts. Box c has its nearest corner
    // at (3, 3), 4.24 away, so it is missed here and found below with a radius of 4.3.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4.0f)), (std::vector<std::string>{"a", "b", "t"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4.0f, LayerMask::Of(12))), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4.0f, LayerMask::Everything().Without(12))),
              (std::vector<std::string>{"b", "t"}));
    // The last argument leaves triggers out, which drops t from the first result.
    EXPECT_EQ(Names(PhysicsWorld::Current().OverlapSphere({0, 0, 0}, 4.0f, LayerMask::Everything(), false)),
              (std::vector<std::string>{"a", "b"}));
    // The corner box (3..4 on x and y) is 4.24 from the centre.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 4.3f, LayerMask::Of(12))), (std::vector<std::string>{"a", "c"}));
    // A moving collider is found where it is now, before any step ran.
    trigger->transform().localPosition = {50, 0, 0};
    EXPECT_EQ(Names(Physics::OverlapSphere({50, 0, 0}, 1.0f)), (std::vector<std::string>{"t"}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "OverlapSphere refused"));
}

TEST_F(PhysicsTest, CellSizeChangeKeepsEveryColliderFindable) {
    Box("a", {40, 0, 0}, {2, 2, 2}, 0, true);
    // With cells of 4 this box would span 1250 cells a side, more than 1.5 million in plan. It
    // must stay findable after the change without the grid breaking down over its size.
    Box("huge ground", {0, -5, 0}, {5000, 2, 5000}, 0, true);
    PhysicsWorld& world = PhysicsWorld::Current();
    EXPECT_FALSE(world.SetCellSize(0.0f));
    EXPECT_FALSE(world.SetCellSize(-3.0f));
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "Physics cell size"));
    // The refused sizes leave the cell size as it was, here still 16.
    EXPECT_FLOAT_EQ(world.CellSize(), 16.0f);
    // A new cell size puts each collider in other cells, so the static ones have to be filed again
    // too. The queries below find both boxes by their unchanged places.
    ASSERT_TRUE(world.SetCellSize(4.0f));
    EXPECT_EQ(Names(world.OverlapSphere({40, 0, 0}, 1.5f, LayerMask::Everything())), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Names(world.OverlapSphere({900, -5, 900}, 1.0f, LayerMask::Everything())),
              (std::vector<std::string>{"huge ground"}));
}

TEST_F(PhysicsTest, ChunkCollidersTakePartThroughTheirPhysicsSide) {
    Tornado({0, 0, 0}, 2.0f, 6.0f);
    GameObject* chunk = GameObject::Create("chunk");
    chunk->SetLayer(12);
    chunk->transform().localPosition = {10, 0, 0};
    auto* chunkCollider = chunk->AddComponent<voxel::ChunkCollider>();
    // Solid voxels on the chunk's west side only: x from -8 to -6 around its centre.
    chunkCollider->bounds = voxel::Aabb{{-8, -8, -8}, {-6, 8, 8}};
    chunkCollider->solidCount = 10;
    voxel::ChunkPhysicsCollider* physics = voxel::AttachChunkPhysics(*chunk);
    ASSERT_NE(physics, nullptr);
    // A second call returns the collider attached by the first one instead of adding another,
    // which would report each contact twice.
    EXPECT_EQ(voxel::AttachChunkPhysics(*chunk), physics);
    EXPECT_TRUE(physics->IsStatic());
    RunFrames(1);
    EXPECT_EQ(contacts->Count("chunk"), 1);

    // Emptied, the chunk is no longer met; its voxels back, it is met again without a re-file.
    PhysicsWorld& world = PhysicsWorld::Current();
    world.ResetStats();
    // An empty chunk is skipped when contacts are looked for, but it keeps its place in the grid.
    // That is why its return needs no new filing.
    chunkCollider->solidCount = 0;
    RunFrames(1);
    EXPECT_EQ(contacts->Count("chunk"), 1);
    chunkCollider->solidCount = 10;
    RunFrames(1);
    EXPECT_EQ(contacts->Count("chunk"), 2);
    EXPECT_EQ(world.GetStats().staticRehashes, 0);

    // Its voxels moved to the far side: out of reach.
    chunkCollider->bounds = voxel::Aabb{{6, -8, -8}, {8, 8, 8}};
    RunFrames(1);
    EXPECT_EQ(contacts->Count("chunk"), 2);

    GameObject* bare = GameObject::Create("bare");
    // Without a ChunkCollider on the object there are no bounds to take, so nothing is attached
    // and an error is logged.
    EXPECT_EQ(voxel::AttachChunkPhysics(*bare), nullptr);
    EXPECT_TRUE(log.Mentions(engine::LogType::Error, "has no chunk collider"));
}

// ---- who hears whom ---------------------------------------------------------------------------

// One trigger with a log and one other collider in reach of it, each still or moving; the trigger
// may look for contacts or only wait to be met (as chunks and flying voxels do), and the scene
// may change between the two halves of the run.
struct PairCase {
    // Doubles as the test's name, so it must be unique in the table and made of letters, digits
    // and underscores, as googletest requires.
    const char* name;
    bool triggerStatic;
    bool triggerReports;
    bool otherStatic;
    bool otherTrigger;
    bool otherReports;
    // Contacts the trigger's log hears in two frames, and the other's log.
    int triggerHears;
    int otherHears;
    // Applied after the first two frames; the counts then apply to two more.
    void (*change)(Collider& trigger, Collider& other) = nullptr;
    int triggerHearsAfter = 0;
    int otherHearsAfter = 0;
};
// googletest finds this by its name and argument type and uses it to show a failing row by name
// instead of by its bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PairTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {
protected:
    Collider* Make(const std::string& name, glm::vec3 at, bool isStatic, bool trigger, bool reports) {
        GameObject* object = GameObject::Create(name);
        object->transform().localPosition = at;
        // A quiet box differs just in not looking for contacts, so all else about the two kinds of
        // row stays equal.
        BoxCollider* box = reports ? object->AddComponent<BoxCollider>() : object->AddComponent<QuietBox>();
        // Boxes of size 2 placed 1 apart overlap by 1, so each pair is in reach and the rules
        // alone decide who hears what.
        box->size = glm::vec3(2.0f);
        box->isTrigger = trigger;
        box->SetStatic(isStatic);
        return box;
    }
};

TEST_P(PairTest, HearsWhatTheRulesSay) {
    const PairCase& c = GetParam();
    Collider* trigger = Make("trigger", {0, 0, 0}, c.triggerStatic, true, c.triggerReports);
    Collider* other = Make("other", {1, 0, 0}, c.otherStatic, c.otherTrigger, c.otherReports);
    // Both objects get a log, also the one that should hear nothing, so that a report to the wrong
    // side is noticed.
    auto* triggerLog = trigger->gameObject().AddComponent<ContactLog>();
    auto* otherLog = other->gameObject().AddComponent<ContactLog>();
    RunFrames(2);
    EXPECT_EQ(triggerLog->Count("other"), c.triggerHears);
    EXPECT_EQ(otherLog->Count("trigger"), c.otherHears);
    if (c.change == nullptr) return;
    c.change(*trigger, *other);
    // Clears both logs after the change, so the second counts stand alone. The row that destroys
    // its trigger takes away the collider alone, and the object with its log is still there to be
    // read.
    triggerLog->seen.clear();
    otherLog->seen.clear();
    RunFrames(2);
    EXPECT_EQ(triggerLog->Count("other"), c.triggerHearsAfter);
    EXPECT_EQ(otherLog->Count("trigger"), c.otherHearsAfter);
}

// Keeps the two 1 apart, so they still overlap at the new place. A still trigger that was not
// marked as moved is searched for around its old place and hears nothing there.
void MoveBoth(Collider& trigger, Collider& other) {
    trigger.transform().localPosition = {200, 0, 0};
    other.transform().localPosition = {201, 0, 0};
}

// Still against still gives 0, and a quiet trigger hears nothing. The rows with a change check
// that a still collider is filed anew after MarkMoved, a change of kind, a new cell size, or being
// switched off and on.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PairTest,
    ::testing::Values(PairCase{"moving_trigger_meets_a_mover", false, true, false, false, true, 2, 0},
                      PairCase{"moving_trigger_meets_a_still_box", false, true, true, false, true, 2, 0},
                      PairCase{"moving_trigger_meets_a_still_quiet_trigger", false, true, true, true, false, 2, 0},
                      PairCase{"two_moving_triggers_hear_each_other", false, true, false, true, true, 2, 2},
                      PairCase{"still_trigger_meets_a_mover", true, true, false, false, true, 2, 0},
                      PairCase{"still_trigger_meets_a_moving_quiet_trigger", true, true, false, true, false, 2, 0},
                      PairCase{"still_trigger_and_a_still_box_never_meet", true, true, true, false, true, 0, 0},
                      PairCase{"still_quiet_trigger_looks_for_nothing", true, false, false, false, true, 0, 0},
                      PairCase{"moving_quiet_trigger_looks_for_nothing", false, false, true, false, true, 0, 0},
                      PairCase{"still_trigger_moved_without_a_word_stays_where_it_was_filed", true, true, false, false,
                               true, 2, 0, MoveBoth, 0, 0},
                      PairCase{"still_trigger_marked_moved_is_filed_again", true, true, false, false, true, 2, 0,
                               [](Collider& hearer, Collider& met) {
                                   // Both are in their new places before MarkMoved is called, so
                                   // the new place is the one that gets filed.
                                   MoveBoth(hearer, met);
                                   hearer.MarkMoved();
                               },
                               2, 0},
                      PairCase{"still_trigger_turned_moving_meets_still_ones", true, true, true, false, true, 0, 0,
                               [](Collider& hearer, Collider&) { hearer.SetStatic(false); }, 2, 0},
                      PairCase{"moving_trigger_turned_still_hears_only_movers", false, true, true, false, true, 2, 0,
                               [](Collider& hearer, Collider&) { hearer.SetStatic(true); }, 0, 0},
                      PairCase{"still_trigger_under_a_new_cell_size", true, true, false, false, true, 2, 0,
                               [](Collider&, Collider&) { PhysicsWorld::Current().SetCellSize(0.5f); }, 2, 0},
                      PairCase{"still_trigger_switched_off_and_on", true, true, false, false, true, 2, 0,
                               [](Collider& hearer, Collider&) {
                                   // Off and on again between two frames, so no step sees the
                                   // trigger inactive. It must be back in the grid for the next
                                   // one.
                                   hearer.gameObject().SetActive(false);
                                   hearer.gameObject().SetActive(true);
                               },
                               2, 0},
                      PairCase{"still_trigger_destroyed", true, true, false, false, true, 2, 0,
                               [](Collider& hearer, Collider&) { engine::Object::DestroyImmediate(&hearer); }, 0, 0}),
    [](const ::testing::TestParamInfo<PairCase>& param) { return std::string(param.param.name); });

// Contacts come in the order the grid holds them, step after step, whatever the kinds.
TEST_F(PhysicsTest, ContactsKeepTheirOrderAcrossStepsAndKinds) {
    // At height 12 and radius 6 the capsule is a sphere around the origin, wide enough to hold all
    // twelve boxes.
    Tornado({0, 0, 0}, 6.0f, 12.0f);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) {
        // Every third box moves: 0, 3, 6 and 9. The other eight are static, so the two kinds
        // alternate in the scene and would come apart if they were reported in separate runs.
        const bool still = i % 3 != 0;
        const std::string name = (still ? "still" : "mover") + std::to_string(i);
        Box(name, {static_cast<float>(i % 4) - 1.5f, static_cast<float>(i / 4) - 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 0,
            still);
    }
    RunFrames(1);
    const std::vector<std::string> first = contacts->seen;
    ASSERT_EQ(first.size(), 12u);
    contacts->seen.clear();
    RunFrames(1);
    // Compares the whole sequence and not just the names in it, since a handler that acts on the
    // first contact would otherwise behave differently from step to step.
    EXPECT_EQ(contacts->seen, first);
}

}  // namespace
}  // namespace vc::test
