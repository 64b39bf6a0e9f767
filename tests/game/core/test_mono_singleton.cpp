/*
 * Checks how MonoSingleton finds, creates, keeps and drops its single instance across scene loads.
 * One test manager is bound to its scene and counts its Init calls; the other keeps the base
 * behaviour and moves to the persistent scene. The fixture registers a scene that builds a chosen
 * number of managers, so loading it again replaces them and a number above one provokes
 * duplicates. The captured log tells a normal lookup from one that had to create a temporary
 * object.
 */
#include <gtest/gtest.h>

#include "game/core/MonoSingleton.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

using engine::LogType;

// Counts across all instances of the test manager, since the rule under test concerns the type and
// not one object. SetUp returns it to zero for each test.
int initCalls = 0;

// A manager that stays scene-scoped, as every manager of the game does.
class SceneManagerUnderTest final : public MonoSingleton<SceneManagerUnderTest> {
public:
    // The flag is cleared before the base Init runs, so the base already sees a scene-scoped
    // manager and not its persistent default.
    void Init() override {
        ++initCalls;
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }
};

// One that keeps the base default and so survives scene loads.
class PersistentManager final : public MonoSingleton<PersistentManager> {};

class MonoSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        initCalls = 0;
        // The scene builder captures the fixture and reads managersPerScene when the scene loads,
        // so a test may change the number after SetUp as long as it does so before LoadScene.
        engine.Scenes().Register(0, "Level", [this](engine::Scene&) {
            for (int i = 0; i < managersPerScene; ++i) {
                engine::GameObject::Create("Manager " + std::to_string(i))->AddComponent<SceneManagerUnderTest>();
            }
        });
    }

    int managersPerScene = 1;
    // Declared before the engine and therefore destroyed after it, so the capture is still in
    // place while the engine shuts down.
    test::LogCapture log;
    engine::Engine engine;
};

TEST_F(MonoSingletonTest, InitRunsOncePerTypeAcrossSceneReloads) {
    engine.Scenes().LoadScene(0);
    SceneManagerUnderTest* first = SceneManagerUnderTest::instance();
    ASSERT_NE(first, nullptr);
    // The reference compares equal to null once its object is destroyed, which a raw pointer
    // cannot show. After the reload, first serves only as an address to compare with.
    engine::Ref<SceneManagerUnderTest> firstRef = first;
    EXPECT_EQ(initCalls, 1);

    engine.Scenes().LoadScene(0);
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(firstRef, nullptr) << "the old scene's manager must not survive the reload";
    SceneManagerUnderTest* second = SceneManagerUnderTest::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(initCalls, 1) << "Init runs for the first instance of the process only";
    EXPECT_FALSE(SceneManagerUnderTest::isTemporaryInstance());
}

TEST_F(MonoSingletonTest, DuplicateDestroysItselfAndTheFirstStays) {
    // Three managers in one scene give one survivor and two errors, one from each duplicate. The
    // name Manager 0 shows that the first one created wins, and Init must not run for the others.
    managersPerScene = 3;
    engine.Scenes().LoadScene(0);
    const auto managers = engine.Scenes().FindObjectsOfType<SceneManagerUnderTest>();
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers.front()->gameObject().name, "Manager 0");
    EXPECT_EQ(SceneManagerUnderTest::instance(), managers.front());
    EXPECT_EQ(log.Count(LogType::Error), 2);
    EXPECT_TRUE(
        log.Contains(LogType::Error, "Another instance of SceneManagerUnderTest is already exist! Destroying self..."));
    EXPECT_EQ(initCalls, 1);
}

TEST_F(MonoSingletonTest, MissingInstanceIsCreatedAsATemporaryOneWithAWarning) {
    // No scene has been loaded, so the lookup has nothing to find and must create the object
    // itself.
    SceneManagerUnderTest* created = SceneManagerUnderTest::instance();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(SceneManagerUnderTest::isTemporaryInstance());
    EXPECT_EQ(created->gameObject().name, "Temp Instance of SceneManagerUnderTest");
    EXPECT_TRUE(log.Contains(LogType::Warning, "No instance of SceneManagerUnderTest, a temporary one is created."));
    EXPECT_EQ(initCalls, 1);
    // The next lookup finds the same object and warns no more.
    EXPECT_EQ(SceneManagerUnderTest::instance(), created);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST_F(MonoSingletonTest, DefaultManagerSurvivesSceneLoadsAndSceneScopedOneDoesNot) {
    engine.Scenes().LoadScene(0);
    // The registered scene does not build this type, so this lookup creates it. Even such a
    // temporary instance has to move to the persistent scene and outlive the next load.
    PersistentManager* persistent = PersistentManager::instance();
    ASSERT_NE(persistent, nullptr);
    engine::Ref<PersistentManager> persistentRef = persistent;
    engine.Scenes().LoadScene(0);
    engine.Frame(1.0 / 60.0);
    EXPECT_EQ(persistentRef.Get(), persistent);
    EXPECT_EQ(persistent->gameObject().GetScene(), &engine.Scenes().PersistentScene());
    EXPECT_NE(SceneManagerUnderTest::instance()->gameObject().GetScene(), &engine.Scenes().PersistentScene());
}

TEST_F(MonoSingletonTest, QuitForgetsTheInstance) {
    engine.Scenes().LoadScene(0);
    SceneManagerUnderTest* manager = SceneManagerUnderTest::instance();
    // Quitting clears the remembered pointer but does not destroy the object. A later lookup must
    // search the scenes first; if it created a new one at once, the pointer would differ and a
    // warning would be logged.
    engine.SendApplicationQuit();
    // The lookup finds the same live object again rather than making a temporary one.
    EXPECT_EQ(SceneManagerUnderTest::instance(), manager);
    EXPECT_EQ(log.Count(LogType::Warning), 0);
}

}  // namespace
}  // namespace vc::game
