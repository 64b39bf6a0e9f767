// Flights into the funnel: thinning, physical voxels, the swap, whole chunks, other objects and
// adverts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/tornado/TornadoFixture.h"
#include "game/tornado/TornadoFlights.h"
#include "game/ui/EffectsManager.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/Prefab.h"
#include "platform/voxel/ChunkColliderPhysics.h"
#include "platform/voxel/VoxelPlaceholder.h"

namespace vc::game::test {
namespace {

using engine::GameObject;

// Counts how often a coin effect is switched on.
class CoinShown final : public engine::Component {
public:
    // One count for all coin effects, kept beyond the end of a test. MakeEffects sets it to 0, so
    // a test that reads it has to call that first.
    static inline int shown = 0;
    void OnEnable() override { ++shown; }
};

class TornadoFlightsTest : public TornadoTest {
protected:
    // Over the middle of the chunk column at grid place (0, *, 0), so a whole chunk layer lies in
    // the trigger.
    glm::vec3 TornadoAt() const override { return glm::vec3(8.0f, 57.0f, 8.0f); }

    void SetUp() override {
        TornadoTest::SetUp();
        // Selects the physical route, where a held-back voxel may be swapped in for an old one.
        // The base set-up has to run first because it provides the tornado, and the starting money
        // is read last so that Earned begins at 0.
        tornado->isUsingTornadoVoxelFX = false;
        startMoney = Money();
    }

    float Money() const { return static_cast<float>(tornado->money); }
    float Earned() const { return Money() - startMoney; }
    float Income() const { return tornado->GetCurrentIncomeValue(); }

    // An object the trigger is not near, so only the test's own calls take it: a trigger box on
    // `layer`, with a model as first child unless told otherwise.
    GameObject* MakeObject(int layer, glm::vec3 at = glm::vec3(300.0f, 60.0f, 300.0f), bool withModel = true) {
        GameObject* object = GameObject::Create("Object");
        object->transform().SetPosition(at);
        object->SetLayer(layer);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        if (withModel) GameObject::Create("Model", &object->transform());
        return object;
    }
    GameObject* MakeFlyer(glm::vec3 at = glm::vec3(300.0f, 60.0f, 300.0f), bool withModel = true) {
        return MakeObject(TornadoController::kPhysicalVoxelLayer, at, withModel);
    }
    static engine::Collider& ColliderOf(GameObject& object) {
        engine::Collider* collider = object.GetComponent<engine::Collider>();
        EXPECT_NE(collider, nullptr) << object.name;
        return *collider;
    }

    // Calls the tornado as a trigger contact would, so a test decides which object is taken and
    // when.
    void Take(GameObject& object) { tornado->AttractVoxel(ColliderOf(object), TornadoController::kPhysicalVoxelLayer); }
    bool InFlight(const GameObject& object) const {
        // Voxels and whole chunks are registered by instance id. Other objects fly without being
        // registered, so this is false for them even on their way.
        return tornado->inTornadoObjsTransform.contains(object.GetInstanceID());
    }
    int PositionInInstanceID(int id) const {
        const auto& entries = tornado->instanceID;
        // Searches by id because positions shift down when an earlier entry is removed; -1 means
        // that the object is no longer listed.
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [id](const ObjectIdentification& e) { return e.objectInstance == id; });
        return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
    }

    // Converts the first `count` voxels of the chunk as a chunk request does and returns their objects.
    std::vector<GameObject*> Convert(ChunkController* chunk, std::size_t count = static_cast<std::size_t>(-1)) {
        // The default count is the largest size_t, so the minimum takes the whole list when no
        // count is given.
        const std::size_t n = std::min(count, chunk->VoxelList().size());
        const std::vector<voxel::VoxelIndex> records(chunk->VoxelList().begin(),
                                                     chunk->VoxelList().begin() + static_cast<std::ptrdiff_t>(n));
        // The tornado's own counter and index table are handed in, so the new objects are booked
        // as converted there and can later be matched to their voxels.
        environment->Modified_VoxelGetDynamic(records, true, tornado->dynamicObjCount,
                                              tornado->currentDynamicVoxelIndices);
        std::vector<GameObject*> objects;
        for (const voxel::VoxelIndex& record : records) {
            const auto found = record.chunk->placeholders.find(record.voxelIndex);
            EXPECT_NE(found, record.chunk->placeholders.end()) << "voxel " << record.voxelIndex;
            if (found != record.chunk->placeholders.end()) objects.push_back(&found->second->gameObject());
        }
        return objects;
    }

    // Runs frames until `done` holds or `seconds` of game time have passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // Counts game time in frames of 1/60 s, so 0.5 s is 30 frames. The condition is asked
        // before each frame and once more after the last one.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }

    bool BookkeepingEmpty() const {
        // Covers the four containers only. The counters numberOfCubesAttracted and dynamicObjCount
        // are checked separately, and nonDynamicTakenChunks is left out because it keeps its
        // entries until the next reset.
        return tornado->inTornadoObjsTransform.empty() && tornado->instanceID.empty() &&
               tornado->currentAttractionCoroutineHandlers.empty() && tornado->currentDynamicVoxelIndices.empty();
    }

    // An effects manager whose coin effects count themselves.
    void MakeEffects() {
        GameObject* holder = GameObject::Create("Effects");
        // Inactive while the manager is added and filled in, so that it first becomes active with
        // its models and its count per type in place.
        holder->SetActive(false);
        auto* effects = holder->AddComponent<EffectsManager>();
        effects->effectModels = {{EffectType::Coin, nullptr,
                                  engine::Prefab{"Coin", [](GameObject& root) { root.AddComponent<CoinShown>(); }}}};
        effects->effectPerType = 2;
        holder->SetActive(true);
        // Zeroed after the activation, so coins switched on while the manager sets itself up are
        // not counted as payments.
        CoinShown::shown = 0;
    }

