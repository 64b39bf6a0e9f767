/*
 * Checks how scenes are loaded, replaced and searched through engine.Scenes(). The fixture
 * registers two scene builders, and each test loads scenes at once or over frames, or inspects the
 * scene lists. Spawned recorders write their callbacks into a shared trace as "name:callback", and
 * RunFrames moves the engine on, so counts and positions in that trace show who was woken, updated
 * or destroyed, and in what order. Ref handles held across a load show which objects survived it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace vc::engine {
namespace {

using test::Recorder;
using test::Trace;

// The fixture registers its builders under these two indices. The test for unknown indices relies
// on 7 and -1 staying unregistered, and on exactly two registrations.
constexpr int kMenuScene = 0;
constexpr int kLevelScene = 1;

// Marks the object a scene builder made as the level's landmark.
class Landmark : public Component {};

// In Awake, writes what it can see of its scene into the trace.
class Surveyor : public Recorder {
public:
    using Recorder::Recorder;
    void Awake() override {
        Recorder::Awake();
        Landmark* landmark = Engine::Current().Scenes().FindObjectOfType<Landmark>();
        Note(landmark != nullptr ? "sees " + landmark->gameObject().name : "sees nothing");
        // The count covers child objects and switched-off ones too: in the level that is surveyor,
        // tower, window and hidden, so 4.
        Note("objects " + std::to_string(gameObject().GetScene()->GetAllGameObjects().size()));
    }
};

// Spawns an object carrying another spawner, `depth` times over, when destroyed.
class SpawnOnDestroy : public Component {
public:
    explicit SpawnOnDestroy(int levels) : depth(levels) {}
    void OnDestroy() override {
        // Ends the chain. An object that starts at 4 leaves debris4, which carries 3, and so on
        // down to debris1, which carries 0 and spawns nothing when destroyed.
        if (depth <= 0) return;
        GameObject* debris = GameObject::Create("debris" + std::to_string(depth));
        debris->AddComponent<SpawnOnDestroy>(depth - 1);
    }
    int depth;
};

// Runs an action from Update once.
class OnceInUpdate : public Component {
public:
    std::function<void()> action;
    void Update() override {
        // The exchange empties the member first and calls the function from a temporary. The
        // action can therefore destroy this component, as loading a scene does, without destroying
        // the function that is still running.
        if (action) std::exchange(action, nullptr)();
    }
};

class ScenesTest : public test::EngineTest {
protected:
    // Registering does not run a builder, so both build counters stay at 0 until a test loads a
    // scene.
    void SetUp() override {
        engine.Scenes().Register(kMenuScene, "Menu", [this](Scene&) {
            ++menuBuilds;
            Spawn("menu");
        });
        engine.Scenes().Register(kLevelScene, "Level", [this](Scene&) {
            ++levelBuilds;
            // The surveyor comes first: its Awake must still see the objects made after it.
            GameObject* surveyor = GameObject::Create("surveyor");
            surveyor->AddComponent<Surveyor>(trace, "surveyor");
            GameObject* tower = Spawn("tower");
            tower->AddComponent<Landmark>();
            // As a child of the tower, the window adds to the scene's object count but not to its
            // roots: four objects, three roots.
            Spawn("window", &tower->transform());
            GameObject* hidden = Spawn("hidden");
            // Switched off while the builder still runs, before anything is woken, so its recorder
            // must not log an Awake.
            hidden->SetActive(false);
            traceAtBuildEnd = static_cast<int>(trace.size());
        });
    }

    // Asks the manager on each call, so a check made after a load sees the scene that is active by
    // then.
    Scene& Active() { return *engine.Scenes().ActiveScene(); }

    int menuBuilds = 0;
    int levelBuilds = 0;
    // Length of the trace when the level builder finished. It starts at -1 so that a builder that
    // did not run cannot pass for one that ran without waking anything, which gives 0.
    int traceAtBuildEnd = -1;
};

// The first frame only moves progress to somewhere between 0 and 1 while the menu stays active.
// The second destroys the menu, builds the level and already starts and updates it.
TEST_F(ScenesTest, AsyncLoadCompletesOverTwoFrames) {
    ASSERT_TRUE(engine.Scenes().LoadScene(kMenuScene));
    const std::shared_ptr<AsyncOperation> load = engine.Scenes().LoadSceneAsync(kLevelScene);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->buildIndex, kLevelScene);
    EXPECT_FALSE(load->isDone);
    EXPECT_TRUE(engine.Scenes().IsLoading());
    EXPECT_EQ(levelBuilds, 0) << "nothing happens before the next frame";

    RunFrames(1);
    EXPECT_FALSE(load->isDone);
    EXPECT_GT(load->progress, 0.0f);
    EXPECT_LT(load->progress, 1.0f);
    EXPECT_EQ(Active().BuildIndex(), kMenuScene);
    EXPECT_EQ(CountOf("menu:Update"), 1) << "the old scene still runs while loading";

    RunFrames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_FALSE(engine.Scenes().IsLoading());
    EXPECT_EQ(Active().BuildIndex(), kLevelScene);
    EXPECT_EQ(Active().Name(), "Level");
    EXPECT_EQ(levelBuilds, 1);
    EXPECT_EQ(CountOf("menu:OnDestroy"), 1);
    EXPECT_EQ(CountOf("tower:Start"), 1) << "the new scene starts in the frame it loads";
    EXPECT_EQ(CountOf("tower:Update"), 1);
}

// Each load takes two frames and the second waits for the first, so they finish after frames 2 and
// 4. After frame 3 the second load must still be unfinished.
TEST_F(ScenesTest, QueuedAsyncLoadsCompleteInTurn) {
    const auto first = engine.Scenes().LoadSceneAsync(kMenuScene);
    const auto second = engine.Scenes().LoadSceneAsync(kLevelScene);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    RunFrames(2);
    EXPECT_TRUE(first->isDone);
    EXPECT_FALSE(second->isDone);
    EXPECT_EQ(Active().BuildIndex(), kMenuScene);
    RunFrames(1);
    EXPECT_FALSE(second->isDone);
    RunFrames(1);
    EXPECT_TRUE(second->isDone);
    EXPECT_EQ(Active().BuildIndex(), kLevelScene);
    EXPECT_EQ(menuBuilds, 1);
    EXPECT_EQ(levelBuilds, 1);
}

TEST_F(ScenesTest, UnknownBuildIndexGivesNullAndAnErrorAndLeavesTheSceneAlone) {
    ASSERT_TRUE(engine.Scenes().LoadScene(kMenuScene));
    // A Ref compares equal to nullptr once its object is destroyed, so it can still be checked
    // where a raw pointer would dangle.
    Ref<GameObject> menu = Active().GetRootGameObjects().front();
    for (int index : {7, -1}) {
        EXPECT_EQ(engine.Scenes().LoadSceneAsync(index), nullptr);
        EXPECT_FALSE(engine.Scenes().LoadScene(index));
        const std::string line =
            "Scene with build index " + std::to_string(index) + " couldn't be loaded: it is not in the build";
        EXPECT_TRUE(log.Contains(LogType::Error, line)) << line;
    }
    // Two bad indices, each tried through both load calls, give one error per call.
    EXPECT_EQ(log.Count(LogType::Error), 4);
    EXPECT_FALSE(engine.Scenes().IsLoading());
    // A load needs two frames, so one queued by mistake would have replaced the menu by now.
    RunFrames(3);
    EXPECT_EQ(Active().BuildIndex(), kMenuScene);
    EXPECT_NE(menu, nullptr);
    EXPECT_EQ(engine.Scenes().SceneCountInBuildSettings(), 2);
}

TEST_F(ScenesTest, ReloadDestroysSceneObjectsButKeepsPersistentOnes) {
    ASSERT_TRUE(engine.Scenes().LoadScene(kMenuScene));
    GameObject* keeper = Spawn("keeper");
    GameObject* keeperChild = Spawn("keeperChild", &keeper->transform());
    engine.Scenes().DontDestroyOnLoad(keeperChild);  // moves the whole root
    Ref<GameObject> keeperRef = keeper;
    Ref<GameObject> childRef = keeperChild;
    Ref<GameObject> menu = Active().GetRootGameObjects().front();
    RunFrames(1);
    EXPECT_EQ(keeper->GetScene(), &engine.Scenes().PersistentScene());
    EXPECT_EQ(keeperChild->GetScene(), &engine.Scenes().PersistentScene());

    const auto reload = engine.Scenes().LoadSceneAsync(kMenuScene);
    RunFrames(2);
    ASSERT_TRUE(reload->isDone);
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(CountOf("menu:OnDestroy"), 1);
    EXPECT_EQ(menuBuilds, 2);
    ASSERT_NE(keeperRef, nullptr);
    ASSERT_NE(childRef, nullptr);
    EXPECT_EQ(CountOf("keeper:OnDestroy"), 0);
    EXPECT_EQ(CountOf("keeper:Awake"), 1) << "a survivor is not woken again";
    // One update comes from the frame before the reload and one from each of the two frames the
    // reload takes.
    EXPECT_EQ(CountOf("keeper:Update"), 3) << "and keeps running through the load";
    EXPECT_EQ(CountOf("keeperChild:Update"), 3);
    EXPECT_EQ(childRef->transform().Parent(), &keeperRef->transform());
}

TEST_F(ScenesTest, ObjectParentedUnderAPersistentOneSurvivesALoad) {
    ASSERT_TRUE(engine.Scenes().LoadScene(kMenuScene));
    GameObject* keeper = Spawn("keeper");
    engine.Scenes().DontDestroyOnLoad(keeper);
    GameObject* adopted = Spawn("adopted");
    // Taking a persistent parent moves the object into the persistent scene at once, with no
    // DontDestroyOnLoad call of its own.
    adopted->transform().SetParent(&keeper->transform());
    EXPECT_EQ(adopted->GetScene(), &engine.Scenes().PersistentScene());
    Ref<GameObject> ref = adopted;
    ASSERT_TRUE(engine.Scenes().LoadScene(kLevelScene));
    EXPECT_NE(ref, nullptr);
}

TEST_F(ScenesTest, FindObjectOfTypeLooksInThePersistentSceneFirstThenTheActiveOne) {
    ASSERT_TRUE(engine.Scenes().LoadScene(kLevelScene));
    EXPECT_EQ(engine.Scenes().FindObjectOfType<Landmark>()->gameObject().name, "tower");

    // Created after the tower, so finding it first below cannot come from creation order.
    GameObject* kept = GameObject::Create("kept landmark");
    auto* keptLandmark = kept->AddComponent<Landmark>();
    engine.Scenes().DontDestroyOnLoad(kept);
    EXPECT_EQ(engine.Scenes().FindObjectOfType<Landmark>(), keptLandmark);
    const std::vector<Landmark*> all = engine.Scenes().FindObjectsOfType<Landmark>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], keptLandmark);
    EXPECT_EQ(all[1]->gameObject().name, "tower");

    // Recorders: surveyor, tower, window and the switched-off one.
    EXPECT_EQ(engine.Scenes().FindObjectsOfType<Recorder>().size(), 3u);
    // Passing true takes in switched-off objects, which adds the recorder on "hidden" to the three
    // found without it.
    EXPECT_EQ(engine.Scenes().FindObjectsOfType<Recorder>(true).size(), 4u);

    // With the persistent landmark switched off, the plain search moves on to the active scene,
    // while a search with true still stops at the persistent one.
    kept->SetActive(false);
    EXPECT_EQ(engine.Scenes().FindObjectOfType<Landmark>()->gameObject().name, "tower");
    EXPECT_EQ(engine.Scenes().FindObjectOfType<Landmark>(true), keptLandmark);
    // Takes effect before the call returns, so the next search needs no frame in between.
    Object::DestroyImmediate(kept);
    EXPECT_EQ(engine.Scenes().FindObjectsOfType<Landmark>(true).size(), 1u);
    EXPECT_EQ(engine.Scenes().FindObjectOfType<OnceInUpdate>(true), nullptr);
}

TEST_F(ScenesTest, AwakeOfANewSceneRunsAfterAllItsObjectsExist) {
    ASSERT_TRUE(engine.Scenes().LoadScene(kLevelScene));
    EXPECT_EQ(traceAtBuildEnd, 0) << "nothing wakes while the builder runs";
    // Awake and OnEnable run as a pair for one object before the next object is woken, in creation
    // order, with the child window after its parent.
    const Trace expected{"surveyor:Awake", "surveyor:sees tower", "surveyor:objects 4", "surveyor:OnEnable",
                         "tower:Awake",    "tower:OnEnable",      "window:Awake",       "window:OnEnable"};
    EXPECT_EQ(trace, expected) << "the switched-off object stays asleep";
    EXPECT_EQ(CountOf("hidden:Awake"), 0);
    RunFrames(1);
    EXPECT_EQ(CountOf("surveyor:Start"), 1);
    EXPECT_LT(IndexOf("window:OnEnable"), IndexOf("surveyor:Start")) << "every Awake comes before any Start";
}

TEST_F(ScenesTest, LoadingFromUpdateReplacesTheSceneSafely) {
    ASSERT_TRUE(engine.Scenes().LoadScene(kMenuScene));
    GameObject* trigger = GameObject::Create("trigger");
    auto* once = trigger->AddComponent<OnceInUpdate>();
    // Runs inside the trigger's own Update, so the load destroys the object whose code is still on
    // the stack.
    once->action = [this] { engine.Scenes().LoadScene(kLevelScene); };
    Ref<GameObject> triggerRef = trigger;
    RunFrames(1);
    EXPECT_EQ(triggerRef, nullptr);
    EXPECT_EQ(Active().BuildIndex(), kLevelScene);
    EXPECT_EQ(CountOf("tower:Update"), 0) << "objects of the new scene wait for the next frame";
    EXPECT_EQ(CountOf("tower:LateUpdate"), 0);
    RunFrames(1);
    EXPECT_LT(IndexOf("tower:Start"), IndexOf("tower:Update"));
}

TEST_F(ScenesTest, ObjectsSpawnedFromOnDestroyDuringALoadDieWithTheOldScene) {
    ASSERT_TRUE(engine.Scenes().LoadScene(kMenuScene));
    // Eight wrecks with four levels each could leave 32 pieces of debris if objects spawned during
    // the teardown got into the new scene.
    for (int i = 0; i < 8; ++i) GameObject::Create("wreck")->AddComponent<SpawnOnDestroy>(4);
    RunFrames(1);
    ASSERT_TRUE(engine.Scenes().LoadScene(kLevelScene));
    RunFrames(1);
    // Looks for the component and not for a name, which catches wrecks and debris of any depth
    // alike.
    for (GameObject* object : Active().GetAllGameObjects()) {
        EXPECT_EQ(object->GetComponent<SpawnOnDestroy>(), nullptr) << object->name;
    }
    EXPECT_EQ(Active().GetAllGameObjects().size(), 4u) << "only the new scene's own objects";
}

TEST_F(ScenesTest, ScenesListPersistentThenActive) {
    // The test has loaded nothing yet, and still there is an active scene to list after the
    // persistent one.
    const std::vector<Scene*> loaded = engine.Scenes().LoadedScenes();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0], &engine.Scenes().PersistentScene());
    EXPECT_EQ(loaded[1], engine.Scenes().ActiveScene());
    EXPECT_EQ(loaded[0]->Name(), "DontDestroyOnLoad");
    ASSERT_TRUE(engine.Scenes().LoadScene(kLevelScene));
    std::vector<GameObject*> roots = Active().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0]->name, "surveyor");
    EXPECT_EQ(roots[1]->name, "tower");
    EXPECT_EQ(roots[2]->name, "hidden");
}

}  // namespace
}  // namespace vc::engine
