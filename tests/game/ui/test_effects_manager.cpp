/*
 * Pins down how the effects manager pools its effects: waking it makes switched-off copies of each
 * template, a request places and shows the first free copy, and a pool with none free grows up to
 * a limit, after which requests are dropped. The fixture builds a manager from small made-up
 * recipes, and each test then sends requests and inspects the pool and the holder's children.
 * Templates must be in place before the holder is switched on, because that is when the pools are
 * made. Set-up mistakes are checked through the captured log.
 */
#include "game/ui/EffectsManager.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

using engine::GameObject;
using engine::LogType;

// Counts how often its effect is shown, so a test can tell which copy a request used.
class ShowCounter final : public engine::Component {
public:
    // Goes up each time the object becomes active, including the moment a copy is first made, so
    // expected counts start from one and not from zero.
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// An effect recipe: a root carrying a counter, with one child, as real effects have.
engine::Prefab EffectPrefab(const std::string& name) {
    // The recipe fills in a fresh root, so each object made from it has its own counter and its
    // own child.
    return {name, [](GameObject& root) {
                root.AddComponent<ShowCounter>();
                GameObject::Create("Particles", &root.transform());
            }};
}

// The tolerance absorbs rounding from turning and from converting between local and world space;
// the label tells which check failed.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class EffectsManagerTest : public ::testing::Test {
protected:
    // The manager as a scene sets it up: fields first, then the object wakes.
    EffectsManager& MakeManager(std::vector<EffectModel> templates, int perType = 3, int maxPerType = 50) {
        // Switching the holder off first keeps the manager asleep while its fields are filled in.
        // Switching it on at the end makes the pools, so callers can look at them as soon as this
        // returns.
        holder = GameObject::Create("Effects");
        holder->SetActive(false);
        manager = holder->AddComponent<EffectsManager>();
        manager->effectModels = std::move(templates);
        manager->effectPerType = perType;
        manager->maxEffectsPerType = maxPerType;
        holder->SetActive(true);
        return *manager;
    }

    // Throws when the kind has no pool, so tests that expect none ask the map for a count instead.
    // The returned vector may grow on a later request, so keep a reference to the pool and not to
    // one of its entries.
    std::vector<EffectModel>& Pool(EffectType type) { return manager->spawnedEffects.at(type); }

    static int ActiveCount(const std::vector<EffectModel>& pool) {
        int active = 0;
        // Asks for activity in the hierarchy, so a copy under a switched-off parent is not counted
        // even if its own switch is on.
        for (const EffectModel& effect : pool) active += effect.obj->ActiveInHierarchy() ? 1 : 0;
        return active;
    }

    void Request(EffectType type, glm::vec3 at = glm::vec3(0.0f)) {
        manager->RequestEffect(type, at, glm::vec3(0.0f), 1.0f);
    }

    test::LogCapture log;
    engine::Engine engine;
    GameObject* holder = nullptr;
    EffectsManager* manager = nullptr;
};

TEST_F(EffectsManagerTest, FirstEnableMakesSwitchedOffCopiesOfEachTemplateUnderTheManager) {
    EffectsManager& effects = MakeManager({{EffectType::Coin, nullptr, EffectPrefab("CoinFx")},
                                           {EffectType::Confetti, nullptr, EffectPrefab("ConfettiFx")}});
    ASSERT_EQ(effects.spawnedEffects.size(), 2u);
    for (const auto& [type, name] :
         {std::pair{EffectType::Coin, "CoinFx"}, std::pair{EffectType::Confetti, "ConfettiFx"}}) {
        const std::vector<EffectModel>& pool = Pool(type);
        ASSERT_EQ(pool.size(), 3u) << name;
        for (const EffectModel& effect : pool) {
            ASSERT_TRUE(effect.obj) << name;
            EXPECT_EQ(effect.effectType, type);
            EXPECT_EQ(effect.obj->name, name);
            EXPECT_FALSE(effect.obj->ActiveSelf()) << name;
            EXPECT_EQ(effect.obj->transform().Parent(), &holder->transform()) << name;
        }
    }
    // Two kinds with three copies each, and nothing else under the holder.
    EXPECT_EQ(holder->transform().ChildCount(), 6);
    EXPECT_EQ(log.Count(LogType::Error), 0);

    // Switching the manager off and on again keeps the pools it has.
    const GameObject* first = Pool(EffectType::Coin)[0].obj.Get();
    holder->SetActive(false);
    holder->SetActive(true);
    // The same object at the same place shows the second enable did not rebuild the pool, and the
    // unchanged child count shows it added nothing beside it.
    EXPECT_EQ(Pool(EffectType::Coin)[0].obj.Get(), first);
    EXPECT_EQ(holder->transform().ChildCount(), 6);
}