    float startMoney = 0.0f;
};

// ---------------------------------------------------------------------------------------------
// Thinning

TEST_F(TornadoFlightsTest, ThinningNeverHoldsBackWithSpacingUpToTen) {
    struct Case {
        int minSpacing;
        int maxSpacing;
        int inFlight;
    };
    // The draw runs from the lower spacing up to but not including the upper one, and a voxel is
    // held back above 9. With an upper spacing of 10 the largest draw is 9, so crowds far above
    // maxCubesAttract still let each newcomer in.
    const Case cases[] = {{0, 8, 1000}, {0, 8, 501}, {0, 10, 1000}, {5, 10, 800}};
    // On the particle route a held-back voxel is not swapped in, so one that was held back would
    // show here as not in flight.
    tornado->isUsingTornadoVoxelFX = true;
    tornado->maxCubesAttract = 500;
    tornado->currentTopMaxCubesToAttract = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spacing " << c.minSpacing << ".." << c.maxSpacing << ", in flight "
                                        << c.inFlight);
        tornado->minSpacingValue = c.minSpacing;
        tornado->maxSpacingValue = c.maxSpacing;
        int taken = 0;
        for (int i = 0; i < 300; ++i) {
            GameObject* flyer = MakeFlyer();
            // Set again for each newcomer because a take raises the count; otherwise it would soon
            // pass the top limit of 1000 and refuse them for another reason.
            tornado->numberOfCubesAttracted = c.inFlight;
            Take(*flyer);
            taken += InFlight(*flyer) ? 1 : 0;
        }
        EXPECT_EQ(taken, 300);
    }
}

TEST_F(TornadoFlightsTest, ThinningAtSpacingTwentyHoldsBackAboutHalfOfTheNewcomers) {
    tornado->isUsingTornadoVoxelFX = true;  // held-back voxels are not offered to the swap
    tornado->minSpacingValue = 0;
    tornado->maxSpacingValue = 20;
    tornado->maxCubesAttract = 500;
    tornado->currentTopMaxCubesToAttract = 1000;
    constexpr int kNewcomers = 2000;
    int taken = 0;
    for (int i = 0; i < kNewcomers; ++i) {
        GameObject* flyer = MakeFlyer();
        // Exactly the top limit, which still allows a take, and above maxCubesAttract, so the draw
        // alone decides.
        tornado->numberOfCubesAttracted = 1000;
        Take(*flyer);
        if (InFlight(*flyer)) {
            ++taken;
            EXPECT_EQ(flyer->Layer(), TornadoController::kVoxelInFlightLayer);
        } else {
            EXPECT_EQ(flyer->Layer(), TornadoController::kPhysicalVoxelLayer) << "a held-back voxel waits on its layer";
        }
    }
    // r is drawn from 0..19 and r > 9 holds back: one in two. Bounds of about five deviations.
    EXPECT_GT(taken, 890);
    EXPECT_LT(taken, 1110);
    // A held-back voxel must leave no trace in the books, so their size equals the number taken.
    EXPECT_EQ(tornado->instanceID.size(), static_cast<std::size_t>(taken));
    EXPECT_EQ(tornado->currentAttractionCoroutineHandlers.size(), static_cast<std::size_t>(taken));

    // At maxCubesAttract itself no thinning happens.
    for (int i = 0; i < 200; ++i) {
        GameObject* flyer = MakeFlyer();
        tornado->numberOfCubesAttracted = 500;
        Take(*flyer);
        EXPECT_TRUE(InFlight(*flyer));
    }
}

TEST_F(TornadoFlightsTest, AHeldBackVoxelIsOfferedToTheSwapOnThePhysicalRoute) {
    tornado->minSpacingValue = 0;
    tornado->maxSpacingValue = 20;
    tornado->maxCubesAttract = 500;
    tornado->currentTopMaxCubesToAttract = 1000;
    // Fewer than 500 are in flight here, so none is thinned out. 201 is the smallest crowd in
    // which the swap does anything.
    for (int i = 0; i < 201; ++i) Take(*MakeFlyer());
    ASSERT_EQ(tornado->instanceID.size(), 201u);

    constexpr int kNewcomers = 40;
    for (int i = 0; i < kNewcomers; ++i) {
        GameObject* flyer = MakeFlyer();
        tornado->numberOfCubesAttracted = 1000;
        Take(*flyer);
        EXPECT_TRUE(InFlight(*flyer)) << "taken, or given an old voxel's place";
    }
    // A swap takes one entry out and puts one in, so the list grows only by the newcomers taken
    // directly. With one in two held back, 40 newcomers give both outcomes all but certainly.
    const int direct = static_cast<int>(tornado->instanceID.size()) - 201;
    const int swapped = kNewcomers - direct;
    EXPECT_GT(direct, 0);
    EXPECT_GT(swapped, 0);
    // Every swap paid its old voxel at once; these stand-ins were never converted voxels.
    EXPECT_FLOAT_EQ(Earned(), static_cast<float>(swapped) * Income());
    int failedLines = 0;
    for (const engine::LogLine& line : log.lines) {
        failedLines += line.message.starts_with("[No Anim Cube] Failed to remove Voxel: ") ? 1 : 0;
    }
    EXPECT_EQ(failedLines, swapped);
    EXPECT_EQ(levels->voxelsTaken, 0);
}

TEST_F(TornadoFlightsTest, NothingIsTakenAboveTheTopLimit) {
    struct Case {
        int inFlight;
        int top;
        bool taken;
    };
    // The limit itself still lets one in: 1000 in flight at a top of 1000 is taken, 1001 is not. A
    // top of 0 therefore allows a take while nothing is in flight.
    const Case cases[] = {{0, 1000, true},     {1000, 1000, true}, {1001, 1000, false},
                          {5000, 1000, false}, {0, 0, true},       {1, 0, false}};
    tornado->maxCubesAttract = 100000;  // no thinning
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inFlight << " in flight, top " << c.top);
        tornado->currentTopMaxCubesToAttract = c.top;
        tornado->numberOfCubesAttracted = c.inFlight;
        GameObject* flyer = MakeFlyer();
        Take(*flyer);
        EXPECT_EQ(InFlight(*flyer), c.taken);
        EXPECT_EQ(flyer->Layer(),
                  c.taken ? TornadoController::kVoxelInFlightLayer : TornadoController::kPhysicalVoxelLayer);
        // A refused voxel must not raise the count, or repeated contacts would fill the funnel
        // with voxels that never flew.
        EXPECT_EQ(tornado->numberOfCubesAttracted, c.inFlight + (c.taken ? 1 : 0));
    }
}

