// Giving converted voxels back before the world is saved and taking the work up again after a
// resume; level transitions, resets and the collider radius.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "game/core/SavedKeys.h"
#include "game/tornado/TornadoFixture.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/voxel/ChunkColliderPhysics.h"
#include "platform/voxel/VoxelPlaceholder.h"

namespace vc::game::test {
namespace {

using anticheat::SecurePrefs;
using engine::GameObject;

// The colour a voxel must still have after its trip through a physical object. Red and blue
// differ, so swapped channels would show.
constexpr voxel::Color32 kFixtureColor{200, 0, 50, 255};

class TornadoHandBackTest : public TornadoTest {
protected:
    glm::vec3 TornadoAt() const override { return glm::vec3(8.0f, 57.0f, 8.0f); }

    // The base set-up has to come first because it provides the tornado. The money is read last,
    // as the baseline that Earned() subtracts.
    void SetUp() override {
        TornadoTest::SetUp();
        tornado->isUsingTornadoVoxelFX = false;
        // The trigger is kept shut: these tests drive the tornado's calls themselves, as the
        // pause and resume handlers do.
        tornado->AttractingStatus(false);
        startMoney = Money();
    }

    float Money() const { return static_cast<float>(tornado->money); }
    float Earned() const { return Money() - startMoney; }
    float Income() const { return tornado->GetCurrentIncomeValue(); }

    // Converts the chunk as a chunk request does: its voxels become physical objects, it leaves
    // the chunk list and is remembered as converted.
    std::vector<GameObject*> Convert(ChunkController* chunk) {
        // The call receives the tornado's own counter and index map and fills both: converting 40
        // voxels leaves dynamicObjCount at 40. Without them a later hand-back would have nothing
        // to work from.
        environment->Modified_VoxelGetDynamic(chunk->VoxelList(), true, tornado->dynamicObjCount,
                                              tornado->currentDynamicVoxelIndices);
        std::erase_if(tornado->chunks, [chunk](const engine::Ref<ChunkController>& c) { return c.Get() == chunk; });
        chunk->gameObject().SetLayer(TornadoController::kConvertingChunkLayer);
        tornado->dynamicChunks.emplace_back(chunk);
        return ObjectsOf(chunk->VoxelList());
    }
    // Finds the physical object standing in for each record, in the order of the records, so
    // objects[i] belongs to VoxelList()[i]. A record without a placeholder fails the test and is
    // skipped, which makes the result shorter and shifts the later indices.
    std::vector<GameObject*> ObjectsOf(const std::vector<voxel::VoxelIndex>& records) {
        std::vector<GameObject*> objects;
        for (const voxel::VoxelIndex& record : records) {
            const auto found = record.chunk->placeholders.find(record.voxelIndex);
            EXPECT_NE(found, record.chunk->placeholders.end()) << "voxel " << record.voxelIndex;
            if (found != record.chunk->placeholders.end()) objects.push_back(&found->second->gameObject());
        }
        return objects;
    }
    // Starts one voxel's flight with the trigger shut, by making the call directly. The object
    // must have a collider, since the result of the lookup is dereferenced unchecked.
    void Take(GameObject& object) {
        tornado->AttractVoxel(*object.GetComponent<engine::Collider>(), TornadoController::kPhysicalVoxelLayer);
    }
    // Starts the flight of a chunk as one piece. The chunk is put on the whole-chunk layer first,
    // so that its own layer agrees with the one passed to the call.
    void TakeWhole(ChunkController* chunk) {
        chunk->gameObject().SetLayer(TornadoController::kWholeChunkLayer);
        tornado->AttractChunkAll(*chunk->GetComponent<voxel::ChunkPhysicsCollider>(),
                                 TornadoController::kWholeChunkLayer);
    }