TEST_F(EffectsManagerTest, ASecondTemplateOfOneKindIsASetUpErrorAndTheFirstIsKept) {
    MakeManager({{EffectType::Coin, nullptr, EffectPrefab("FirstCoin")},
                 {EffectType::Coin, nullptr, EffectPrefab("SecondCoin")}});
    EXPECT_TRUE(log.Mentions(LogType::Error, "second Coin template (\"SecondCoin\")"));
    ASSERT_EQ(Pool(EffectType::Coin).size(), 3u);
    for (const EffectModel& effect : Pool(EffectType::Coin)) EXPECT_EQ(effect.obj->name, "FirstCoin");
    // Three children, not six: the rejected template made no copies at all.
    EXPECT_EQ(holder->transform().ChildCount(), 3);

    // Growth copies the first template too.
    for (int i = 0; i < 4; ++i) Request(EffectType::Coin);
    // Three requests use up the copies made at the start and the fourth adds one, so index 3 is
    // the grown copy.
    ASSERT_EQ(Pool(EffectType::Coin).size(), 4u);
    EXPECT_EQ(Pool(EffectType::Coin)[3].obj->name, "FirstCoin");
}

TEST_F(EffectsManagerTest, ATemplateWithoutARecipeIsLeftOutWithAnError) {
    // The empty braces are a recipe with no function to run. It stands first in the list so the
    // test also shows that a bad template does not stop the good one after it.
    MakeManager({{EffectType::Blood, nullptr, engine::Prefab{"Broken", {}}},
                 {EffectType::Coin, nullptr, EffectPrefab("CoinFx")}});
    EXPECT_TRUE(log.Mentions(LogType::Error, "the Blood template has nothing to copy"));
    // The kind gets no entry in the map at all, rather than an empty pool.
    EXPECT_EQ(manager->spawnedEffects.count(EffectType::Blood), 0u);
    EXPECT_EQ(Pool(EffectType::Coin).size(), 3u);
}

TEST_F(EffectsManagerTest, ARequestUsesTheFirstSwitchedOffCopy) {
    MakeManager({{EffectType::Sparkles, nullptr, EffectPrefab("Sparkles")}});
    std::vector<EffectModel>& pool = Pool(EffectType::Sparkles);

    Request(EffectType::Sparkles);
    EXPECT_TRUE(pool[0].obj->ActiveSelf());
    Request(EffectType::Sparkles);
    EXPECT_TRUE(pool[1].obj->ActiveSelf());
    EXPECT_FALSE(pool[2].obj->ActiveSelf());

    // An effect that ends switches itself off and is the next one used.
    pool[0].obj->SetActive(false);
    // Copies 0 and 2 are both free here, and the lower index must win. The new position proves the
    // copy was placed again and not merely switched on.
    Request(EffectType::Sparkles, glm::vec3(7.0f, 0.0f, 0.0f));
    EXPECT_TRUE(pool[0].obj->ActiveSelf());
    EXPECT_FALSE(pool[2].obj->ActiveSelf());
    ExpectNear(pool[0].obj->transform().Position(), glm::vec3(7.0f, 0.0f, 0.0f), "reused copy");
    // Once while it was made, then once per show.
    EXPECT_EQ(pool[0].obj->GetComponent<ShowCounter>()->enables, 3);
    EXPECT_EQ(pool.size(), 3u);
}