TEST_F(TornadoFlightsTest, AnObjectInFlightIsNotTakenTwice) {
    GameObject* flyer = MakeFlyer();
    Take(*flyer);
    // Kept to show that the later contacts start no second routine. A new handle under the same id
    // would leave the first flight running unregistered, and the voxel could be paid twice.
    const engine::RoutineHandle first = tornado->currentAttractionCoroutineHandlers.at(flyer->GetInstanceID());
    flyer->SetLayer(TornadoController::kPhysicalVoxelLayer);  // as if met again
    Take(*flyer);
    Take(*flyer);
    EXPECT_EQ(tornado->instanceID.size(), 1u);
    EXPECT_EQ(tornado->inTornadoObjsTransform.size(), 1u);
    EXPECT_EQ(tornado->currentAttractionCoroutineHandlers.at(flyer->GetInstanceID()), first);
    EXPECT_EQ(tornado->numberOfCubesAttracted, 1);

    RunSeconds(8.0);
    EXPECT_FLOAT_EQ(Earned(), Income()) << "paid once";
    EXPECT_EQ(levels->voxelsTaken, 1);
}

// ---------------------------------------------------------------------------------------------
// Physical voxels

TEST_F(TornadoFlightsTest, PhysicalVoxelsRiseIntoTheFunnelAndArePaidAndCountedOnce) {
    constexpr int kVoxels = 20;
    ChunkController* chunk = MakeChunk(0, 4, 0, kVoxels);
    MakeEffects();

    // The chunk in the trigger is converted; its voxel objects meet the trigger in a later step.
    ASSERT_TRUE(RunUntil([&] { return tornado->dynamicObjCount == kVoxels; }, 0.5));
    // Conversion moves the chunk to a layer of its own while its voxels become separate objects,
    // which then need a contact of their own before they fly.
    EXPECT_EQ(chunk->gameObject().Layer(), TornadoController::kConvertingChunkLayer);
    ASSERT_TRUE(RunUntil([&] { return tornado->inTornadoObjsTransform.size() == kVoxels; }, 0.5));
    EXPECT_EQ(tornado->numberOfCubesAttracted, kVoxels);
    EXPECT_EQ(tornado->instanceID.size(), static_cast<std::size_t>(kVoxels));
    EXPECT_EQ(tornado->currentAttractionCoroutineHandlers.size(), static_cast<std::size_t>(kVoxels));

    // The objects are kept in a list of their own because the map loses each one on arrival, and
    // they are looked at again after the last has landed.
    std::vector<GameObject*> objects;
    std::vector<float> startHeights;
    for (const auto& [id, object] : tornado->inTornadoObjsTransform) {
        objects.push_back(object.Get());
        startHeights.push_back(object->transform().Position().y);
        EXPECT_EQ(object->Layer(), TornadoController::kVoxelInFlightLayer);
        EXPECT_TRUE(tornado->currentDynamicVoxelIndices.contains(id));
    }
    // Two units below the object at the top of the funnel. After 1.5 s all voxels must have risen
    // but still be below this height.
    const float top = tornado->tornadoTop->transform().Position().y - 2.0f;

    // Every flight has left its first wait after a second; none can have arrived yet.
    RunSeconds(1.5);
    ASSERT_EQ(tornado->inTornadoObjsTransform.size(), static_cast<std::size_t>(kVoxels));
    EXPECT_FLOAT_EQ(Earned(), 0.0f);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const glm::vec3 at = objects[i]->transform().Position();
        EXPECT_GT(at.y, startHeights[i]);
        EXPECT_LT(at.y, top);
        EXPECT_LT(objects[i]->transform().localScale.x, 1.0f) << "shrinks on its way";
    }

    ASSERT_TRUE(RunUntil([&] { return tornado->inTornadoObjsTransform.empty(); }, 10.0));
    // The books are already empty here; the extra second would show a payment or a count made
    // twice.
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(Earned(), static_cast<float>(kVoxels) * Income());
    EXPECT_EQ(levels->voxelsTaken, kVoxels);
    // Arrival must also clear the voxel in the chunk and its placeholder, or the city would still
    // show voxels that have been paid for.
    EXPECT_EQ(chunk->chunk->CountNonEmpty(), 0);
    EXPECT_TRUE(chunk->chunk->placeholders.empty());
    EXPECT_TRUE(BookkeepingEmpty());
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
    EXPECT_EQ(tornado->dynamicObjCount, 0);
    for (GameObject* object : objects) EXPECT_FALSE(object->ActiveInHierarchy());
    EXPECT_LE(CoinShown::shown, kVoxels) << "a coin for some payments, never more than one each";
}

TEST_F(TornadoFlightsTest, AFlyerWithoutAConvertedEntryIsPaidCountedAndHidden) {
    GameObject* flyer = MakeFlyer();
    // This object was never converted, so there is no chunk entry to clear. The flight must still
    // pay, count and hide it instead of stopping at the failed lookup.
    Take(*flyer);
    RunSeconds(8.0);
    EXPECT_FLOAT_EQ(Earned(), Income());
    EXPECT_EQ(levels->voxelsTaken, 1);
    EXPECT_FALSE(flyer->ActiveSelf());
    EXPECT_TRUE(BookkeepingEmpty());
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
}

TEST_F(TornadoFlightsTest, AVoxelObjectWithoutAModelIsCountedButNotPaid) {
    GameObject* flyer = MakeFlyer(glm::vec3(300.0f, 60.0f, 300.0f), false);
    const glm::vec3 at = flyer->transform().Position();
    // Without a first child the flight ends after its wait. It gives its place back and counts the
    // voxel, so the level can still be finished, but pays nothing.
    Take(*flyer);
    RunSeconds(1.5);
    EXPECT_FLOAT_EQ(Earned(), 0.0f);
    EXPECT_EQ(levels->voxelsTaken, 1);
    EXPECT_EQ(flyer->transform().Position(), at) << "nothing to spin, so it does not fly";
    EXPECT_FALSE(flyer->ActiveSelf());
    EXPECT_TRUE(BookkeepingEmpty());
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
}

TEST_F(TornadoFlightsTest, AFlyerGoneDuringItsFirstWaitGivesItsCountBack) {
    GameObject* flyer = MakeFlyer();
    Take(*flyer);
    ASSERT_EQ(tornado->numberOfCubesAttracted, 1);
    // Destroyed while its flight still waits. The flight has to lower the count by itself, because
    // a place that is never given back would bring the thinning and the top limit closer for all
    // later voxels.
    engine::Object::Destroy(flyer);
    RunSeconds(2.0);
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
    EXPECT_FLOAT_EQ(Earned(), 0.0f);
    EXPECT_EQ(levels->voxelsTaken, 0);
}

// ---------------------------------------------------------------------------------------------
// The swap

class TornadoSwapTest : public TornadoFlightsTest {
protected:
    void SetUp() override {
        TornadoFlightsTest::SetUp();
        // The chunk stays in the trigger; only the test's calls take its voxels.
        tornado->AttractingStatus(false);
    }