    // Null means an empty cell, which lets callers tell a voxel that is gone from one that has
    // another definition.
    const voxel::VoxelDefinition* DefinitionAt(const voxel::VoxelChunk& chunk, int index) const {
        const voxel::Voxel& voxel = chunk.At(index);
        return voxel.IsEmpty() ? nullptr : environment->voxelDefinitions.At(voxel.typeIndex);
    }
    // True when the listed voxels all have the fixture's static definition again. An empty list
    // gives true as well, so it says nothing about a chunk whose voxels were dropped from the
    // list.
    bool AllStatic(const ChunkController& chunk) const {
        for (const voxel::VoxelIndex& record : chunk.VoxelList()) {
            if (DefinitionAt(*chunk.chunk, record.voxelIndex) != definition) return false;
        }
        return true;
    }
    // Besides being dynamic, the definition must point back to the fixture's static one through
    // staticDefinition, the link that tells which voxel it stands for. An empty cell fails.
    bool AllDynamic(const ChunkController& chunk) const {
        for (const voxel::VoxelIndex& record : chunk.VoxelList()) {
            const voxel::VoxelDefinition* d = DefinitionAt(*chunk.chunk, record.voxelIndex);
            if (d == nullptr || !d->isDynamic || d->staticDefinition != definition) return false;
        }
        return true;
    }

    // Tests the condition before each frame and once more after the last, so a condition that
    // already holds costs no frame. The limit counts 60 frames a second: 5.0 allows 300 frames.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }

    // Covers the counters and the flight bookkeeping. dynamicChunks and nonDynamicTakenChunks are
    // left out because a resume starts from them and they may still hold entries after a
    // hand-back.
    void ExpectEverythingHandedBack() const {
        EXPECT_EQ(tornado->dynamicObjCount, 0);
        EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
        EXPECT_TRUE(tornado->currentDynamicVoxelIndices.empty());
        EXPECT_TRUE(tornado->instanceID.empty());
        EXPECT_TRUE(tornado->inTornadoObjsTransform.empty());
        EXPECT_TRUE(tornado->currentAttractionCoroutineHandlers.empty());
    }

    // Copies the handles out of the map. Resetting and handing back empty that map, so a test must
    // take the copy beforehand to ask the scheduler afterwards whether the flights still run.
    std::vector<engine::RoutineHandle> Handles() const {
        std::vector<engine::RoutineHandle> handles;
        for (const auto& [id, handle] : tornado->currentAttractionCoroutineHandlers) handles.push_back(handle);
        return handles;
    }
    static bool AnyRunning(const std::vector<engine::RoutineHandle>& handles) {
        const engine::Scheduler& routines = engine::Engine::Current().Routines();
        return std::any_of(handles.begin(), handles.end(),
                           [&routines](engine::RoutineHandle h) { return routines.IsRunning(h); });
    }

