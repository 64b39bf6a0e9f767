// The game scene's movers built from the shipped content: one set-up per level with the kinds its
// routes serve, movers and creatures the tornado can take, and the park creatures' spots.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/movers/AnimalController.h"
#include "game/movers/MovingObjectController.h"
#include "game/movers/MovingObjectSpawner.h"
#include "game/movers/ParkCreatures.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/BoxModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefab.h"
#include "scenes/GameContent.h"
#include "scenes/MoverScene.h"
#include "support/LogCapture.h"

namespace vc::scenes {
namespace {

// Builds the movers and park creatures from the shipped content and checks that the result can be
// spawned and caught. SetUp reads the content once for the whole process, builds into the engine
// the fixture makes for each test, and then picks up the spawner and the creature holder that the
// build created. The tests read the level set-ups from these two and instantiate their prefabs to
// look at layers, component order, children and colliders.
class MoverSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static, so the tests share one load and must treat it as read-only. The
        // content pointer stays valid because the object lives until the process ends.
        static const GameContent shipped = LoadGameContent(FindContentFolder(""));
        content = &shipped;
        // Has to run before the two look-ups below, which find objects already in the engine.
        BuildMovers(*content);
        spawner = game::MovingObjectSpawner::Existing();
        parks = game::ParkCreatures::Existing();
        ASSERT_NE(spawner, nullptr);
        ASSERT_NE(parks, nullptr);
    }

    // Declared before the engine and so destroyed after it, which keeps the capture in place while
    // the engine shuts down.
    test::LogCapture log;
    engine::Engine engine;
    const GameContent* content = nullptr;
    game::MovingObjectSpawner* spawner = nullptr;
    game::ParkCreatures* parks = nullptr;
};

TEST_F(MoverSceneTest, EveryLevelHasItsRoutesAndTheKindsThoseRoutesServe) {
    EXPECT_EQ(spawner->movingObjectsConfigs.size(), content->levelRoutes.size());
    EXPECT_EQ(spawner->transform().Position(), glm::vec3(0.0f)) << "routes are in world units";
    EXPECT_EQ(spawner->spawnObjDelay, content->movers.spawner.spawnObjDelay);
    for (const game::MovingObjects& level : spawner->movingObjectsConfigs) {
        SCOPED_TRACE(testing::Message() << "world " << level.worldIndex << " level " << level.gameLevel);
        // A set, so many routes of one kind count once and the size is the number of different
        // kinds.
        std::set<game::RouteType> routeKinds;
        for (const game::RoutConfig& route : level.routesConfig) routeKinds.insert(route.routeType);
        EXPECT_EQ(routeKinds.size(), 3u) << "streets, pavements and air lanes";
        EXPECT_FALSE(level.movingObjectModels.empty());
        for (const game::MovingObjectModel& model : level.movingObjectModels) {
            // A model whose kind has no route in its own level would have nowhere to travel there.
            EXPECT_TRUE(routeKinds.contains(model.routeType));
            EXPECT_EQ(model.objectLayer, game::MovingObjectController::kCatchableLayer);
        }
    }
}

TEST_F(MoverSceneTest, AMoverCopyIsTakenByItsMoverWithItsModelAsFirstChild) {
    // Only the first level's models are copied. The copies are not destroyed here and stay in the
    // fixture's engine until the test ends.
    for (const game::MovingObjectModel& model : spawner->movingObjectsConfigs.front().movingObjectModels) {
        SCOPED_TRACE(model.prefab.name);
        engine::GameObject* copy = engine::Instantiate(model.prefab);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Layer(), game::MovingObjectController::kCatchableLayer);
        ASSERT_GT(copy->ComponentCount(), 0);
        // The order of components on the prefab matters: adding another behaviour ahead of the
        // mover makes this cast give null.
        auto* mover = dynamic_cast<game::MovingObjectController*>(copy->ComponentAt(0));
        ASSERT_NE(mover, nullptr) << "the mover is the first behaviour";
        EXPECT_GE(mover->achievementIdentification, 20);
        ASSERT_GT(copy->transform().ChildCount(), 0);
        // The mover must point at this copy's own first child, not at the prefab's or another
        // copy's. The boxes may sit deeper, which is why the next check searches the children too.
        EXPECT_EQ(mover->objRend.Get(), &copy->transform().GetChild(0)->gameObject());
        EXPECT_NE(copy->transform().GetChild(0)->gameObject().GetComponentInChildren<engine::BoxModel>(), nullptr);
        const auto* shape = copy->GetComponent<engine::BoxCollider>();
        ASSERT_NE(shape, nullptr);
        EXPECT_GT(shape->size.y, 0.5f) << "one box around the whole model";
        EXPECT_FALSE(shape->IsStatic()) << "it moves";
    }
}

TEST_F(MoverSceneTest, ParkCreaturesStandAtTheLevelsSpotsAndCarryTheirAchievement) {
    ASSERT_FALSE(parks->levels.empty());
    for (const game::LevelCreatures& level : parks->levels) {
        EXPECT_FALSE(level.creatureSpots.empty());
        for (const engine::Prefab& prefab : level.creatures) {
            engine::GameObject* creature = engine::Instantiate(prefab);
            // As with the movers, the controller has to be the first component, and a null cast
            // ends the test before it is used.
            auto* animal = dynamic_cast<game::AnimalController*>(creature->ComponentAt(0));
            ASSERT_NE(animal, nullptr) << prefab.name;
            EXPECT_EQ(animal->achievementIdentification, 28);
            EXPECT_EQ(creature->Layer(), game::MovingObjectController::kCatchableLayer);
            // Counts colliders of every type on the root and on its first child together, so a box
            // left on the child besides the root's own would give 2.
            const int shapes =
                static_cast<int>(creature->GetComponents<engine::Collider>().size()) +
                static_cast<int>(
                    creature->transform().GetChild(0)->gameObject().GetComponents<engine::Collider>().size());
            EXPECT_EQ(shapes, 1) << "the stand-in prop's own box is dropped";
        }
    }
}

}  // namespace
}  // namespace vc::scenes
