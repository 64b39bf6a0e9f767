/*
 * Checks how a strip of planets moves along z to bring a requested planet into view, and how the
 * ground objects are switched with it. The fixture builds three planets 1500 units apart; the
 * tests call SurfPlanets, step frames and compare the strip's position and the active grounds.
 * Requests without animation are judged straight after the call, while animated ones need frames
 * to run before the strip arrives. The last test goes through a scene load instead, where the
 * saved world index decides the planet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/SavedKeys.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelsTestWorld.h"
#include "game/levels/SolarSystemManager.h"
#include "platform/anticheat/SecurePrefs.h"
#include "support/GameFixture.h"

namespace vc::game {
namespace {

// A strip of three planets, each with a ground object, showing planet `currPlanet` = 1.
class SolarSystemTest : public test::LevelsTest {
protected:
    // Entry i of planets and entry i of planetGrounds belong together. Planet i sits at z = 1500 *
    // i inside the strip, so the strip shows it from z = -1500 * i, which is -1500 for planet 1.
    void SetUp() override {
        LevelsTest::SetUp();
        engine::GameObject* strip = engine::GameObject::Create("Planets");
        manager = strip->AddComponent<SolarSystemManager>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* planet = engine::GameObject::Create("Planet " + std::to_string(i), &strip->transform());
            planet->transform().localPosition = glm::vec3(0.0f, 0.0f, 1500.0f * static_cast<float>(i));
            manager->planets.push_back(planet);
            engine::GameObject* ground =
                engine::GameObject::Create("Planet ground " + std::to_string(i), &planet->transform());
            ground->SetActive(i == 1);
            manager->planetGrounds.push_back(ground);
        }
        manager->currPlanet = 1;
        // x and y are not zero, so a move that resets them instead of changing z alone fails the
        // position checks.
        strip->transform().localPosition = glm::vec3(5.0f, 7.0f, -1500.0f);
        RunFrames(1);
    }

    glm::vec3 Strip() const { return manager->transform().localPosition; }
    // Dereferences every entry, so it must not be called once a ground has been destroyed.
    std::vector<bool> Grounds() const {
        std::vector<bool> active;
        for (const auto& ground : manager->planetGrounds) active.push_back(ground->ActiveSelf());
        return active;
    }
    // index must be 0 to 2, because operator[] does no range check.
    static std::vector<bool> Only(int index) {
        std::vector<bool> active(3, false);
        active[static_cast<size_t>(index)] = true;
        return active;
    }

    SolarSystemManager* manager = nullptr;
};

TEST_F(SolarSystemTest, ThePlanetShownAlreadyIsLeftAloneWhateverTheAnimationFlag) {
    // -1234 is no planet's place, so even a move to planet 1's own -1500 would be noticed.
    manager->transform().localPosition = glm::vec3(5.0f, 7.0f, -1234.0f);
    for (bool animated : {true, false}) {
        manager->SurfPlanets(1, animated);
        RunFrames(5);
        EXPECT_EQ(Strip(), glm::vec3(5.0f, 7.0f, -1234.0f)) << animated;
        EXPECT_FALSE(manager->IsSliding());
        EXPECT_EQ(Grounds(), Only(1));
    }
}

TEST_F(SolarSystemTest, TheSlideEndsExactlyOnItsPlanetAndOnlyThenSwapsTheGround) {
    struct Case {
        float speed;
        int frames;  // at 60 frames a second
    };
    // A slide lasts 1 / speed seconds, which makes 60, 30 and 240 frames for speeds 1, 2 and 0.25.
    for (const Case& c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{0.25f, 240}}) {
        SCOPED_TRACE(c.speed);
        manager->surfAnimSpeed = c.speed;
        manager->currPlanet = 1;
        manager->SurfPlanets(2, true);
        ASSERT_TRUE(manager->IsSliding());
        // The index changes when the slide starts, not when it arrives. The call also takes the
        // first step itself: at speed 1 the strip is already at -1500 - 25 = -1525.
        EXPECT_EQ(manager->currPlanet, 2);
        // The slide comes from planet 1's place, whatever the strip showed before.
        EXPECT_NEAR(Strip().z, -1500.0f - 1500.0f * c.speed / 60.0f, 0.01f);
        // Together with the step made by the call this stops one step short: at speed 1, 59 of 60
        // steps give -2975. The three frames run later cover the last step with some room for
        // rounding.
        RunFrames(c.frames - 2);
        EXPECT_TRUE(manager->IsSliding());
        EXPECT_GT(Strip().z, -3000.0f);
        EXPECT_EQ(Grounds(), Only(1)) << "the ground changes when the slide arrives";
        RunFrames(3);
        EXPECT_FALSE(manager->IsSliding());
        EXPECT_EQ(Strip(), glm::vec3(5.0f, 7.0f, -3000.0f));
        EXPECT_EQ(Grounds(), Only(2));
        // Puts strip and ground back on planet 1, since the next case expects ground 1 to be
        // active during its slide.
        manager->SurfPlanets(1, false);
    }
}

TEST_F(SolarSystemTest, SlidingToTheFirstPlanetComesRoundFromTheLast) {
    manager->SurfPlanets(0, true);
    // The 3000 units from the last planet to the first still take one second, so a step is 50
    // units: -2950 after the call and -1500 after 30 steps.
    EXPECT_NEAR(Strip().z, -3000.0f + 3000.0f / 60.0f, 0.01f);
    RunFrames(29);
    EXPECT_NEAR(Strip().z, -1500.0f, 0.01f);
    RunFrames(40);
    EXPECT_EQ(Strip(), glm::vec3(5.0f, 7.0f, 0.0f));
    EXPECT_EQ(Grounds(), Only(0));
}

TEST_F(SolarSystemTest, WithoutAnimationTheStripJumpsAndIndicesOutsideItAreLimited) {
    struct Case {
        int target;
        int shown;
    };
    // Each target differs from the one before it, starting from the fixture's 1, because a request
    // for the current index does nothing.
    for (const Case& c : {Case{2, 2}, Case{-3, 0}, Case{7, 2}, Case{1, 1}, Case{-1, 0}}) {
        SCOPED_TRACE(c.target);
        manager->SurfPlanets(c.target, false);
        EXPECT_FALSE(manager->IsSliding());
        EXPECT_EQ(manager->currPlanet, c.target) << "the index asked for is remembered as it came";
        EXPECT_EQ(Strip(), glm::vec3(5.0f, 7.0f, -1500.0f * static_cast<float>(c.shown)));
        EXPECT_EQ(Grounds(), Only(c.shown));
    }
}

TEST_F(SolarSystemTest, AnIndexPastTheStripSlidesToTheLastPlanet) {
    manager->SurfPlanets(9, true);
    RunFrames(70);
    EXPECT_EQ(Strip(), glm::vec3(5.0f, 7.0f, -3000.0f));
    EXPECT_EQ(Grounds(), Only(2));
}

TEST_F(SolarSystemTest, ANewRequestStopsTheRunningSlide) {
    manager->SurfPlanets(2, true);
    RunFrames(10);
    manager->SurfPlanets(0, false);
    EXPECT_EQ(Strip(), glm::vec3(5.0f, 7.0f, 0.0f));
    // 100 frames are more than the stopped slide had left, so a leftover step would show.
    RunFrames(100);
    EXPECT_EQ(Strip(), glm::vec3(5.0f, 7.0f, 0.0f)) << "the first slide never comes back";
    EXPECT_EQ(Grounds(), Only(0));
}

TEST_F(SolarSystemTest, AnEmptyStripRemembersTheIndexAndTouchesNothing) {
    manager->planets.clear();
    manager->planetGrounds.clear();
    // Without planets the index used for the position falls to 0, while currPlanet keeps the 2.
    manager->SurfPlanets(2, true);
    RunFrames(70);
    EXPECT_EQ(manager->currPlanet, 2);
    EXPECT_EQ(Strip(), glm::vec3(5.0f, 7.0f, 0.0f)) << "an empty strip has only planet 0";
}

TEST_F(SolarSystemTest, ADestroyedGroundIsSkipped) {
    // The entry stays in the list but its object is gone. The switch has to pass over it and still
    // reach entries 1 and 2, which are checked one by one for the same reason.
    engine::Object::DestroyImmediate(manager->planetGrounds[0].Get());
    manager->SurfPlanets(2, false);
    EXPECT_FALSE(manager->planetGrounds[1]->ActiveSelf());
    EXPECT_TRUE(manager->planetGrounds[2]->ActiveSelf());
}

// The game scene with a planet strip added: loading a level slides the strip to its world.
class SolarSystemInGameTest : public vc::test::GameFixture {};

TEST_F(SolarSystemInGameTest, LoadingALevelSlidesToItsWorld) {
    // Must be saved before the scene loads, because loading the level takes its world, and so the
    // planet, from this value.
    anticheat::SecurePrefs::SetInt(keys::WorldIndex, 2);
    Engine().Scenes().LoadScene(scenes::kGameSceneIndex);
    // The game scene's own strip, one planet per world.
    auto* manager = Engine().Scenes().FindObjectOfType<SolarSystemManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->planets.size(), 4u);
    engine::GameObject* strip = &manager->gameObject();
    RunFrames(1);
    ASSERT_EQ(LevelManager::instance()->worldIndex, 2);
    EXPECT_EQ(manager->currPlanet, 2);
    EXPECT_TRUE(manager->IsSliding());
    EXPECT_LT(strip->transform().localPosition.z, -1500.0f) << "it comes from planet 1";
    RunSeconds(1.1);
    EXPECT_EQ(strip->transform().localPosition.z, -3000.0f);
}

}  // namespace
}  // namespace vc::game