    // `inFlight` converted voxels in flight, in instanceID order, and `spare` converted voxels
    // waiting on layer 8.
    void Crowd(int inFlight, int spare) {
        // One chunk holds all the voxels, so what is left in it tells how many have been removed.
        // They are taken in list order, which makes position i of instanceID the i-th object.
        chunk = MakeChunk(0, 4, 0, inFlight + spare);
        std::vector<GameObject*> objects = Convert(chunk);
        ASSERT_EQ(objects.size(), static_cast<std::size_t>(inFlight + spare));
        for (int i = 0; i < inFlight; ++i) Take(*objects[static_cast<std::size_t>(i)]);
        waiting.assign(objects.begin() + inFlight, objects.end());
        ASSERT_EQ(tornado->instanceID.size(), static_cast<std::size_t>(inFlight));
    }
    // Marks entries [from, to) of instanceID as whole chunks, which the swap passes over.
    void MarkAsChunks(int from, int to) {
        // Changes the type in the list and nothing else. The flight goes on as a voxel's, so it is
        // still paid and counted as one on arrival.
        for (int i = from; i < to; ++i)
            tornado->instanceID[static_cast<std::size_t>(i)].type = ObjectIdentification::kChunk;
    }

    // Set by Crowd; null and an empty list until a test calls it.
    ChunkController* chunk = nullptr;
    std::vector<GameObject*> waiting;
};

struct SwapCase {
    const char* name;
    int inFlight;
    int chunksFrom;  // entries [chunksFrom, chunksTo) typed as chunks
    int chunksTo;
    bool swaps;
    int picked;  // the position replaced, or -1 for "any from 20 to 149"
};

class TornadoSwapCasesTest : public TornadoSwapTest, public testing::WithParamInterface<SwapCase> {};

// The start is drawn from 20 to 149 and the search runs forward from there, ending below 180. The
// expected position is therefore exact only when chunks cover the whole range of starts.
TEST_P(TornadoSwapCasesTest, PicksTheFirstVoxelEntryFromTheDrawBelow180) {
    const SwapCase& c = GetParam();
    Crowd(c.inFlight, 1);
    MarkAsChunks(c.chunksFrom, c.chunksTo);
    // The list as it was before the swap, because the call changes it in place.
    const std::vector<ObjectIdentification> before = tornado->instanceID;
    const int cubes = tornado->numberOfCubesAttracted;
    const int converted = tornado->dynamicObjCount;
    GameObject* newcomer = waiting.front();

    tornado->NoAnimCube(newcomer);

    if (!c.swaps) {
        EXPECT_FALSE(InFlight(*newcomer));
        EXPECT_EQ(newcomer->Layer(), TornadoController::kPhysicalVoxelLayer);
        EXPECT_EQ(tornado->instanceID.size(), before.size());
        EXPECT_FLOAT_EQ(Earned(), 0.0f);
        EXPECT_EQ(tornado->dynamicObjCount, converted);
        return;
    }
    // The entry replaced is the one of `before` missing now.
    int picked = -1;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Looked up by id and not by position: the entries after the replaced one have moved down,
        // so comparing position by position would report them all as changed.
        if (PositionInInstanceID(before[i].objectInstance) < 0) {
            EXPECT_EQ(picked, -1) << "one entry replaced";
            picked = static_cast<int>(i);
        }
    }
    ASSERT_GE(picked, 0);
    if (c.picked >= 0) {
        EXPECT_EQ(picked, c.picked);
    } else {
        EXPECT_GE(picked, 20);
        EXPECT_LE(picked, 149);
    }
    EXPECT_EQ(before[static_cast<std::size_t>(picked)].type, ObjectIdentification::kVoxel);
    const int old = before[static_cast<std::size_t>(picked)].objectInstance;
    EXPECT_FALSE(tornado->inTornadoObjsTransform.contains(old));
    // With the handle still registered, the killed flight would look alive and its place could be
    // picked by a later swap.
    EXPECT_FALSE(tornado->currentAttractionCoroutineHandlers.contains(old));
    EXPECT_FALSE(tornado->currentDynamicVoxelIndices.contains(old));

    // The old voxel is paid and leaves its chunk at once.
    EXPECT_FLOAT_EQ(Earned(), Income());
    EXPECT_EQ(levels->voxelsTaken, 1);
    EXPECT_EQ(tornado->dynamicObjCount, converted - 1);
    // The chunk held the crowd and one newcomer, and the replaced voxel has left it.
    EXPECT_EQ(chunk->chunk->CountNonEmpty(), c.inFlight);
    EXPECT_EQ(tornado->numberOfCubesAttracted, cubes) << "one out, the newcomer in";

    // The newcomer flies in its place.
    EXPECT_TRUE(InFlight(*newcomer));
    EXPECT_EQ(newcomer->Layer(), TornadoController::kVoxelInFlightLayer);
    EXPECT_EQ(tornado->instanceID.size(), before.size());
    // The newcomer is appended at the end and does not take the old position, so the list stays
    // ordered by the time of taking.
    EXPECT_EQ(tornado->instanceID.back().objectInstance, newcomer->GetInstanceID());
    EXPECT_TRUE(tornado->currentAttractionCoroutineHandlers.contains(newcomer->GetInstanceID()));

    // The old flight was killed: it pays nothing more, every other flight pays once.
    RunSeconds(8.0);
    // With 201 in flight this is 202 payments: one for the replaced voxel at the swap, 200 for the
    // rest of the crowd and one for the newcomer.
    EXPECT_FLOAT_EQ(Earned(), static_cast<float>(c.inFlight + 1) * Income());
    EXPECT_EQ(levels->voxelsTaken, c.inFlight + 1);
    EXPECT_EQ(chunk->chunk->CountNonEmpty(), 0);
    EXPECT_TRUE(BookkeepingEmpty());
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
    EXPECT_EQ(tornado->dynamicObjCount, 0);
}

// Chunks up to 160 or 179 cover all possible starts, so the search runs on to exactly those
// positions, 179 being the last one allowed. In the final case voxels stand at 0 to 19 and from
// 180 on, both out of reach. The names become part of the test names, so they may hold letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Crowds, TornadoSwapCasesTest,
                         testing::Values(SwapCase{"TwoHundredInFlightDoNothing", 200, 0, 0, false, -1},
                                         SwapCase{"TwoHundredAndOneAllVoxels", 201, 0, 0, true, -1},
                                         SwapCase{"ChunksUpTo160", 201, 0, 160, true, 160},
                                         SwapCase{"ChunksUpTo179", 201, 0, 179, true, 179},
                                         SwapCase{"NoVoxelFrom20Below180", 201, 20, 180, false, -1}),
                         [](const testing::TestParamInfo<SwapCase>& param) { return std::string(param.param.name); });