TEST_F(EffectsManagerTest, ACopySwitchedOffThroughItsParentCountsAsFree) {
    MakeManager({{EffectType::SmokeHit, nullptr, EffectPrefab("Smoke")}});
    std::vector<EffectModel>& pool = Pool(EffectType::SmokeHit);
    for (int i = 0; i < 3; ++i) Request(EffectType::SmokeHit);
    ASSERT_EQ(ActiveCount(pool), 3);

    // The second copy was carried off under an object that is now switched off.
    GameObject* carrier = GameObject::Create("Carrier");
    // The copy leaves the holder's children but stays in the pool, so the pool must judge it by
    // its state and not by its parent.
    pool[1].obj->transform().SetParent(&carrier->transform());
    carrier->SetActive(false);
    // The copy's own switch is still on, so a search that looked at that alone would call it busy
    // and grow the pool to four.
    ASSERT_TRUE(pool[1].obj->ActiveSelf());

    Request(EffectType::SmokeHit, glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(pool.size(), 3u);
    ExpectNear(pool[1].obj->transform().Position(), glm::vec3(0.0f, 5.0f, 0.0f), "copy under a switched-off parent");
}

TEST_F(EffectsManagerTest, ARequestForAKindWithoutATemplateDoesNothing) {
    MakeManager({{EffectType::Coin, nullptr, EffectPrefab("CoinFx")}});
    // Taken before the request, so a copy made for the unknown kind would show as an extra child.
    const int children = holder->transform().ChildCount();
    manager->RequestEffect(EffectType::Cloud, glm::vec3(1.0f), glm::vec3(0.0f), 1.0f);
    EXPECT_EQ(manager->spawnedEffects.count(EffectType::Cloud), 0u);
    EXPECT_EQ(holder->transform().ChildCount(), children);
    EXPECT_EQ(ActiveCount(Pool(EffectType::Coin)), 0);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(EffectsManagerTest, ADestroyedCopyLeavesThePoolAndStopsCounting) {
    // Two copies with a limit of two: the pool starts full, so a request can succeed only if the
    // destroyed copy's place is given back.
    MakeManager({{EffectType::Coin, nullptr, EffectPrefab("CoinFx")}}, 2, 2);
    Request(EffectType::Coin);
    Request(EffectType::Coin);
    engine::Object::DestroyImmediate(Pool(EffectType::Coin)[0].obj.Get());

    // Dropping the dead entry leaves one copy, which is under the limit, so the pool grows back to
    // two and both are showing. Had the dead entry still counted, this request would have been
    // dropped.
    Request(EffectType::Coin);
    const std::vector<EffectModel>& pool = Pool(EffectType::Coin);
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(ActiveCount(pool), 2);
}

struct PlacementCase {
    glm::vec3 at;
    glm::vec3 rot;
    float scaleMultiplier;
    // World forward and up after the turn, worked out by hand.
    glm::vec3 forward;
    // Forward and up together fix the whole rotation; forward alone would miss a roll around it.
    glm::vec3 up;
};

TEST_F(EffectsManagerTest, ACopyIsPlacedScaledAndTurnedInWorldSpace) {
    MakeManager({{EffectType::Confetti, nullptr, EffectPrefab("Confetti")}}, 1);
    // The manager stands moved and turned, so local and world values differ.
    holder->transform().localPosition = glm::vec3(100.0f, -20.0f, 3.0f);
    // With the parent turned a quarter, a rotation written as a local value would come out 90
    // degrees off in the checks below.
    holder->transform().localEulerAngles = glm::vec3(0.0f, 90.0f, 0.0f);

    // A turn of 90 degrees about y takes forward from (0, 0, 1) to (1, 0, 0) and leaves up alone;
    // 90 degrees about x points forward down to (0, -1, 0) and brings up to (0, 0, 1).
    const PlacementCase cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
        {{12.0f, 3.0f, -30.0f}, {0.0f, 90.0f, 0.0f}, 2.5f, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{-4.0f, 8.0f, 1.0f}, {90.0f, 0.0f, 0.0f}, 10.0f, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
        {{5.0f, 5.0f, 5.0f}, {0.0f, 180.0f, 0.0f}, 0.5f, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}},
    };
    GameObject* effect = Pool(EffectType::Confetti)[0].obj.Get();
    for (const PlacementCase& c : cases) {
        // Frees the single copy for the next case; left on, it would be busy and the pool would
        // grow to a second one.
        effect->SetActive(false);
        manager->RequestEffect(EffectType::Confetti, c.at, c.rot, c.scaleMultiplier);
        ASSERT_EQ(Pool(EffectType::Confetti).size(), 1u);
        ASSERT_TRUE(effect->ActiveInHierarchy());
        const engine::Transform& placed = effect->transform();
        ExpectNear(placed.Position(), c.at, "position");
        // The same copy serves each case, so the scale must be set and not multiplied onto the
        // last: after 2.5 the next case expects 10, not 25.
        ExpectNear(placed.localScale, glm::vec3(c.scaleMultiplier), "scale");
        ExpectNear(placed.Forward(), c.forward, "forward");
        ExpectNear(placed.Up(), c.up, "up");
    }
}

// The first two fields set up the pool, the third is how many requests are sent with none ending
// in between, and the last is the pool's size afterwards.
struct GrowthCase {
    int effectPerType;
    int maxEffectsPerType;
    int requests;
    int expectedCopies;
};

class EffectsPoolGrowthTest : public EffectsManagerTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(EffectsPoolGrowthTest, APoolGrowsUpToItsLargestSizeThenDropsRequests) {
    const GrowthCase c = GetParam();
    MakeManager({{EffectType::Coin, nullptr, EffectPrefab("CoinFx")}}, c.effectPerType, c.maxEffectsPerType);
    // The request's number is used as its x position, so the check at the end can tell which
    // request each copy served.
    for (int i = 0; i < c.requests; ++i) Request(EffectType::Coin, glm::vec3(static_cast<float>(i), 0.0f, 0.0f));

    const std::vector<EffectModel>& pool = Pool(EffectType::Coin);
    ASSERT_EQ(static_cast<int>(pool.size()), c.expectedCopies);
    // Free copies stay off when requests are few: 2 requests on 3 copies show 2. When requests are
    // many the pool is the limit: 7 requests on 5 copies show 5.
    EXPECT_EQ(ActiveCount(pool), std::min(c.requests, c.expectedCopies));
    EXPECT_EQ(holder->transform().ChildCount(), c.expectedCopies);
    for (const EffectModel& effect : pool) {
        EXPECT_EQ(effect.obj->transform().Parent(), &holder->transform());
        EXPECT_EQ(effect.obj->name, "CoinFx");
    }
    // Each shown copy went where its request asked: no request moved a busy copy.
    for (int i = 0; i < std::min(c.requests, c.expectedCopies); ++i) {
        EXPECT_FLOAT_EQ(pool[static_cast<size_t>(i)].obj->transform().Position().x, static_cast<float>(i));
    }
}

// The case that starts with no copies shows that growth works from the template, since there is no
// earlier copy to take after. In the last case the starting size of 5 stands although the limit is
// 3; the limit stops growth but does not trim.
INSTANTIATE_TEST_SUITE_P(Pools, EffectsPoolGrowthTest,
                         ::testing::Values(GrowthCase{3, 50, 51, 50},  // fifty shown, the last dropped
                                           GrowthCase{3, 50, 2, 3},    // no growth while copies are free
                                           GrowthCase{3, 5, 4, 4},     // one new copy
                                           GrowthCase{0, 2, 3, 2},     // an empty pool still grows
                                           GrowthCase{5, 3, 7, 5}));   // made above the largest size: never grows

}  // namespace
}  // namespace vc::game
