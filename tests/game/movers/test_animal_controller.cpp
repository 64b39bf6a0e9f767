// Park creatures: wandering about their start, stopping, adverts, and their placing per level.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/movers/AnimalController.h"
#include "game/movers/MoversFixture.h"
#include "game/movers/ParkCreatures.h"

namespace vc::game::test {
namespace {

using engine::GameObject;

// Puts one creature at (5, 2, 5) with a radius of 3 and a speed of 2. Its height differs from its
// x and z, so a mix-up of axes would show. No frame has run when SetUp ends, so each test runs its
// own before it looks for movement.
class AnimalTest : public MoversTest {
protected:
    void SetUp() override {
        MoversTest::SetUp();
        creature = GameObject::Create("Dog");
        creature->transform().localPosition = glm::vec3(5.0f, 2.0f, 5.0f);
        animal = creature->AddComponent<AnimalController>();
        animal->moveRadius = 3.0f;
        animal->moveSpeed = 2.0f;
    }

    GameObject* creature = nullptr;
    AnimalController* animal = nullptr;
};

TEST_F(AnimalTest, ACreatureWandersAboutItsStartAtItsHeight) {
    RunFrames(1);
    EXPECT_TRUE(animal->shouldMove);
    EXPECT_TRUE(animal->isWalking);
    float farthest = 0.0f;
    bool moved = false;
    // 1800 frames are half a minute at 60 a second; at speed 2 that is time for up to 60 units,
    // many times the radius.
    for (int f = 0; f < 60 * 30; ++f) {
        RunFrames(1);
        const glm::vec3 at = creature->transform().localPosition;
        EXPECT_FLOAT_EQ(at.y, 2.0f);
        // Only x and z enter the distance, and it is measured from the start, not from the last
        // stop.
        farthest = std::max(farthest, glm::distance(glm::vec2(at.x, at.z), glm::vec2(5.0f, 5.0f)));
        // Without this flag a creature that stood still would pass, since a farthest distance of 0
        // is within the radius too.
        moved = moved || at != glm::vec3(5.0f, 2.0f, 5.0f);
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(farthest, 3.0f + 1e-4f);
}

TEST_F(AnimalTest, AStoppedCreatureAndAnAdvertStandItStill) {
    RunSeconds(1.0);
    game->gameState = GameState::ShowingAD;
    glm::vec3 held = creature->transform().localPosition;
    RunSeconds(2.0);
    EXPECT_EQ(creature->transform().localPosition, held);
    // Play resumes before StopMoving, so the second standstill comes from the stop and not from
    // the advert.
    game->gameState = GameState::Started;

    animal->StopMoving();
    held = creature->transform().localPosition;
    RunSeconds(3.0);
    EXPECT_EQ(creature->transform().localPosition, held);
}

TEST_F(AnimalTest, EachSetUpPlacesTheLevelsCreaturesAfreshAndATransitionHidesThem) {
    auto* parks = GameObject::Create("ParkCreatures")->AddComponent<ParkCreatures>();
    LevelCreatures level;
    level.worldIndex = 1;
    level.gameLevel = 2;
    level.creatureSpots = {glm::vec3(1.0f, 0.0f, 1.0f), glm::vec3(9.0f, 0.0f, 4.0f)};
    level.creatures = {engine::Prefab{"Duck", [](GameObject& o) { o.AddComponent<AnimalController>(); }}};
    parks->levels.push_back(level);

    // The event carries the level first and the world second: 2 and 1 match gameLevel 2 and
    // worldIndex 1. The numbers differ so that swapped arguments would find no level.
    LevelManager::OnMovingObjectsSetUp.Raise(2, 1);
    GameObject* holder = parks->levels[0].holder.Get();
    ASSERT_NE(holder, nullptr);
    // One prefab fills both spots, and the children stand in the order of creatureSpots.
    ASSERT_EQ(holder->transform().ChildCount(), 2);
    EXPECT_EQ(holder->transform().GetChild(1)->localPosition, glm::vec3(9.0f, 0.0f, 4.0f));
    holder->transform().GetChild(0)->gameObject().SetActive(false);  // taken by the tornado

    LevelTransitionController::OnTransitionStarted.Raise();
    EXPECT_FALSE(holder->ActiveSelf());
    LevelManager::OnMovingObjectsSetUp.Raise(2, 1);
    RunFrames(1);
    EXPECT_TRUE(holder->ActiveSelf());
    // The second set-up does not add to the first: there are two children again, and the one
    // switched off above is active.
    ASSERT_EQ(holder->transform().ChildCount(), 2);
    EXPECT_TRUE(holder->transform().GetChild(0)->gameObject().ActiveSelf());

    LevelManager::OnMovingObjectsSetUp.Raise(0, 1);
    EXPECT_FALSE(holder->ActiveSelf()) << "another level's park is not this one";
}

}  // namespace
}  // namespace vc::game::test