TEST_F(TornadoSwapTest, TheDrawRangesFromTwentyTo149) {
    constexpr int kSwaps = 150;
    // Each swap takes one out and puts one in, so the crowd stays at 201 and one chunk can serve
    // all 150 swaps. All entries are voxels, so the position replaced is the drawn start itself.
    Crowd(201, kSwaps);
    int lowest = 1000;
    int highest = -1;
    for (GameObject* newcomer : waiting) {
        const std::vector<ObjectIdentification> before = tornado->instanceID;
        tornado->NoAnimCube(newcomer);
        ASSERT_TRUE(InFlight(*newcomer));
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (PositionInInstanceID(before[i].objectInstance) < 0) {
                lowest = std::min(lowest, static_cast<int>(i));
                highest = std::max(highest, static_cast<int>(i));
            }
        }
    }
    EXPECT_GE(lowest, 20);
    EXPECT_LE(highest, 149);
    // Six of the 130 possible starts lie in 20 to 25, and six in 144 to 149. The chance that 150
    // draws miss one of these groups is below one in a thousand.
    EXPECT_LE(lowest, 25) << "the whole range is drawn from";
    EXPECT_GE(highest, 144);
    EXPECT_EQ(tornado->instanceID.size(), 201u);
    EXPECT_EQ(levels->voxelsTaken, kSwaps);
    EXPECT_FLOAT_EQ(Earned(), static_cast<float>(kSwaps) * Income());
}

TEST_F(TornadoSwapTest, NothingHappensForAGoneOrFlyingNewcomerOrAnUnregisteredOldEntry) {
    Crowd(201, 1);
    // Already in flight, so swapping it in would list the same object twice.
    GameObject* flying = tornado->inTornadoObjsTransform.begin()->second.Get();
    tornado->NoAnimCube(nullptr);
    tornado->NoAnimCube(flying);
    EXPECT_EQ(tornado->instanceID.size(), 201u);
    EXPECT_FLOAT_EQ(Earned(), 0.0f);

    // Old flights whose handles are no longer registered are not replaced.
    const auto handles = tornado->currentAttractionCoroutineHandlers;
    tornado->currentAttractionCoroutineHandlers.clear();
    tornado->NoAnimCube(waiting.front());
    EXPECT_FALSE(InFlight(*waiting.front()));
    EXPECT_EQ(tornado->instanceID.size(), 201u);
    EXPECT_FLOAT_EQ(Earned(), 0.0f);
    EXPECT_EQ(levels->voxelsTaken, 0);
    // Restores the handles cleared above, so the books match the flights that are still running.
    tornado->currentAttractionCoroutineHandlers = handles;
}