    float startMoney = 0.0f;
};

// ---------------------------------------------------------------------------------------------
// Level transitions and resets

TEST_F(TornadoHandBackTest, EnteringATransitionClearsTheConvertedVoxelsAndKeepsTheCounters) {
    ChunkController* chunk = MakeChunk(0, 4, 0, 10);
    const std::vector<voxel::VoxelIndex> three{chunk->VoxelList()[0], chunk->VoxelList()[4], chunk->VoxelList()[7]};
    environment->Modified_VoxelGetDynamic(three, true, tornado->dynamicObjCount, tornado->currentDynamicVoxelIndices);
    ASSERT_EQ(tornado->dynamicObjCount, 3);
    // Set by hand to a number other than the 3 converted voxels, so that a counter kept as it was
    // can be told from one worked out anew.
    tornado->numberOfCubesAttracted = 5;

    tornado->ToggleInTransitionState(true);
    EXPECT_TRUE(tornado->inTransition);
    for (const voxel::VoxelIndex& record : three) EXPECT_TRUE(chunk->chunk->IsEmptyAt(record.voxelIndex));
    EXPECT_EQ(chunk->chunk->CountNonEmpty(), 7) << "only the converted voxels go";
    EXPECT_TRUE(tornado->currentDynamicVoxelIndices.empty());
    // The two halves of a transition do different work: entering removes the converted voxels from
    // the chunk, 10 - 3 = 7, and empties the index map, while the counters stay at 3 and 5 until
    // the transition is left.
    EXPECT_EQ(tornado->dynamicObjCount, 3);
    EXPECT_EQ(tornado->numberOfCubesAttracted, 5);
    EXPECT_FLOAT_EQ(Earned(), 0.0f) << "deleted unpaid";
    EXPECT_EQ(levels->voxelsTaken, 0);

    tornado->ToggleInTransitionState(false);
    EXPECT_FALSE(tornado->inTransition);
    EXPECT_EQ(tornado->dynamicObjCount, 0);
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
    EXPECT_EQ(chunk->chunk->CountNonEmpty(), 7);
}

TEST_F(TornadoHandBackTest, EnteringATransitionLogsFailedForAConvertedVoxelWhoseChunkIsGone) {
    ChunkController* chunk = MakeChunk(0, 4, 0, 3);
    Convert(chunk);
    // Destroying the chunks after the conversion leaves three index entries that point at nothing.
    // Each must log one line and still be dropped from the map, without stopping the loop for the
    // others.
    environment->DestroyAllChunks();
    tornado->ToggleInTransitionState(true);
    const auto failed = std::count_if(log.lines.begin(), log.lines.end(),
                                      [](const engine::LogLine& line) { return line.message == "Failed"; });
    EXPECT_EQ(failed, 3);
    EXPECT_TRUE(tornado->currentDynamicVoxelIndices.empty());
    EXPECT_EQ(tornado->dynamicObjCount, 3);
}

TEST_F(TornadoHandBackTest, ResetEmptiesTheBookkeepingAndKillsEveryFlight) {
    ChunkController* chunk = MakeChunk(0, 4, 0, 30);
    ChunkController* whole = MakeChunk(0, 5, 0, 50);
    const std::vector<GameObject*> objects = Convert(chunk);
    // Ten single voxels out of 30 plus one whole chunk make the 11 flights counted below. The
    // other 20 voxels are converted but not in flight, so the reset meets both kinds.
    for (std::size_t i = 0; i < 10; ++i) Take(*objects[i]);
    TakeWhole(whole);
    RunFrames(1);
    ASSERT_EQ(tornado->inTornadoObjsTransform.size(), 11u);
    const std::vector<engine::RoutineHandle> flights = Handles();
    ASSERT_EQ(flights.size(), 11u);
    // Values put off their defaults on purpose of the check: the reset has to bring both particle
    // limits back to the configured minimum and maximum.
    tornado->currentMinParticlesToAttract = 99;
    tornado->currentMaxParticlesToAttract = 199;

    tornado->ResetAllTornadoStuff();
    EXPECT_EQ(tornado->dynamicObjCount, 0);
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
    EXPECT_TRUE(tornado->currentDynamicVoxelIndices.empty());
    EXPECT_TRUE(tornado->currentAttractionCoroutineHandlers.empty());
    EXPECT_TRUE(tornado->instanceID.empty());
    EXPECT_TRUE(tornado->inTornadoObjsTransform.empty());
    EXPECT_TRUE(tornado->nonDynamicTakenChunks.empty());
    EXPECT_TRUE(tornado->dynamicChunks.empty());
    EXPECT_FALSE(AnyRunning(flights));
    EXPECT_EQ(tornado->currentMinParticlesToAttract, tornado->minParticlesToAttract);
    EXPECT_EQ(tornado->currentMaxParticlesToAttract, tornado->maxParticlesToAttract);
    EXPECT_TRUE(tornado->startAttracting);

    // Only the killed flights could pay now.
    tornado->AttractingStatus(false);
    // Time for a surviving flight to arrive and pay. A reset only forgets the converted voxels and
    // does not clear them from the chunk, unlike entering a transition, so all 30 cells must still
    // be filled.
    RunSeconds(8.0);
    EXPECT_FLOAT_EQ(Earned(), 0.0f);
    EXPECT_EQ(levels->voxelsTaken, 0);
    EXPECT_FALSE(whole->hasBeenTaken);
    EXPECT_EQ(whole->chunk->CountNonEmpty(), 50);
    EXPECT_EQ(chunk->chunk->CountNonEmpty(), 30) << "no flight cleared its voxel";
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
}

// ---------------------------------------------------------------------------------------------
// Handing back at a pause

TEST_F(TornadoHandBackTest, HandingBackWritesMoneyColliderVoxelsAndParticles) {
    tornado->isUsingTornadoVoxelFX = true;
    ChunkController* still = MakeChunk(0, 4, 0, 25);
    tornado->SpawnStaticFXParticles(still);
    const int particles = tornado->GetAllVoxelParticles();
    ASSERT_EQ(particles, 25);
    // Money, radius, voxel count and particle count all differ (123.5, 13, 77 and 25), so a value
    // stored under the wrong key shows up. The -1 defaults used in the reads below stand for a key
    // that was not written.
    tornado->money = 123.5f;
    tornado->SetColliderSize(13.0f);
    levels->voxelsTaken = 77;

    tornado->ReturnAllChunksToNonDynamic();
    EXPECT_FLOAT_EQ(SecurePrefs::GetFloat(keys::LevelMoney, -1.0f), 123.5f);
    EXPECT_FLOAT_EQ(SecurePrefs::GetFloat(keys::ColliderSize, -1.0f), 13.0f);
    EXPECT_EQ(SecurePrefs::GetInt(keys::VoxelsTaken, -1), 77);
    EXPECT_EQ(SecurePrefs::GetInt(keys::LastActiveParticles, -1), particles);
    EXPECT_EQ(levels->voxelsTaken, 77);
    ExpectEverythingHandedBack();
}

TEST_F(TornadoHandBackTest, ConvertedVoxelsGoBackIntoTheWorldAsStaticVoxels) {
    ChunkController* chunk = MakeChunk(0, 4, 0, 40);
    const std::vector<GameObject*> objects = Convert(chunk);
    ASSERT_EQ(tornado->dynamicObjCount, 40);
    ASSERT_TRUE(AllDynamic(*chunk));

    // One of them stands over an empty cell of the chunk, as a voxel caught mid-flight would.
    const voxel::VoxelIndex moved = chunk->VoxelList().back();
    // The hand-back places a voxel by where its object stands, not by the cell in its record. This
    // target lies in the same chunk and is empty, so the voxel can settle there without replacing
    // another.
    const int emptyCell = voxel::VoxelIndexOf(5, 10, 5);
    ASSERT_TRUE(chunk->chunk->IsEmptyAt(emptyCell));
    const glm::dvec3 cellCentre = voxel::VoxelEnvironment::GetVoxelPosition(*chunk->chunk, emptyCell);
    // GetVoxelPosition answers in world coordinates, while the transform holds scene coordinates,
    // so the cell centre must be converted before the object is moved there.
    objects.back()->transform().SetPosition(glm::vec3(environment->WorldToScene(cellCentre)));

    tornado->ReturnAllChunksToNonDynamic();
    EXPECT_EQ(environment->triedToReplaceCount, 0);
    // 39 voxels return to their own cells and one to the new cell, so the total stays 40 although
    // one original cell ends up empty.
    EXPECT_EQ(chunk->chunk->CountNonEmpty(), 40) << "nothing lost";
    // Stops one short of the end because the last record is the moved voxel, which is checked on
    // its own after the loop.
    for (std::size_t i = 0; i + 1 < chunk->VoxelList().size(); ++i) {
        const int index = chunk->VoxelList()[i].voxelIndex;
        EXPECT_EQ(DefinitionAt(*chunk->chunk, index), definition) << "voxel " << index;
        EXPECT_EQ(chunk->chunk->At(index).color.r, kFixtureColor.r);
        EXPECT_EQ(chunk->chunk->At(index).color.b, kFixtureColor.b);
    }
    EXPECT_TRUE(chunk->chunk->IsEmptyAt(moved.voxelIndex)) << "it left its own cell";
    EXPECT_EQ(DefinitionAt(*chunk->chunk, emptyCell), definition) << "and stands where it was caught";
    EXPECT_TRUE(chunk->chunk->placeholders.empty());
    for (GameObject* object : objects) EXPECT_FALSE(object->ActiveInHierarchy()) << "back in the pool";
    EXPECT_EQ(SecurePrefs::GetInt(keys::VoxelsTaken, -1), 0);
    ExpectEverythingHandedBack();
}

TEST_F(TornadoHandBackTest, VoxelsInFlightAboveTheCityCountAsTakenAtAPause) {
    // Slow flights, so all three are above the chunk long before any arrives.
    tornado->minLerpUpSpeed = 0.2f;
    tornado->maxLerpUpSpeed = 0.2f;
    ChunkController* chunk = MakeChunk(0, 4, 0, 3);
    const std::vector<GameObject*> objects = Convert(chunk);
    for (GameObject* object : objects) Take(*object);
    const double chunkTop = chunk->chunk->position.y + voxel::kChunkSize;
    // Waits until all three objects are more than one unit above that height. The checks that
    // follow make sure none has arrived yet; an arrival would pay and count its voxel, and the sum
    // after the pause would no longer come from the hand-back alone.
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::all_of(objects.begin(), objects.end(), [&](GameObject* o) {
                return static_cast<double>(o->transform().Position().y) > chunkTop + 1.0;
            });
        },
        5.0));
    ASSERT_EQ(tornado->inTornadoObjsTransform.size(), 3u);
    ASSERT_FLOAT_EQ(Earned(), 0.0f);
    ASSERT_EQ(environment->FindChunk(voxel::ChunkCoord{0, 5, 0}), nullptr) << "no chunk up there";
    levels->voxelsTaken = 50;

    tornado->ReturnAllChunksToNonDynamic();
    // With no chunk at their position the three voxels cannot be put back. Each failed attempt is
    // counted once here and once as a taken voxel, so the total goes from 50 to 53, and it is this
    // raised total that is stored.
    EXPECT_EQ(environment->triedToReplaceCount, 3);
    EXPECT_EQ(levels->voxelsTaken, 53);
    EXPECT_EQ(SecurePrefs::GetInt(keys::VoxelsTaken, -1), 53);
    EXPECT_EQ(environment->FindChunk(voxel::ChunkCoord{0, 5, 0}), nullptr) << "none was made for them";
    // A voxel that could not be placed does not fall back to its old cell as a static voxel. The
    // cell keeps the dynamic definition marked doNotSave, so a chunk saved now would not bring
    // back a voxel already counted as taken.
    for (const voxel::VoxelIndex& record : chunk->VoxelList()) {
        const voxel::VoxelDefinition* left = DefinitionAt(*chunk->chunk, record.voxelIndex);
        ASSERT_NE(left, nullptr);
        EXPECT_TRUE(left->isDynamic && left->doNotSave) << "the own cell keeps the unsaved counterpart";
    }
    for (GameObject* object : objects) EXPECT_FALSE(object->ActiveInHierarchy());
    ExpectEverythingHandedBack();

    RunSeconds(6.0);
    EXPECT_FLOAT_EQ(Earned(), 0.0f) << "the flights were killed";
    EXPECT_EQ(levels->voxelsTaken, 53);

    // Counted once: a resume does not collect them again, and a second pause adds nothing.
    tornado->dynamicChunks.emplace_back(chunk);
    // A resume does nothing while dynamicChunks is empty, so the chunk has to be listed for this
    // step to mean anything. The voxels are collected afresh and the dynamic leftovers are passed
    // over, which empties the list and leaves nothing to count twice.
    tornado->RevertOldDynamicChunksToDynamic();
    EXPECT_TRUE(chunk->VoxelList().empty()) << "voxels left in their dynamic form are not the city's any more";
    EXPECT_EQ(ChunkController::CountCollectableVoxels(*chunk->chunk, 0), 0);
    tornado->ReturnAllChunksToNonDynamic();
    EXPECT_EQ(levels->voxelsTaken, 53);
    EXPECT_EQ(SecurePrefs::GetInt(keys::VoxelsTaken, -1), 53);
}

