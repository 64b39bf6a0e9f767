// The tornado's catch of the city's movers, creatures and props: what stops, which achievement
// is reported, the double pay and the count of caught objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/movers/AchievementElement.h"
#include "game/movers/AnimalController.h"
#include "game/movers/MovingObjectController.h"
#include "game/tornado/TornadoFixture.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/BoxModel.h"

namespace vc::game::test {
namespace {

using engine::GameObject;

// Selects the component that MakeCatchable puts on the object, and with it the way the tornado
// learns of an achievement.
enum class Carries { Mover, Animal, Prop, Nothing };

struct CatchCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Carries carries;
    int achievementId;
    // The id the tornado reports on arrival; none when -1.
    int reported;
    // Whether "-11" appears in the log at the moment of the catch; of the cases below, this holds
    // for the prop alone.
    bool logsMinusEleven;
};

class TornadoCatchTest : public TornadoTest, public ::testing::WithParamInterface<CatchCase> {
protected:
    void SetUp() override {
        TornadoTest::SetUp();
        tornado->waitTimeBetweenCalculations = 0.0f;
        // Money is compared with this starting value, so the tests do not depend on how much the
        // fixture's tornado begins with.
        startMoney = static_cast<float>(tornado->money);
        // The event is static and outlives the test. The scoped subscription ends with the
        // fixture, and as the last member it goes before the vector that its callback fills.
        reports = TornadoController::OnAchievementProgress.AddScoped([this](int id) { reported.push_back(id); });
    }

    // An object out of the trigger's reach: its collider and looks first, as the scene builds
    // them, then what it carries, and its model as first child.
    GameObject* MakeCatchable(Carries carries, int achievementId) {
        GameObject* object = GameObject::Create("Catchable");
        // At this distance the physics step does not catch the object by itself, so the catch
        // happens exactly when Catch is called.
        object->transform().SetPosition(glm::vec3(300.0f, 60.0f, 300.0f));
        object->SetLayer(TornadoController::kCatchableObjectLayer);
        object->AddComponent<engine::BoxCollider>()->isTrigger = true;
        object->AddComponent<engine::BoxModel>();
        GameObject* model = GameObject::Create("model", &object->transform());
        model->AddComponent<engine::BoxModel>();
        switch (carries) {
            case Carries::Mover: {
                auto* mover = object->AddComponent<MovingObjectController>();
                mover->achievementIdentification = achievementId;
                break;
            }
            case Carries::Animal:
                object->AddComponent<AnimalController>()->achievementIdentification = achievementId;
                break;
            case Carries::Prop:
                object->AddComponent<AchievementElement>()->achievementIdentification = achievementId;
                break;
            case Carries::Nothing: break;
        }
        return object;
    }

    // Hands the collider straight to the tornado's catch method, with the layer that marks a
    // catchable object, instead of waiting for a trigger contact.
    void Catch(GameObject& object) {
        tornado->AttractOtherObjects(*object.GetComponent<engine::Collider>(),
                                     TornadoController::kCatchableObjectLayer);
    }

    // Tests the condition before each frame and once more after the last, so a condition that
    // already holds costs no frame. At 60 frames a second, a limit of 10 seconds allows 600
    // frames.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }

    float Earned() const { return static_cast<float>(tornado->money) - startMoney; }

    float startMoney = 0.0f;
    std::vector<int> reported;
    engine::ScopedSubscription reports;
};

TEST_P(TornadoCatchTest, ACaughtObjectFliesPaysTwiceAndReportsWhatItCarries) {
    const CatchCase& c = GetParam();
    GameObject* object = MakeCatchable(c.carries, c.achievementId);
    if (c.carries == Carries::Mover) {
        // The mover gets a path to follow, so that there is a movement for the catch to stop and
        // the checks on it mean something.
        object->GetComponent<MovingObjectController>()->ChangeObjectPosition(
            *object, {glm::vec3(300.0f, 60.0f, 300.0f), glm::vec3(400.0f, 60.0f, 300.0f)}, 5.0f, 0.0f, false);
    }
    RunFrames(2);
    // Taken just before the catch, so that the comparison at the end counts this object alone.
    const int caughtBefore = tornado->objectsCaught;

    Catch(*object);
    // Once the object has left the catchable layer, a further contact no longer finds it on the
    // layer that leads to a catch.
    EXPECT_EQ(object->Layer(), TornadoController::kDefaultLayer) << "taken once";
    if (auto* mover = object->GetComponent<MovingObjectController>()) {
        EXPECT_TRUE(mover->stop);
        // Besides raising the stop flag, the catch has to let go of the running movement's
        // coroutine.
        EXPECT_TRUE(mover->cor.IsNull());
    }
    if (auto* animal = object->GetComponent<AnimalController>()) {
        EXPECT_FALSE(animal->shouldMove);
    }
    EXPECT_EQ(log.Contains(engine::LogType::Log, "-11"), c.logsMinusEleven);
    EXPECT_TRUE(reported.empty()) << "reported on arrival, not before";

    // Deactivation is the sign of arrival. Payment and reports are due at that point, so the test
    // ends here if the object does not arrive.
    ASSERT_TRUE(RunUntil([&] { return !object->ActiveSelf(); }, 10.0));
    // An income value of 3, for instance, has to pay 6.
    EXPECT_FLOAT_EQ(Earned(), 2.0f * tornado->GetCurrentIncomeValue());
    EXPECT_EQ(tornado->objectsCaught, caughtBefore + 1);
    // An id of -1 stands for no achievement and must not be sent out as if it were a real id.
    if (c.reported == -1) {
        EXPECT_TRUE(reported.empty());
    } else {
        EXPECT_EQ(reported, std::vector<int>{c.reported});
    }
    EXPECT_EQ(levels->voxelsTaken, 0) << "objects are not the level's voxels";
}

INSTANTIATE_TEST_SUITE_P(WhatItCarries, TornadoCatchTest,
                         ::testing::Values(CatchCase{"Mover", Carries::Mover, 22, 22, false},
                                           CatchCase{"MoverWithoutAchievement", Carries::Mover, -1, -1, false},
                                           CatchCase{"Animal", Carries::Animal, 28, 28, false},
                                           CatchCase{"PropWithAchievement", Carries::Prop, 27, 27, true},
                                           CatchCase{"BareObject", Carries::Nothing, -1, -1, false}),
                         [](const ::testing::TestParamInfo<CatchCase>& param) {
                             return std::string(param.param.name);
                         });

// A suite of its own for a test without parameters. It inherits the helpers, but must not call
// GetParam, which has no value here.
class TornadoCatchOrderTest : public TornadoCatchTest {};

TEST_F(TornadoCatchOrderTest, OnlyTheFirstBehaviourCounts) {
    GameObject* object = MakeCatchable(Carries::Nothing, -1);
    struct Other final : public engine::Component {};
    // The order of these two additions is the point of the test: with the achievement element
    // first, the object would match the prop case above and report 27.
    object->AddComponent<Other>();
    object->AddComponent<AchievementElement>()->achievementIdentification = 27;
    Catch(*object);
    // The object still flies and arrives although its first behaviour means nothing to the
    // tornado.
    ASSERT_TRUE(RunUntil([&] { return !object->ActiveSelf(); }, 10.0));
    EXPECT_TRUE(reported.empty()) << "another behaviour comes first";
    EXPECT_FALSE(log.Contains(engine::LogType::Log, "-11"));
}

}  // namespace
}  // namespace vc::game::test
