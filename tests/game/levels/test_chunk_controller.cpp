/*
 * Checks how a ChunkController classifies its voxel chunk by height, world index and modified
 * flag, and which voxels it then offers to the tornado. The shared fixture builds a voxel
 * environment, a level manager and a tornado. A typical test places a chunk, fills it, attaches a
 * controller and calls OnStartConfig, then inspects the voxel list, the flags, the object layer
 * and the tornado's chunk list. Other tests call the static CountCollectableVoxels directly, to
 * show that its remembered result follows edits, moves and changes of world. The last test drives
 * the same set-up through a world file load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelsTestWorld.h"
#include "game/tornado/TornadoController.h"
#include "platform/voxel/ChunkCollider.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "platform/voxel/WorldFileWriter.h"

namespace vc::game::test {
namespace {

using voxel::ChunkCoord;
using voxel::VoxelChunk;
using voxel::VoxelIndexOf;

// Chunk corners lie at 8 + 16 * n, so grid rows 2, 3 and 4 start at 40, 56 and 72. The world file
// test gives its source environment the same origin, so that saved chunks come back at the heights
// they had.
constexpr int kCityGridOriginY = 8;

// GoogleTest builds a new fixture object for each test, so no chunk, controller or registration
// carries over from one test to the next.
class ChunkControllerTest : public LevelsTest {
protected:
    void SetUp() override {
        // The base set-up creates the engine and the data folder, so it runs before any game
        // object is made.
        LevelsTest::SetUp();
        env = MakeEnvironment();
        // The city's grid: corners at 40, 56, 72..., so the street chunk stands at 56.
        env->chunkGridOriginY = kCityGridOriginY;
        // This definition is shared by the tests that fill chunks; they look only at whether a
        // voxel is present, so a single kind is enough.
        concrete = env->voxelDefinitions.Add(Definition("Concrete"));
        levels = engine::GameObject::Create("Level Manager")->AddComponent<LevelManager>();
        tornado = engine::GameObject::Create("Tornado")->AddComponent<TornadoController>();
    }

    // The grid chunk whose corner is nearest below `height`, its corner moved up to `height` when
    // the grid has none there (heights such as 48 or 64 lie between grid corners).
    VoxelChunk* ChunkAt(double height) {
        // Floor rounds towards the lower corner for heights below the origin too, where a plain
        // integer cast would round up. Height 64 gives (64 - 8) / 16 = 3.5, so row 3 with its
        // corner at 56; height 72 gives exactly row 4.
        const int gridY =
            static_cast<int>(std::floor((height - env->chunkGridOriginY) / static_cast<double>(voxel::kChunkSize)));
        // The last argument asks for the chunk to be created if it does not exist yet. The height
        // is written afterwards, so for an off-grid height the grid coordinate still names the
        // lower corner while position.y holds the requested value.
        VoxelChunk* chunk = env->GetChunk(ChunkCoord{0, gridY, 0}, true);
        chunk->position.y = height;
        return chunk;
    }

    // One voxel in every layer, at a different column each time, so layers can be told apart.
    std::vector<int> PutOnePerLayer(VoxelChunk* chunk) {
        // Layer y gets its voxel at x = y, z = 15 - y, and its index lands at position y of the
        // returned vector. Tests can therefore address a layer's voxel as perLayer[y], and the
        // ascending order is also the order they expect from the controller's list.
        std::vector<int> indices;
        for (int y = 0; y < 16; ++y) {
            const int index = VoxelIndexOf(y, y, 15 - y);
            // EXPECT is used here because the ASSERT macros return without a value and cannot
            // stand in a function that returns a vector.
            EXPECT_TRUE(env->SetVoxel(chunk, index, concrete, {10, 20, 30, 255}));
            indices.push_back(index);
        }
        return indices;
    }

    // Attaches the controller but leaves OnStartConfig to the test, which can first set the world
    // index, the modified flag or the tornado's position.
    ChunkController* Controller(VoxelChunk* chunk) { return chunk->gameObject->AddComponent<ChunkController>(); }

    // Calling this counts as asking for the voxel list, which matters to the tests that edit the
    // chunk between set-up and the first request.
    static std::vector<int> Indices(const ChunkController& controller) {
        std::vector<int> out;
        for (const voxel::VoxelIndex& entry : controller.VoxelList()) out.push_back(entry.voxelIndex);
        return out;
    }

    // Compares by identity, so a different controller for the same chunk would not count as
    // registered.
    bool Registered(const ChunkController* controller) const {
        for (const auto& chunk : tornado->chunks) {
            if (chunk.Get() == controller) return true;
        }
        return false;
    }

    // These pointers do not own anything; the objects belong to the engine world built in SetUp
    // and must not be used after TearDown has reset it.
    voxel::VoxelEnvironment* env = nullptr;
    voxel::VoxelDefinition* concrete = nullptr;
    LevelManager* levels = nullptr;
    TornadoController* tornado = nullptr;
};

// One row of the height table: the first four fields describe the chunk and the world, the rest
// say what OnStartConfig must make of them.
struct HeightCase {
    std::string name;
    double height;
    int world;
    bool modified;
    // Layer 0 is expected for chunks too deep to take and layer 12 for the others, even when
    // nothing is collected from them.
    int expectedLayer;
    bool cantChangeToVoxels;
    bool canTakeAll;
    // First layer collected, or -1 when nothing is.
    int firstLayerCollected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HeightCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const HeightCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ChunkHeightTest : public ChunkControllerTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(ChunkHeightTest, LayerFlagsAndCollectedLayersFollowTheHeight) {
    const HeightCase& c = GetParam();
    // The world index has to be in place before OnStartConfig, since it decides how many ground
    // layers are skipped.
    levels->worldIndex = c.world;
    VoxelChunk* chunk = ChunkAt(c.height);
    const std::vector<int> perLayer = PutOnePerLayer(chunk);
    // Set after the voxels are placed, because placing them marks the chunk as modified and would
    // overwrite the value from the table.
    chunk->modified = c.modified;
    ChunkController* controller = Controller(chunk);

    controller->OnStartConfig(chunk);

    EXPECT_EQ(controller->chunk.Get(), chunk);
    EXPECT_EQ(chunk->gameObject->Layer(), c.expectedLayer);
    EXPECT_EQ(controller->cantChangeToVoxels, c.cantChangeToVoxels);
    EXPECT_EQ(controller->canTakeAll, c.canTakeAll);
    EXPECT_FALSE(controller->takeAll);
    std::vector<int> expected;
    // Skipped layers drop off the front: a first layer of 2 leaves the 14 entries for layers 2 to
    // 15. With -1 the vector stays empty and no iterator before begin() is formed.
    if (c.firstLayerCollected >= 0) expected.assign(perLayer.begin() + c.firstLayerCollected, perLayer.end());
    EXPECT_EQ(Indices(*controller), expected);
    EXPECT_EQ(controller->totalModifiedVoxelsPerChunk, static_cast<int>(expected.size()));
    // Registration with the tornado depends on having something to take, so an empty list must
    // mean no entry there.
    EXPECT_EQ(Registered(controller), !expected.empty());
    const voxel::ChunkCollider* collider = chunk->Collider();
    // An ASSERT, because the next checks dereference the collider.
    ASSERT_NE(collider, nullptr);
    // Only chunks that yield voxels become triggers.
    EXPECT_EQ(collider->isTrigger, c.firstLayerCollected >= 0);
    EXPECT_EQ(collider->convex, c.firstLayerCollected >= 0);
}

// The rows sit on both sides of each limit: 49.5 against 50 for what can be taken at all, and 56
// against 64 for ground that keeps its lowest layers. At 56, world 0 keeps one layer while worlds
// 1 and 3 keep two. The lambda turns the case names into test names, so they must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Heights, ChunkHeightTest,
    ::testing::Values(HeightCase{"DeepGround48", 48.0, 0, true, 0, true, false, -1},
                      HeightCase{"JustBelowTakeable49", 49.5, 1, true, 0, true, false, -1},
                      HeightCase{"Ground50World0SkipsOneLayer", 50.0, 0, true, 12, false, false, 1},
                      HeightCase{"Ground56World0SkipsOneLayer", 56.0, 0, true, 12, false, false, 1},
                      HeightCase{"Ground56World1SkipsTwoLayers", 56.0, 1, true, 12, false, false, 2},
                      HeightCase{"Ground56World3SkipsTwoLayers", 56.0, 3, true, 12, false, false, 2},
                      HeightCase{"Building64TakesAllLayers", 64.0, 1, true, 12, false, true, 0},
                      HeightCase{"UnmodifiedBuildingStaysOnTheChunkLayer", 64.0, 0, false, 12, false, false, -1},
                      HeightCase{"UnmodifiedDeepGroundIsIgnored", 32.0, 0, false, 0, true, false, -1}),
    [](const ::testing::TestParamInfo<HeightCase>& param) { return param.param.name; });

// With all voxels solid and no layer skipped at 64, entry i must hold voxel index i. This pins the
// order of the list as well as its size, and checks that each stored position matches the
// environment's own calculation.
TEST_F(ChunkControllerTest, FullBuildingChunkCollectsEveryVoxelInLayerOrder) {
    VoxelChunk* chunk = ChunkAt(64.0);
    for (int index = 0; index < voxel::kChunkVoxelCount; ++index) env->SetVoxel(chunk, index, concrete, {1, 2, 3, 255});
    ChunkController* controller = Controller(chunk);

    controller->OnStartConfig(chunk);

    ASSERT_EQ(controller->totalModifiedVoxelsPerChunk, voxel::kChunkVoxelCount);
    ASSERT_EQ(controller->VoxelList().size(), static_cast<size_t>(voxel::kChunkVoxelCount));
    for (int i = 0; i < voxel::kChunkVoxelCount; ++i) {
        const voxel::VoxelIndex& entry = controller->VoxelList()[static_cast<size_t>(i)];
        ASSERT_EQ(entry.voxelIndex, i);
        ASSERT_EQ(entry.chunk.Get(), chunk);
        ASSERT_EQ(entry.position, voxel::VoxelEnvironment::GetVoxelPosition(*chunk, i));
    }
    EXPECT_TRUE(controller->canTakeAll);
    // One chunk gives one registration, however many voxels it holds.
    EXPECT_EQ(tornado->chunks.size(), 1u);
}

// World 1 skips layers 0 and 1 of a chunk at 56, and all 32 voxels lie in those two layers. The
// chunk is modified yet has nothing to give, so it stays out of the tornado's list but keeps the
// ordinary chunk layer.
TEST_F(ChunkControllerTest, ModifiedChunkWithOnlyTheRoadLayersSolidIsNotRegistered) {
    levels->worldIndex = 1;
    VoxelChunk* chunk = ChunkAt(56.0);
    for (int x = 0; x < 16; ++x) {
        env->SetVoxel(chunk, VoxelIndexOf(x, 0, 3), concrete, {5, 5, 5, 255});
        env->SetVoxel(chunk, VoxelIndexOf(x, 1, 7), concrete, {5, 5, 5, 255});
    }
    ASSERT_TRUE(chunk->modified);
    ChunkController* controller = Controller(chunk);

    controller->OnStartConfig(chunk);

    EXPECT_TRUE(controller->VoxelList().empty());
    EXPECT_EQ(controller->totalModifiedVoxelsPerChunk, 0);
    EXPECT_TRUE(tornado->chunks.empty());
    EXPECT_EQ(chunk->gameObject->Layer(), ChunkController::kChunkLayer);
}

// ReCalculateChunk must rebuild the list rather than append to it: after one set-up and two
// recalculations there are still 16 entries, where appending would give 48. It must also put the
// object back on the chunk layer.
TEST_F(ChunkControllerTest, RecomputingTwiceLeavesOneEntryPerSolidVoxel) {
    VoxelChunk* chunk = ChunkAt(80.0);
    const std::vector<int> perLayer = PutOnePerLayer(chunk);
    ChunkController* controller = Controller(chunk);
    controller->OnStartConfig(chunk);

    // The tornado had moved the chunk while converting it.
    chunk->gameObject->SetLayer(16);
    controller->ReCalculateChunk();
    controller->ReCalculateChunk();

    EXPECT_EQ(Indices(*controller), perLayer);
    EXPECT_EQ(controller->totalModifiedVoxelsPerChunk, 16);
    EXPECT_EQ(chunk->gameObject->Layer(), ChunkController::kChunkLayer);
}

TEST_F(ChunkControllerTest, RecomputingSeesVoxelsTakenMeanwhile) {
    VoxelChunk* chunk = ChunkAt(64.0);
    const std::vector<int> perLayer = PutOnePerLayer(chunk);
    ChunkController* controller = Controller(chunk);
    controller->OnStartConfig(chunk);

    // Clearing the voxel of layer 5 leaves 15 entries, and the ones behind it close up without
    // changing order.
    env->ClearVoxel(chunk, perLayer[5]);
    controller->ReCalculateChunk();

    std::vector<int> expected = perLayer;
    expected.erase(expected.begin() + 5);
    EXPECT_EQ(Indices(*controller), expected);
}

// No call between OnStartConfig and the edits may read the list, or the test would no longer cover
// a list that is first requested after the chunk has changed.
TEST_F(ChunkControllerTest, TheVoxelListIsTheChunkAsItStoodAtSetUpWhenAskedForLater) {
    VoxelChunk* chunk = ChunkAt(64.0);
    const std::vector<int> perLayer = PutOnePerLayer(chunk);
    ChunkController* controller = Controller(chunk);
    controller->OnStartConfig(chunk);

    // Changes after the set-up and before the list is first asked for are not in it.
    const int added = VoxelIndexOf(8, 8, 8);
    // Layer 8 already has its voxel at (8, 8, 7), so (8, 8, 8) is a free cell and this is a real
    // addition. Together with the removal below it leaves the live count at 16, so only comparing
    // the indices can tell the old contents from the new.
    ASSERT_TRUE(env->SetVoxel(chunk, added, concrete, {1, 1, 1, 255}));
    env->ClearVoxel(chunk, perLayer[3]);
    chunk->position.y = 80.0;

    EXPECT_EQ(Indices(*controller), perLayer);
    EXPECT_EQ(controller->totalModifiedVoxelsPerChunk, 16);
    for (const voxel::VoxelIndex& entry : controller->VoxelList()) {
        EXPECT_EQ(entry.chunk.Get(), chunk);
        // Positions are voxel centres measured from the corner at set-up: the voxel of layer 3
        // stays at 64 + 3 + 0.5 = 67.5, although the chunk has since moved to 80.
        EXPECT_EQ(entry.position.y, 64.0 + voxel::VoxelY(entry.voxelIndex) + 0.5);
    }
}

// The indices outlive the chunk, but the chunk reference in each record does not, so code that
// walks the list must check the reference before using it.
TEST_F(ChunkControllerTest, RecordsOfADroppedChunkReadNullAsTheyWouldHaveAtSetUp) {
    VoxelChunk* chunk = ChunkAt(64.0);
    const std::vector<int> perLayer = PutOnePerLayer(chunk);
    ChunkController* controller = Controller(chunk);
    controller->OnStartConfig(chunk);

    env->DestroyAllChunks();

    EXPECT_EQ(Indices(*controller), perLayer);
    for (const voxel::VoxelIndex& entry : controller->VoxelList()) EXPECT_EQ(entry.chunk.Get(), nullptr);
}

// The count a level's set-up makes of every chunk is remembered until the chunk changes; each
// way of changing a chunk must be seen.
struct EditCase {
    std::string name;
    // Changes the chunk holding one voxel per layer; returns the count it then holds.
    std::function<int(voxel::VoxelEnvironment&, VoxelChunk&, const std::vector<int>&, voxel::VoxelDefinition*)> edit;
};

// Prints the case name in failures, since the stored function has no readable form.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class CollectableCountTest : public ChunkControllerTest, public ::testing::WithParamInterface<EditCase> {};

// The count is taken before the edit, so that a remembered value of 16 exists; an edit that went
// unnoticed would then show up as 16 in the final check. The second call must give the same answer
// from the remembered value.
TEST_P(CollectableCountTest, ARememberedCountFollowsEveryChange) {
    levels->voxelEnvironment = env;
    // On the grid, so that the chunk can be written to a world file and read back.
    VoxelChunk* chunk = ChunkAt(72.0);
    const std::vector<int> perLayer = PutOnePerLayer(chunk);
    ASSERT_EQ(ChunkController::CountCollectableVoxels(*chunk, 0), 16);
    ASSERT_EQ(ChunkController::CountCollectableVoxels(*chunk, 0), 16);

    const int expected = GetParam().edit(*env, *chunk, perLayer, concrete);

    EXPECT_EQ(ChunkController::CountCollectableVoxels(*chunk, 0), expected);
}

// Every edit returns a count other than 16, because an edit that left the number unchanged could
// not reveal a stale value.
INSTANTIATE_TEST_SUITE_P(Edits, CollectableCountTest,
                         ::testing::Values(
                             EditCase{"SetVoxel",
                                      [](voxel::VoxelEnvironment& env, VoxelChunk& chunk, const std::vector<int>&,
                                         voxel::VoxelDefinition* concrete) {
                                          // Layer 7 already has its voxel at (7, 7, 8), so this
                                          // fills an empty cell and raises the count from 16 to
                                          // 17.
                                          env.SetVoxel(&chunk, VoxelIndexOf(7, 7, 7), concrete, {9, 9, 9, 255});
                                          return 17;
                                      }},
                             EditCase{"ClearVoxel",
                                      [](voxel::VoxelEnvironment& env, VoxelChunk& chunk,
                                         const std::vector<int>& perLayer, voxel::VoxelDefinition*) {
                                          env.ClearVoxel(&chunk, perLayer[2]);
                                          return 15;
                                      }},
                             EditCase{"DestroyVoxel",
                                      [](voxel::VoxelEnvironment& env, VoxelChunk& chunk,
                                         const std::vector<int>& perLayer, voxel::VoxelDefinition*) {
                                          env.DestroyVoxel(&chunk, perLayer[9]);
                                          return 15;
                                      }},
                             EditCase{"ClearChunk",
                                      [](voxel::VoxelEnvironment& env, VoxelChunk& chunk, const std::vector<int>&,
                                         voxel::VoxelDefinition*) {
                                          env.ClearChunk(&chunk);
                                          return 0;
                                      }},
                             EditCase{"TurnedDynamicIsStranded",
                                      [](voxel::VoxelEnvironment& env, VoxelChunk& chunk,
                                         const std::vector<int>& perLayer, voxel::VoxelDefinition*) {
                                          env.InitWorld();
                                          // A voxel turned dynamic leaves its chunk, so one fewer
                                          // can be collected. EXPECT is needed because the lambda
                                          // returns an int, which ASSERT does not allow.
                                          EXPECT_NE(env.Modified_VoxelSetDynamic(&chunk, perLayer[4], false, 0.0f),
                                                    nullptr);
                                          return 15;
                                      }},
                             EditCase{"ReadFromAWorldFile",
                                      [](voxel::VoxelEnvironment& env, VoxelChunk& chunk,
                                         const std::vector<int>& perLayer, voxel::VoxelDefinition*) {
                                          // The file is saved with 15 voxels, then one more is
                                          // added to bring the chunk back to 16. Loading must
                                          // return it to 15, so both a stale count and a load that
                                          // kept the added voxel would fail the test.
                                          env.ClearVoxel(&chunk, perLayer[0]);
                                          std::vector<unsigned char> bytes;
                                          EXPECT_TRUE(env.SaveGameToBytes(bytes));
                                          env.SetVoxel(&chunk, VoxelIndexOf(1, 1, 1),
                                                       env.voxelDefinitions.Find("Concrete"), {9, 9, 9, 255});
                                          // The file's chunk replaces the voxels in place, in the same chunk.
                                          EXPECT_TRUE(env.LoadGameFromBytes(true, bytes, true, nullptr))
                                              << env.LastError();
                                          return 15;
                                      }}),
                         [](const ::testing::TestParamInfo<EditCase>& param) { return param.param.name; });

// A new chunk at the same coordinate must not inherit the count of 16 remembered for the old one.
// The differing content revision is what tells the two apart.
TEST_F(ChunkControllerTest, AChunkMadeWhereADroppedOneStoodIsCountedAfresh) {
    VoxelChunk* chunk = ChunkAt(64.0);
    PutOnePerLayer(chunk);
    // The coordinate and revision are copied out now, because the old chunk must not be read once
    // the chunks are destroyed.
    const ChunkCoord coord = chunk->Coord();
    const std::uint64_t oldRevision = chunk->ContentRevision();
    ASSERT_EQ(ChunkController::CountCollectableVoxels(*chunk, 0), 16);
    env->DestroyAllChunks();

    VoxelChunk* fresh = env->GetChunk(coord, true);
    fresh->position.y = 64.0;
    EXPECT_NE(fresh->ContentRevision(), oldRevision);
    EXPECT_TRUE(env->SetVoxel(fresh, VoxelIndexOf(3, 3, 3), concrete, {9, 9, 9, 255}));
    EXPECT_EQ(ChunkController::CountCollectableVoxels(*fresh, 0), 1);
}

// World 0 skips one layer at 56 and world 1 skips two, giving 15 and 14. Asking for world 0 again
// shows that the answer for world 1 is not handed out in its place.
TEST_F(ChunkControllerTest, ARememberedCountIsPerGroundRule) {
    VoxelChunk* chunk = ChunkAt(56.0);
    PutOnePerLayer(chunk);
    EXPECT_EQ(ChunkController::CountCollectableVoxels(*chunk, 0), 15);
    EXPECT_EQ(ChunkController::CountCollectableVoxels(*chunk, 1), 14);
    EXPECT_EQ(ChunkController::CountCollectableVoxels(*chunk, 0), 15);
    // Moved below the takeable height, it holds nothing to take.
    chunk->position.y = 40.0;
    // Only the height changed and no voxel was touched, so the count must depend on the chunk's
    // current height as well as its contents.
    EXPECT_EQ(ChunkController::CountCollectableVoxels(*chunk, 0), 0);
}

// Distances are absolute differences on each axis, not one combined length. The corner is at (16,
// 72, 32), so a tornado at (10, 20, -30) gives 6, 52 and 62.
TEST_F(ChunkControllerTest, DistancesArePerAxisFromTheChunkCorner) {
    tornado->transform().localPosition = {10.0f, 20.0f, -30.0f};
    VoxelChunk* chunk = env->GetChunk(ChunkCoord{1, 4, 2}, true);
    PutOnePerLayer(chunk);
    ChunkController* controller = Controller(chunk);

    const auto height = static_cast<float>(chunk->position.y);
    ASSERT_GT(height, 56.0f);

    controller->OnStartConfig(chunk);
    EXPECT_FLOAT_EQ(controller->distFromTornado_X, 6.0f);
    EXPECT_FLOAT_EQ(controller->distFromTornado_Y, height - 20.0f);
    EXPECT_FLOAT_EQ(controller->distFromTornado_Z, 62.0f);

    // The position passed in replaces the tornado's own: |16 - 100| = 84 on x, 5 on y, and 0 on z,
    // where the point lines up with the corner.
    controller->ReCalculateChunkDistace({100.0f, height + 5.0f, 32.0f});
    EXPECT_FLOAT_EQ(controller->distFromTornado_X, 84.0f);
    EXPECT_FLOAT_EQ(controller->distFromTornado_Y, 5.0f);
    EXPECT_FLOAT_EQ(controller->distFromTornado_Z, 0.0f);
}

TEST_F(ChunkControllerTest, MissingChunkOnlyResetsTheLayer) {
    VoxelChunk* chunk = ChunkAt(64.0);
    ChunkController* controller = Controller(chunk);
    // Set to true beforehand so that the reset by OnStartConfig can be seen.
    controller->takeAll = true;

    controller->OnStartConfig(nullptr);

    EXPECT_EQ(controller->chunk.Get(), nullptr);
    EXPECT_FALSE(controller->takeAll);
    EXPECT_EQ(chunk->gameObject->Layer(), ChunkController::kChunkLayer);
    EXPECT_TRUE(controller->VoxelList().empty());
    EXPECT_TRUE(tornado->chunks.empty());
    // Recomputing a controller without a chunk is harmless too.
    controller->ReCalculateChunk();
    controller->ReCalculateChunkDistace({1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(controller->distFromTornado_X, 0.0f);
}

// OnStartConfig is not called here: the collider reference must be filled in as soon as the
// component is added.
TEST_F(ChunkControllerTest, ColliderIsFoundOnTheChunkObject) {
    VoxelChunk* chunk = ChunkAt(64.0);
    ChunkController* controller = Controller(chunk);
    EXPECT_EQ(controller->meshCollider.Get(), chunk->Collider());
}

// Builds a world in a second environment, writes it to bytes and loads it into the fixture's
// environment, where the installed set-up hook must attach and configure a controller for each
// chunk. No test code calls OnStartConfig here.
TEST_F(ChunkControllerTest, WorldFileLoadGivesEveryChunkASetUpController) {
    // The source world: a deep-ground chunk and a building chunk.
    voxel::VoxelEnvironment* source = MakeEnvironment("Source");
    source->chunkGridOriginY = kCityGridOriginY;
    voxel::VoxelDefinition* brick = source->voxelDefinitions.Add(Definition("Brick"));
    // The city's heights: deep ground, the street chunk with its road layer, a building chunk.
    VoxelChunk* ground = source->GetChunk(ChunkCoord{0, 2, 0}, true);
    VoxelChunk* street = source->GetChunk(ChunkCoord{0, 3, 0}, true);
    VoxelChunk* building = source->GetChunk(ChunkCoord{0, 4, 0}, true);
    // These checks tie the test to the height limits: rows 2, 3 and 4 stand at 40, 56 and 72, and
    // the middle one must equal the ground limit exactly.
    ASSERT_LT(ground->position.y, ChunkController::kMinTakeableHeight);
    ASSERT_EQ(street->position.y, ChunkController::kGroundChunkMaxHeight);
    ASSERT_GT(building->position.y, ChunkController::kGroundChunkMaxHeight);
    for (int i = 0; i < 40; ++i) {
        source->SetVoxel(ground, i, brick, {9, 9, 9, 255});
        // Steps of 7 spread 40 distinct voxels up to index 273, so the building's voxels reach
        // past its lowest layer of 256.
        source->SetVoxel(building, i * 7, brick, {9, 9, 9, 255});
    }
    // Sixteen voxels go in layer 0 and sixteen in layer 3. World 0 skips layer 0 at this height,
    // which leaves the 16 expected from the street controller below.
    for (int x = 0; x < 16; ++x) {
        source->SetVoxel(street, VoxelIndexOf(x, 0, 2), brick, {9, 9, 9, 255});
        source->SetVoxel(street, VoxelIndexOf(x, 3, 9), brick, {9, 9, 9, 255});
    }
    std::vector<unsigned char> bytes;
    std::string error;
    ASSERT_TRUE(WriteWorldFile14({ground, street, building}, source->voxelDefinitions, {}, {}, bytes, error)) << error;

    env->voxelDefinitions.Add(Definition("Brick"));
    // The hook has to be installed before the load, as it acts on the chunks while they are being
    // set up.
    InstallChunkSetUp(*env);
    ASSERT_TRUE(env->LoadGameFromBytes(true, bytes, true, nullptr)) << env->LastError();

    VoxelChunk* loadedGround = env->GetChunk(ChunkCoord{0, 2, 0});
    VoxelChunk* loadedBuilding = env->GetChunk(ChunkCoord{0, 4, 0});
    ASSERT_NE(loadedGround, nullptr);
    ASSERT_NE(loadedBuilding, nullptr);
    ChunkController* groundController = loadedGround->gameObject->GetComponent<ChunkController>();
    ChunkController* buildingController = loadedBuilding->gameObject->GetComponent<ChunkController>();
    ASSERT_NE(groundController, nullptr);
    ASSERT_NE(buildingController, nullptr);
    EXPECT_TRUE(groundController->cantChangeToVoxels);
    EXPECT_EQ(loadedGround->gameObject->Layer(), ChunkController::kIgnoredLayer);
    EXPECT_EQ(buildingController->totalModifiedVoxelsPerChunk, 40);
    EXPECT_TRUE(buildingController->canTakeAll);
    EXPECT_EQ(loadedBuilding->gameObject->Layer(), ChunkController::kChunkLayer);
    EXPECT_TRUE(Registered(buildingController));
    // World 0: the street keeps its lowest layer, the road.
    VoxelChunk* loadedStreet = env->GetChunk(ChunkCoord{0, 3, 0});
    ASSERT_NE(loadedStreet, nullptr);
    ChunkController* streetController = loadedStreet->gameObject->GetComponent<ChunkController>();
    ASSERT_NE(streetController, nullptr);
    EXPECT_EQ(streetController->totalModifiedVoxelsPerChunk, 16);
    EXPECT_FALSE(streetController->canTakeAll);
    EXPECT_TRUE(Registered(streetController));

    // Reading the same file over the standing world keeps one controller per chunk and one entry per voxel.
    ASSERT_TRUE(env->LoadGameFromBytes(true, bytes, true, nullptr)) << env->LastError();
    // The second load reuses the standing chunks, so the pointers taken after the first load still
    // apply. A second controller, or 80 entries instead of 40, would mean that the set-up had
    // added to the old state instead of replacing it.
    EXPECT_EQ(loadedBuilding->gameObject->GetComponents<ChunkController>().size(), 1u);
    EXPECT_EQ(buildingController->VoxelList().size(), 40u);
    EXPECT_EQ(buildingController->totalModifiedVoxelsPerChunk, 40);
}

}  // namespace
}  // namespace vc::game::test