TEST_F(TornadoHandBackTest, AChunkCaughtWholeWhenTheLevelEndsLeavesUnpaid) {
    ChunkController* whole = MakeChunk(0, 5, 0, 60);
    TakeWhole(whole);
    // Long enough for the flight to be under way and short enough for the chunk not to have
    // arrived, as the next check confirms.
    RunSeconds(0.3);
    ASSERT_FALSE(whole->hasBeenTaken);
    const int taken = levels->voxelsTaken;
    // Entering the transition finishes the chunk at once: it is marked taken, emptied, switched
    // off and moved to the default layer. None of its 60 voxels is added to voxelsTaken.
    tornado->ToggleInTransitionState(true);
    EXPECT_TRUE(whole->hasBeenTaken);
    EXPECT_EQ(whole->chunk->CountNonEmpty(), 0);
    EXPECT_FALSE(whole->gameObject().ActiveSelf());
    EXPECT_EQ(whole->gameObject().Layer(), TornadoController::kDefaultLayer)
        << "the next level's trigger must not meet it as a flying voxel";
    EXPECT_EQ(levels->voxelsTaken, taken);
}

TEST_F(TornadoHandBackTest, WholeChunksInFlightGoBackToTheChunkLayer) {
    ChunkController* whole = MakeChunk(0, 5, 0, 60);
    ChunkController* taken = MakeChunk(1, 5, 0, 10);
    TakeWhole(whole);
    // Dresses up the second chunk as one whose flight is over. Both chunks are then in
    // nonDynamicTakenChunks, and hasBeenTaken is what separates the one to put back on the chunk
    // layer from the one to leave alone.
    taken->hasBeenTaken = true;
    taken->gameObject().SetLayer(TornadoController::kDefaultLayer);
    tornado->nonDynamicTakenChunks.emplace_back(taken);
    // The chunk starts on the whole-chunk layer and is on the physical voxel layer by now, so the
    // hand-back has a real layer change to undo.
    RunSeconds(1.5);
    ASSERT_EQ(whole->gameObject().Layer(), TornadoController::kPhysicalVoxelLayer) << "flying on its carrier";
    const std::vector<engine::RoutineHandle> flights = Handles();

    tornado->ReturnAllChunksToNonDynamic();
    EXPECT_EQ(whole->gameObject().Layer(), TornadoController::kChunkLayer);
    EXPECT_EQ(taken->gameObject().Layer(), TornadoController::kDefaultLayer) << "a taken chunk stays taken";
    EXPECT_FALSE(AnyRunning(flights));
    ExpectEverythingHandedBack();
    EXPECT_EQ(tornado->nonDynamicTakenChunks.size(), 2u) << "kept for the resume";

    // If the flight had outlived the hand-back, it would arrive in this time, empty the chunk and
    // pay. All 60 voxels must still be there.
    RunSeconds(8.0);
    EXPECT_FALSE(whole->hasBeenTaken);
    EXPECT_EQ(whole->chunk->CountNonEmpty(), 60);
    EXPECT_EQ(levels->voxelsTaken, 0);
    EXPECT_FLOAT_EQ(Earned(), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Taking the work up again after a resume

TEST_F(TornadoHandBackTest, ResumeWithoutAConvertedChunkDoesNothing) {
    ChunkController* whole = MakeChunk(0, 5, 0, 60);
    TakeWhole(whole);
    // The hand-back leaves the whole chunk in nonDynamicTakenChunks, so there is a flight that
    // could restart. It must not, because the resume depends on dynamicChunks alone.
    tornado->ReturnAllChunksToNonDynamic();
    tornado->SetColliderSize(13.0f);
    // An invented count with no objects behind it. A resume that reset or recounted would change
    // the 5, just as one that regrew the trigger would move the radius away from 13.
    tornado->dynamicObjCount = 5;
    ASSERT_TRUE(tornado->dynamicChunks.empty());

    tornado->RevertOldDynamicChunksToDynamic();
    EXPECT_FLOAT_EQ(tornado->GetColliderSize(), 13.0f);
    EXPECT_EQ(tornado->dynamicObjCount, 5);
    EXPECT_TRUE(tornado->instanceID.empty()) << "not even whole-chunk flights restart";
    EXPECT_TRUE(tornado->currentAttractionCoroutineHandlers.empty());
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(tornado->GetColliderSize(), 13.0f);
}

TEST_F(TornadoHandBackTest, ResumeConvertsUntakenChunksAgainRestartsWholeFlightsAndRegrowsTheCollider) {
    ChunkController* converted = MakeChunk(0, 4, 0, 30);
    ChunkController* finished = MakeChunk(1, 4, 0, 20);
    ChunkController* whole = MakeChunk(0, 5, 0, 40);
    Convert(converted);
    Convert(finished);
    // Marked as taken only after its conversion, so it goes through the hand-back like the other
    // chunk but must be passed over by the resume.
    finished->hasBeenTaken = true;
    ASSERT_EQ(tornado->dynamicObjCount, 50);
    TakeWhole(whole);
    // Set before the pause because the hand-back stores the radius, and the resume grows the
    // trigger back to that size.
    tornado->SetColliderSize(12.0f);
    RunSeconds(1.5);

    tornado->ReturnAllChunksToNonDynamic();
    ASSERT_TRUE(AllStatic(*converted));
    ASSERT_TRUE(AllStatic(*finished));
    ASSERT_EQ(whole->gameObject().Layer(), TornadoController::kChunkLayer);
    // Conversion took the chunk off the list and the hand-back does not return it. This makes the
    // single entry found after the resume the work of the resume itself.
    ASSERT_EQ(std::count_if(tornado->chunks.begin(), tornado->chunks.end(),
                            [converted](const engine::Ref<ChunkController>& c) { return c.Get() == converted; }),
              0);

    tornado->RevertOldDynamicChunksToDynamic();

    // The unfinished chunk is collected again, listed again at the end and converted again.
    EXPECT_EQ(converted->VoxelList().size(), 30u);
    EXPECT_EQ(converted->totalModifiedVoxelsPerChunk, 30);
    EXPECT_EQ(converted->gameObject().Layer(), TornadoController::kChunkLayer);
    ASSERT_FALSE(tornado->chunks.empty());
    EXPECT_EQ(tornado->chunks.back().Get(), converted);
    EXPECT_EQ(std::count_if(tornado->chunks.begin(), tornado->chunks.end(),
                            [converted](const engine::Ref<ChunkController>& c) { return c.Get() == converted; }),
              1);
    EXPECT_TRUE(AllDynamic(*converted));
    // Of the 50 voxels converted before the pause, the 30 of the unfinished chunk are converted
    // again. The 20 of the finished chunk stay static and uncounted.
    EXPECT_EQ(tornado->dynamicObjCount, 30);
    EXPECT_EQ(tornado->currentDynamicVoxelIndices.size(), 30u);
    // The objects are looked up anew, since the earlier ones went back to the pool. The index map
    // is keyed by instance ID, so each present object must be found under its own.
    for (GameObject* object : ObjectsOf(converted->VoxelList())) {
        EXPECT_EQ(object->Layer(), TornadoController::kPhysicalVoxelLayer);
        EXPECT_TRUE(tornado->currentDynamicVoxelIndices.contains(object->GetInstanceID()));
    }
    // The finished one stays as it was handed back.
    EXPECT_TRUE(AllStatic(*finished));
    EXPECT_EQ(finished->VoxelList().size(), 20u);

    // The whole chunk flies again.
    const int wholeId = whole->gameObject().GetInstanceID();
    ASSERT_EQ(tornado->instanceID.size(), 1u);
    EXPECT_EQ(tornado->instanceID.front().type, ObjectIdentification::kChunk);
    EXPECT_EQ(tornado->instanceID.front().objectInstance, wholeId);
    EXPECT_TRUE(tornado->inTornadoObjsTransform.contains(wholeId));
    ASSERT_TRUE(tornado->currentAttractionCoroutineHandlers.contains(wholeId));
    EXPECT_TRUE(
        engine::Engine::Current().Routines().IsRunning(tornado->currentAttractionCoroutineHandlers.at(wholeId)));

    // The trigger regrows from radius 1 over one second.
    EXPECT_GE(tornado->GetColliderSize(), 1.0f);
    EXPECT_LT(tornado->GetColliderSize(), 2.0f);
    // Halfway through an even growth from 1 to 12 the radius would be 1 + 11 * 0.5 = 6.5; the
    // bounds of 4 and 9 leave room for the exact frame.
    RunSeconds(0.5);
    EXPECT_GT(tornado->GetColliderSize(), 4.0f);
    EXPECT_LT(tornado->GetColliderSize(), 9.0f);
    // Together with the half second before, this makes 1.1 seconds, just past the end of the
    // growth, so the radius must rest at exactly 12.
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(tornado->GetColliderSize(), 12.0f);

    // The restarted flight has to finish like an uninterrupted one. A chunk taken whole adds all
    // its 40 voxels to the count but pays one income, not 40.
    ASSERT_TRUE(RunUntil([&] { return whole->hasBeenTaken; }, 10.0));
    EXPECT_EQ(levels->voxelsTaken, 40);
    EXPECT_FLOAT_EQ(Earned(), Income());
    EXPECT_EQ(whole->chunk->CountNonEmpty(), 0);
    EXPECT_FLOAT_EQ(tornado->GetColliderSize(), 12.0f);
}

// ---------------------------------------------------------------------------------------------
// Collider radius

TEST_F(TornadoHandBackTest, ColliderRadiusComesFromTheStoreOnlyForAnOldLoad) {
    struct Case {
        const char* name;
        bool oldLoad;
        std::optional<float> stored;
        float current;
        float expected;
    };
    // The saved size matters in the last case alone: a new game takes the first step's 10 whether
    // or not 14.5 is stored, and an old load with nothing stored keeps the current 7.
    const Case cases[] = {
        {"a new game", false, std::nullopt, 3.0f, 10.0f},
        {"a new game ignores the store", false, 14.5f, 3.0f, 10.0f},
        {"an old load without a stored size", true, std::nullopt, 7.0f, 7.0f},
        {"an old load with a stored size", true, 14.5f, 7.0f, 14.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            SecurePrefs::SetFloat(keys::ColliderSize, *c.stored);
        } else {
            // The cases share one store. Without the deletion, the 14.5 written for the second
            // case would still be there in the third, which needs the key to be absent.
            SecurePrefs::DeleteKey(keys::ColliderSize);
        }
        tornado->SetColliderSize(c.current);
        tornado->SetTornadoColliderRadius(c.oldLoad);
        EXPECT_FLOAT_EQ(tornado->GetColliderSize(), c.expected);
        EXPECT_FLOAT_EQ(tornado->GetComponent<engine::CapsuleCollider>()->radius, c.expected);
    }

    // The size handed back at a pause is the one an old load finds.
    tornado->SetColliderSize(16.5f);
    tornado->ReturnAllChunksToNonDynamic();
    // Moves the radius away from 16.5 before loading. Otherwise the final check would pass even if
    // nothing were read from the store.
    tornado->SetColliderSize(10.0f);
    tornado->SetTornadoColliderRadius(true);
    EXPECT_FLOAT_EQ(tornado->GetColliderSize(), 16.5f);
}

TEST_F(TornadoHandBackTest, AMissingColliderReferenceIsLookedUpAgain) {
    auto* capsule = tornado->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    // Differs from the 10 expected at the end, so the last check proves that the new radius
    // reached this capsule through the recovered reference.
    capsule->radius = 4.0f;
    tornado->tornadoCollider = nullptr;
    tornado->SetTornadoColliderRadius(false);
    EXPECT_EQ(tornado->tornadoCollider.Get(), capsule);
    EXPECT_FLOAT_EQ(capsule->radius, 10.0f);
}

// A tornado whose content gives other first and last step radii than the game's.
class TornadoOtherRadiiTest : public TornadoHandBackTest {
protected:
    // Takes the base content and replaces the two radii, so any difference in the results comes
    // from these values alone.
    scenes::TornadoContent Content() const override {
        scenes::TornadoContent content = TornadoHandBackTest::Content();
        content.colliderRadius = 12.0f;
        content.lastStepColliderRadius = 23.0f;
        return content;
    }
};

TEST_F(TornadoOtherRadiiTest, ALevelStartsAtTheContentsRadiusAndTheLastStepReachesItsOwn) {
    tornado->SetColliderSize(3.0f);
    tornado->SetTornadoColliderRadius(false);
    EXPECT_FLOAT_EQ(tornado->GetColliderSize(), 12.0f);
    // 19 lies between the first step's 12 and the last step's 23 and must not count as the last
    // step. At 23 the limit itself counts as reached.
    tornado->SetColliderSize(19.0f);
    EXPECT_FALSE(tornado->ReachedLastStepRadius());
    tornado->SetColliderSize(23.0f);
    EXPECT_TRUE(tornado->ReachedLastStepRadius());
}

}  // namespace
}  // namespace vc::game::test