TEST_F(TornadoFlightsTest, GetRandomObjectIdentificationBounds) {
    struct Case {
        const char* name;
        int count;
        int chunksFrom;  // entries [chunksFrom, chunksTo) are chunks, the rest voxels
        int chunksTo;
        int from;
        int to;
        std::uint8_t type;
        int expected;  // position found, or -1
    };
    // The search starts at `from`, ends before `to` or at the end of the list, and returns the
    // first entry of the wanted type. So in a list of 30, start 29 finds 29 and start 30 finds
    // nothing. In the last row the first voxel stands at 50, exactly on the bound, and is not
    // found.
    const Case cases[] = {
        {"empty list", 0, 0, 0, 0, 180, ObjectIdentification::kVoxel, -1},
        {"from at the count", 30, 0, 0, 30, 180, ObjectIdentification::kVoxel, -1},
        {"from beyond the count", 30, 0, 0, 40, 180, ObjectIdentification::kVoxel, -1},
        {"last position of a short list", 30, 0, 0, 29, 180, ObjectIdentification::kVoxel, 29},
        {"first position", 201, 0, 0, 0, 180, ObjectIdentification::kVoxel, 0},
        {"last position below the bound", 201, 0, 0, 179, 180, ObjectIdentification::kVoxel, 179},
        {"from at the bound", 201, 0, 0, 180, 180, ObjectIdentification::kVoxel, -1},
        {"from beyond the bound", 201, 0, 0, 190, 180, ObjectIdentification::kVoxel, -1},
        {"skips other types", 201, 20, 100, 20, 180, ObjectIdentification::kVoxel, 100},
        {"finds its own type", 201, 20, 100, 5, 180, ObjectIdentification::kChunk, 20},
        {"its type only beyond the bound", 201, 0, 180, 20, 180, ObjectIdentification::kVoxel, -1},
        {"no entry of the type", 201, 0, 0, 20, 180, ObjectIdentification::kChunk, -1},
        {"a bound below 180", 201, 0, 50, 20, 50, ObjectIdentification::kVoxel, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tornado->instanceID.clear();
        for (int i = 0; i < c.count; ++i) {
            const bool chunk = i >= c.chunksFrom && i < c.chunksTo;
            // The id is 1000 plus the position, so the entry returned can be checked against the
            // index reported.
            tornado->instanceID.push_back(TornadoController::GetNewIdentificationObj(
                chunk ? ObjectIdentification::kChunk : ObjectIdentification::kVoxel, 1000 + i));
        }
        // A value no row expects, so an index that was not written would show. It has to become -1
        // when nothing is found.
        int index = 7;
        const ObjectIdentification* found = tornado->GetRandomObjectIdentification(c.from, c.to, c.type, index);
        EXPECT_EQ(index, c.expected);
        if (c.expected < 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->objectInstance, 1000 + c.expected);
            EXPECT_EQ(found->type, c.type);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Whole chunks

TEST_F(TornadoFlightsTest, AWholeChunkCountsAllItsVoxelsAndPaysOneIncome) {
    // Whole chunks must be allowed by the level and reached by the tornado's level; 0 meets the
    // second condition from the start. Otherwise the chunk would be converted into single voxels.
    transitions->currLevelConfig.canLevelTakeChunks = true;
    transitions->currLevelConfig.tornadoLevelToTakeChunks = 0;
    UseRadiusLadder(10, 0);
    ChunkController* whole = MakeChunk(0, 5, 0, 300);
    ASSERT_EQ(whole->totalModifiedVoxelsPerChunk, 300);
    const int id = whole->gameObject().GetInstanceID();

    // Requested on layer 12, marked whole (13), then met again and sent on its flight.
    ASSERT_TRUE(RunUntil([&] { return tornado->inTornadoObjsTransform.contains(id); }, 0.5));
    EXPECT_EQ(whole->gameObject().Layer(), TornadoController::kDefaultLayer);
    ASSERT_EQ(tornado->instanceID.size(), 1u);
    EXPECT_EQ(tornado->instanceID.front().type, ObjectIdentification::kChunk);
    EXPECT_EQ(tornado->instanceID.front().objectInstance, id);
    ASSERT_EQ(tornado->nonDynamicTakenChunks.size(), 1u);
    EXPECT_EQ(tornado->nonDynamicTakenChunks.front().Get(), whole);
    EXPECT_TRUE(tornado->currentAttractionCoroutineHandlers.contains(id));
    // The chunk takes one place in the funnel, although it holds 300 voxels.
    EXPECT_EQ(tornado->numberOfCubesAttracted, 1);

    // After its first wait it hangs on a carrier that flies it up.
    RunSeconds(1.2);
    // The chunk moves with its parent, so position and scale in flight have to be read from the
    // carrier and not from the chunk.
    engine::Transform* carrier = whole->transform().Parent();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->gameObject().Layer(), TornadoController::kPhysicalVoxelLayer);
    EXPECT_EQ(whole->gameObject().Layer(), TornadoController::kPhysicalVoxelLayer);
    EXPECT_FALSE(whole->hasBeenTaken);
    EXPECT_EQ(levels->voxelsTaken, 0);

    ASSERT_TRUE(RunUntil([&] { return whole->hasBeenTaken; }, 10.0));
    RunSeconds(1.0);
    EXPECT_EQ(levels->voxelsTaken, 300);
    EXPECT_FLOAT_EQ(Earned(), Income());
    EXPECT_EQ(whole->chunk->CountNonEmpty(), 0);
    EXPECT_FALSE(carrier->gameObject().ActiveSelf());
    // Hidden through its carrier, which is why this asks for the state in the hierarchy and not
    // the chunk's own.
    EXPECT_FALSE(whole->gameObject().ActiveInHierarchy());
    EXPECT_TRUE(BookkeepingEmpty());
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
    ASSERT_EQ(tornado->nonDynamicTakenChunks.size(), 1u) << "kept until the next reset";
    EXPECT_EQ(tornado->dynamicObjCount, 0);
}

TEST_F(TornadoFlightsTest, AWholeChunkThatEndsTheLevelHasLeftTheCityWhenItCounts) {
    transitions->currLevelConfig.canLevelTakeChunks = true;
    transitions->currLevelConfig.tornadoLevelToTakeChunks = 0;
    UseRadiusLadder(10, 0);
    ChunkController* whole = MakeChunk(0, 5, 0, 300);
    // Makes this one chunk the whole level, so counting its 300 voxels finishes the level at that
    // moment.
    levels->currentLevelTotalVoxels = 300;
    // -1 stands for a notification that never came, which differs from the expected 0.
    int standingWhenFinished = -1;
    bool takenWhenFinished = false;
    // Records the chunk's state at the moment of the notification; reading it afterwards would not
    // show whether clearing or counting came first. The subscription is declared after the
    // variables it refers to, so it ends before they do.
    const engine::ScopedSubscription finished = LevelManager::OnLevelFinished.AddScoped([&] {
        standingWhenFinished = whole->chunk->CountNonEmpty();
        takenWhenFinished = whole->hasBeenTaken;
    });

    ASSERT_TRUE(RunUntil([&] { return levels->loadingNextLevel; }, 10.0));
    EXPECT_EQ(standingWhenFinished, 0) << "counted as taken while still standing in the city";
    EXPECT_TRUE(takenWhenFinished);
}

TEST_F(TornadoFlightsTest, WholeChunkThinningHoldsBackAboveThree) {
    tornado->minSpacingValue = 0;
    // The same spacing of 0 to 8 holds no voxel back, because voxels are held back above 9. Chunks
    // are held back above 3, so draws of 4 to 7 keep them waiting.
    tornado->maxSpacingValue = 8;
    tornado->maxCubesAttract = 500;
    tornado->currentTopMaxCubesToAttract = 1000;
    constexpr int kChunks = 400;
    int taken = 0;
    for (int i = 0; i < kChunks; ++i) {
        GameObject* piece = MakeObject(TornadoController::kWholeChunkLayer);
        tornado->numberOfCubesAttracted = 1000;
        tornado->AttractChunkAll(ColliderOf(*piece), TornadoController::kWholeChunkLayer);
        if (InFlight(*piece)) {
            ++taken;
            EXPECT_EQ(piece->Layer(), TornadoController::kDefaultLayer);
        } else {
            EXPECT_EQ(piece->Layer(), TornadoController::kWholeChunkLayer) << "held back for a later contact";
        }
    }
    // r from 0..7, held back above 3: one in two.
    EXPECT_GT(taken, 150);
    EXPECT_LT(taken, 250);

    // Chunks have no upper limit of their own.
    GameObject* late = MakeObject(TornadoController::kWholeChunkLayer);
    tornado->maxCubesAttract = 100000;
    // Far above the top limit of 1000 that would refuse a single voxel. The high maxCubesAttract
    // keeps the thinning out of this check.
    tornado->numberOfCubesAttracted = 5000;
    tornado->AttractChunkAll(ColliderOf(*late), TornadoController::kWholeChunkLayer);
    EXPECT_TRUE(InFlight(*late));
}

// ---------------------------------------------------------------------------------------------
// Other objects

TEST_F(TornadoFlightsTest, AnOtherObjectPaysTwiceShowsACoinAndEndsHiddenOnLayerZero) {
    MakeEffects();
    tornado->waitTimeBetweenCalculations = 0.0f;
    // Placed close enough to the tornado for the trigger to take it without a call from the test.
    GameObject* prop = MakeObject(TornadoController::kCatchableObjectLayer, glm::vec3(8.0f, 62.0f, 10.0f));
    const glm::vec3 start = prop->transform().Position();

    RunFrames(2);
    EXPECT_EQ(prop->Layer(), TornadoController::kDefaultLayer) << "taken by the trigger, once";
    RunSeconds(1.0);
    EXPECT_GT(prop->transform().Position().y, start.y);
    EXPECT_LT(prop->transform().localScale.x, 1.0f);
    // Bounds for a flight still on its way: shrunk, but not yet small enough to have arrived.
    EXPECT_GT(prop->transform().localScale.x, 0.2f);
    EXPECT_TRUE(prop->ActiveSelf());
    EXPECT_FLOAT_EQ(Earned(), 0.0f);

    ASSERT_TRUE(RunUntil([&] { return !prop->ActiveSelf(); }, 10.0));
    RunSeconds(1.0);
    EXPECT_FLOAT_EQ(Earned(), 2.0f * Income());
    EXPECT_EQ(CoinShown::shown, 1);
    EXPECT_EQ(prop->Layer(), TornadoController::kDefaultLayer);
    EXPECT_EQ(levels->voxelsTaken, 0);
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
    EXPECT_EQ(tornado->dynamicObjCount, 0);
    EXPECT_TRUE(BookkeepingEmpty()) << "other objects are not registered";
}

TEST_F(TornadoFlightsTest, AnObjectFlightWaitsForTheClockToReachItsValue) {
    // Compared with the game clock itself and not counted from the catch. The flight stands still
    // until the clock reads 4, and with a value of 0 it does not wait.
    tornado->waitTimeBetweenCalculations = 4.0f;
    GameObject* prop = MakeObject(TornadoController::kCatchableObjectLayer);
    tornado->AttractOtherObjects(ColliderOf(*prop), TornadoController::kCatchableObjectLayer);
    // The first step is made inside the call, before the wait, so the position is taken after it
    // and not before.
    const glm::vec3 afterFirstStep = prop->transform().Position();
    // Makes sure that the clock is still short of 4, since there would be nothing to wait for
    // otherwise.
    ASSERT_LT(engine::Engine::Current().Routines().GameTime(), 3.0);

    RunSeconds(3.0);
    EXPECT_EQ(prop->transform().Position(), afterFirstStep) << "waits for clock value 4";
    RunSeconds(1.5);
    EXPECT_GT(prop->transform().Position().y, afterFirstStep.y);
    ASSERT_TRUE(RunUntil([&] { return !prop->ActiveSelf(); }, 10.0));
    EXPECT_FLOAT_EQ(Earned(), 2.0f * Income());
}

TEST_F(TornadoFlightsTest, AnObjectFlightEndsAtOnceWithoutThePlayer) {
    tornado->waitTimeBetweenCalculations = 0.0f;
    GameObject* prop = MakeObject(TornadoController::kCatchableObjectLayer);
    tornado->AttractOtherObjects(ColliderOf(*prop), TornadoController::kCatchableObjectLayer);
    // Shows that the flight is still under way, so the end seen below comes from the player's
    // removal.
    RunFrames(5);
    ASSERT_TRUE(prop->ActiveSelf());
    engine::Object::Destroy(player);
    RunFrames(3);
    EXPECT_FALSE(prop->ActiveSelf());
    // The flight is cut short but still pays both incomes, so the object's money is not lost with
    // the player.
    EXPECT_FLOAT_EQ(Earned(), 2.0f * Income());
}

// ---------------------------------------------------------------------------------------------
// Adverts

TEST_F(TornadoFlightsTest, FlightsStandStillDuringAnAdvertAndResumeAfterwards) {
    tornado->waitTimeBetweenCalculations = 0.0f;
    GameObject* voxelFlyer = MakeFlyer();
    GameObject* piece = MakeObject(TornadoController::kWholeChunkLayer, glm::vec3(300.0f, 60.0f, 320.0f));
    GameObject* prop = MakeObject(TornadoController::kCatchableObjectLayer, glm::vec3(320.0f, 60.0f, 300.0f));
    Take(*voxelFlyer);
    tornado->AttractChunkAll(ColliderOf(*piece), TornadoController::kWholeChunkLayer);
    tornado->AttractOtherObjects(ColliderOf(*prop), TornadoController::kCatchableObjectLayer);
    RunSeconds(1.1);  // every first wait is over
    // The carrier exists only after the chunk's first wait, so this also guards the dereference
    // below.
    ASSERT_NE(piece->transform().Parent(), nullptr);
    engine::Transform& carrier = *piece->transform().Parent();

    struct Pose {
        glm::vec3 position;
        glm::vec3 scale;
    };
    const auto poseOf = [](const engine::Transform& t) { return Pose{t.Position(), t.localScale}; };
    game->gameState = GameState::ShowingAD;
    // One frame under the new state before the poses are taken, so a step already due cannot be
    // mistaken for movement during the ad.
    RunFrames(1);
    const Pose voxelPose = poseOf(voxelFlyer->transform());
    const Pose carrierPose = poseOf(carrier);
    const Pose propPose = poseOf(prop->transform());
    RunSeconds(5.0);
    // Compared exactly and without tolerance: a paused flight must not write its pose at all.
    EXPECT_EQ(voxelFlyer->transform().Position(), voxelPose.position);
    EXPECT_EQ(voxelFlyer->transform().localScale, voxelPose.scale);
    EXPECT_EQ(carrier.Position(), carrierPose.position);
    EXPECT_EQ(carrier.localScale, carrierPose.scale);
    EXPECT_EQ(prop->transform().Position(), propPose.position);
    EXPECT_EQ(prop->transform().localScale, propPose.scale);
    EXPECT_FLOAT_EQ(Earned(), 0.0f);
    // The voxel and the whole chunk; the third object flies without being registered.
    EXPECT_EQ(tornado->inTornadoObjsTransform.size(), 2u);

    game->gameState = GameState::Started;
    RunFrames(2);
    EXPECT_GT(voxelFlyer->transform().Position().y, voxelPose.position.y);
    EXPECT_GT(carrier.Position().y, carrierPose.position.y);
    EXPECT_GT(prop->transform().Position().y, propPose.position.y);
    // The third object is not in the books, so its end has to be read from its active state.
    ASSERT_TRUE(RunUntil([&] { return tornado->inTornadoObjsTransform.empty() && !prop->ActiveSelf(); }, 10.0));
    RunFrames(2);
    // One voxel, one whole chunk (one income) and one other object (two).
    EXPECT_FLOAT_EQ(Earned(), 4.0f * Income());
}

// The flights' books on their own, without a funnel to fly into.
class TornadoFlightsPartTest : public vc::test::EngineTest {
protected:
    // An object in flight under id `id`, as a voxel or a whole chunk; its routine handle is id.
    void Fly(int id, std::uint8_t type = ObjectIdentification::kVoxel) {
        GameObject* object = GameObject::Create("in flight");
        if (type == ObjectIdentification::kVoxel) {
            // The handle carries the object's id, so a test can tell from a returned handle whose
            // flight it belongs to. A voxel is registered together with its handle; a chunk is
            // registered first and gets its handle in a second call.
            ASSERT_TRUE(flights.RegisterVoxel(id, *object, engine::RoutineHandle{static_cast<std::uint64_t>(id)}));
        } else {
            flights.RegisterChunk(id, *object);
            flights.AddFlightRoutine(id, engine::RoutineHandle{static_cast<std::uint64_t>(id)});
        }
    }

    // `flights` is built on `tuning`, and the tests change `tuning` afterwards and expect
    // `flights` to follow. It therefore has to be declared first, since members are built in order
    // of declaration and destroyed in reverse.
    LevelBasedTornadoConfig tuning;
    TornadoFlights flights{tuning};
};

TEST_F(TornadoFlightsPartTest, AVoxelFliesOnceAndLeavesTheBooksWhenItArrives) {
    Fly(7);
    // A second registration under the same id is refused and its handle 99 dropped. Finish below
    // must therefore still give back 7, the handle of the flight that is really running.
    EXPECT_FALSE(flights.RegisterVoxel(7, *GameObject::Create("again"), engine::RoutineHandle{99}));
    EXPECT_EQ(flights.instanceID.size(), 1u);
    EXPECT_TRUE(flights.IsInFlight(7));

    const std::optional<engine::RoutineHandle> own = flights.Finish(7);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->id, 7u);
    EXPECT_FALSE(flights.IsInFlight(7));
    EXPECT_TRUE(flights.instanceID.empty());
    EXPECT_TRUE(flights.currentAttractionCoroutineHandlers.empty());
    // The handle is given out once; a second call finds nothing, so no flight can be ended or paid
    // twice by way of the books.
    EXPECT_FALSE(flights.Finish(7).has_value());
}

TEST_F(TornadoFlightsPartTest, TheSwapTakesTheFirstVoxelOfItsWindowFromTheBooks) {
    // A window from content: more than 3 in flight, starts drawn from [1, 2), picks below 4.
    flights.voxelSwap = VoxelSwapWindow{3, 1, 2, 4};
    // Positions 0 to 3 will hold 10, the chunk 11, 12 and 13. The only possible start is 1, so the
    // outcome does not depend on chance.
    Fly(10);
    Fly(11, ObjectIdentification::kChunk);
    Fly(12);
    EXPECT_FALSE(flights.PickSwap().has_value()) << "three in flight are not a crowd";
    Fly(13);

    const std::optional<TornadoFlights::SwapPick> pick = flights.PickSwap();
    ASSERT_TRUE(pick.has_value());
    EXPECT_EQ(pick->objectInstance, 12) << "the chunk at position 1 is passed over";
    EXPECT_EQ(pick->flight.id, 12u);
    EXPECT_FALSE(flights.IsInFlight(12));
    EXPECT_FALSE(flights.currentAttractionCoroutineHandlers.contains(12));
    // Picking already takes the entry out of the books, so the caller has to end the flight with
    // the returned handle. The entries behind it move down in order, which puts 13 at position 2.
    ASSERT_EQ(flights.instanceID.size(), 3u);
    EXPECT_EQ(flights.instanceID[2].objectInstance, 13);
}

TEST_F(TornadoFlightsPartTest, TheSwapFindsNothingBeyondItsWindow) {
    // Three in flight are enough for a limit of 1, but with start 1 and a bound of 2 only position
    // 1 may be picked. A chunk stands there, and the voxel at position 2 is already outside.
    flights.voxelSwap = VoxelSwapWindow{1, 1, 2, 2};
    Fly(10);
    Fly(11, ObjectIdentification::kChunk);
    Fly(12);
    EXPECT_FALSE(flights.PickSwap().has_value());
    // A search that finds nothing must leave the books as they were.
    EXPECT_EQ(flights.instanceID.size(), 3u);
}

TEST_F(TornadoFlightsPartTest, ThinningWithSpacingsUpToTenNeverHoldsBack) {
    tuning.maxCubesAttract = 10;
    tuning.minSpacingValue = 0;
    tuning.maxSpacingValue = 10;
    // Far above maxCubesAttract, so the draw really takes place. It gives 0 to 9 at most, and it
    // takes more than 9 to hold a voxel back.
    flights.numberOfCubesAttracted = 1000;
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(flights.HoldsBack(TornadoFlights::kVoxelHoldBackDraw, 1000));
}

TEST_F(TornadoFlightsPartTest, ThinningHoldsBackAboutHalfOfADrawOfTwenty) {
    tuning.maxCubesAttract = 500;
    tuning.minSpacingValue = 0;
    tuning.maxSpacingValue = 20;
    flights.numberOfCubesAttracted = 1000;
    int heldBack = 0;
    for (int i = 0; i < 2000; ++i) heldBack += flights.HoldsBack(TornadoFlights::kVoxelHoldBackDraw, 1000) ? 1 : 0;
    // One in two of 2000 draws, with a deviation of about 22, so 120 leaves room for more than
    // five deviations.
    EXPECT_NEAR(heldBack, 1000, 120);
    flights.numberOfCubesAttracted = 500;
    EXPECT_FALSE(flights.HoldsBack(TornadoFlights::kVoxelHoldBackDraw, 1000)) << "not above maxCubesAttract";
}

TEST_F(TornadoFlightsPartTest, SpeedStepsCountFromTheStartingSpeeds) {
    // Has to come before the first step. Called later, it would store already raised speeds as the
    // start values, and each step would count from those.
    flights.RememberBaseSpeeds();
    flights.ApplySpeedStep(2);
    // Step 3 replaces step 2 for rotation and lift, giving 0.2 + 15 = 15.2 and not 25.2.
    flights.ApplySpeedStep(3);
    EXPECT_FLOAT_EQ(flights.rotationSpeed, 0.2f + 5.0f * 3.0f);
    EXPECT_FLOAT_EQ(flights.minLerpUpSpeed, 0.2f + 0.025f * 3.0f);
    EXPECT_FLOAT_EQ(flights.maxLerpUpSpeed, 0.5f + 0.025f * 3.0f);
    // The swirl's speed adds up over the steps.
    EXPECT_FLOAT_EQ(flights.lerpSpeed, 0.5f + 0.2f * 2.0f + 0.2f * 3.0f);
}

}  // namespace
}  // namespace vc::game::test
