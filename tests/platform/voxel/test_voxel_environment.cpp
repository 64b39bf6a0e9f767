// The environment: chunk and voxel lookup, editing, chunk objects, settings and start-up calls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "VoxelTestWorld.h"
#include "platform/voxel/ChunkCollider.h"
#include "platform/voxel/VoxelPlaceholder.h"

namespace vc::voxel::test {
namespace {

using VoxelEnvironmentTest = VoxelWorldTest;

TEST_F(VoxelEnvironmentTest, ChunkLookupByPositionDoesNotCreateUnlessAsked) {
    // Creation is off unless the second argument asks for it, so a plain query leaves the chunk
    // count at 0.
    EXPECT_EQ(env->GetChunk(glm::dvec3(5, 70, 5)), nullptr);
    EXPECT_EQ(env->ChunkCount(), 0);
    VoxelChunk* made = env->GetChunk(glm::dvec3(5, 70, 5), true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(env->ChunkCount(), 1);
    // Height 70 divided by 16 rounds down to 4, which puts the chunk's lower corner at 64.
    EXPECT_EQ(made->position, glm::dvec3(0, 64, 0));
    // Making a chunk is not an edit. Saving skips unmodified chunks, so a flag set here would put
    // untouched terrain into the file.
    EXPECT_FALSE(made->modified);
    // Every position inside the chunk's cube names it; the next cube does not.
    EXPECT_EQ(env->GetChunk(glm::dvec3(0, 64, 0)), made);
    EXPECT_EQ(env->GetChunk(glm::dvec3(15.999, 79.999, 15.999)), made);
    // The cube is half open: 15.999 still belongs to it, while 16 already starts the next chunk.
    EXPECT_EQ(env->GetChunk(glm::dvec3(16, 64, 0)), nullptr);
    EXPECT_EQ(env->ChunkCount(), 1);
}

TEST_F(VoxelEnvironmentTest, NegativeAndBadPositionsMapSafely) {
    // Coordinates must round down, not towards zero: -0.5 / 16 gives chunk -1, where truncation
    // would give 0. The -16.0 lies exactly on the lower edge of chunk -1.
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(-0.5, -0.5, -16.0), true);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->Coord(), (ChunkCoord{-1, -1, -1}));
    EXPECT_EQ(chunk->position, glm::dvec3(-16, -16, -16));
    VoxelIndex index;
    ASSERT_TRUE(env->GetVoxelIndex(glm::dvec3(-0.5, -0.5, -16.0), index));
    // Inside the chunk, -0.5 is cell 15 and -16.0 is cell 0, so the index is 15 * 256 + 0 * 16 +
    // 15 = 3855.
    EXPECT_EQ(index.voxelIndex, VoxelIndexOf(15, 15, 0));
    // 1e12 is finite, but its chunk coordinate would be 6.25e10, more than a 32-bit integer holds.
    // The three calls below put the bad value on x, y and z in turn, so no axis goes unchecked.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12}) {
        EXPECT_EQ(env->GetChunk(glm::dvec3(bad, 0, 0), true), nullptr);
        EXPECT_TRUE(env->IsEmpty(glm::dvec3(0, bad, 0)));
        EXPECT_FALSE(env->GetVoxelIndex(glm::dvec3(0, 0, bad), index));
    }
    // The refused positions asked for creation as well, and still must not add a chunk.
    EXPECT_EQ(env->ChunkCount(), 1);
}

TEST_F(VoxelEnvironmentTest, ChunksInColumnsAreTheChunksOfTheArea) {
    // Columns of different heights, rows with gaps and negative places; a world emptied and
    // filled again forgets the rows it had.
    for (const ChunkCoord coord : std::vector<ChunkCoord>{{-9, 40, -9}, {9, -40, 9}}) env->GetChunk(coord, true);
    env->DestroyAllChunks();
    // Column (0, 0) holds two chunks, one above the other, so a visit has to go through the whole
    // height of a column and not stop at the first chunk.
    const std::vector<ChunkCoord> coords{{0, 3, 0}, {0, 4, 0}, {1, 6, 0}, {-1, 3, 2}, {2, 4, -1}, {5, 3, 5}, {1, 3, 1}};
    for (const ChunkCoord coord : coords) env->GetChunk(coord, true);
    struct Area {
        // The upper bounds are exclusive: {3, 3, 5, 5} leaves out the chunk in column (5, 5), and
        // the reversed area {2, 2, 1, 1} matches nothing.
        int x0, z0, x1, z1;
    };
    // Small areas are looked up column by column, large ones by a walk of every chunk.
    for (const Area area : {Area{0, 0, 1, 1}, Area{0, 0, 2, 2}, Area{-1, -1, 3, 3}, Area{-20, -20, 20, 20},
                            Area{3, 3, 5, 5}, Area{2, 2, 1, 1}, Area{-1, 2, 0, 3}}) {
        std::set<ChunkCoord> expected;
        for (const ChunkCoord coord : coords) {
            if (coord.x >= area.x0 && coord.x < area.x1 && coord.z >= area.z0 && coord.z < area.z1) {
                expected.insert(coord);
            }
        }
        // A multiset keeps repeats, so a chunk visited twice makes the comparison fail; a set
        // would hide it.
        std::multiset<ChunkCoord> visited;
        env->ForEachChunkInColumns(area.x0, area.z0, area.x1, area.z1,
                                   [&](const VoxelChunk& chunk) { visited.insert(chunk.Coord()); });
        EXPECT_EQ(visited, std::multiset<ChunkCoord>(expected.begin(), expected.end()))
            << "area " << area.x0 << "," << area.z0 << " to " << area.x1 << "," << area.z1;
    }
}

TEST_F(VoxelEnvironmentTest, VoxelIndexOfAWorldPosition) {
    VoxelIndex index;
    // An index is only given inside an existing chunk, and asking for one does not create it.
    EXPECT_FALSE(env->GetVoxelIndex(glm::dvec3(35.2, 70.9, 18.1), index));
    EXPECT_EQ(env->ChunkCount(), 0);
    env->GetChunk(glm::dvec3(35.2, 70.9, 18.1), true);
    ASSERT_TRUE(env->GetVoxelIndex(glm::dvec3(35.2, 70.9, 18.1), index));
    EXPECT_EQ(index.chunk.Get(), env->GetChunk(glm::dvec3(32, 64, 16)));
    // x 3, y 6, z 2 inside the chunk at (32, 64, 16).
    EXPECT_EQ(index.voxelIndex, 6 * 256 + 2 * 16 + 3);
    // The position handed back is the centre of the cell, not the point that was asked for.
    EXPECT_EQ(index.position, glm::dvec3(35.5, 70.5, 18.5));
    EXPECT_EQ(VoxelEnvironment::GetVoxelPosition(*index.chunk, index.voxelIndex), index.position);
}

TEST_F(VoxelEnvironmentTest, SettingAndClearingVoxels) {
    ASSERT_TRUE(Put({3, 65, 4}, brick, Color32{1, 2, 3, 4}));
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(3, 65, 4));
    // The edit itself made the chunk, since this lookup does not ask for creation.
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->modified);
    // World height 65 is layer 1 of the chunk that starts at 64.
    const Voxel& voxel = chunk->At(VoxelIndexOf(3, 1, 4));
    EXPECT_EQ(voxel.typeIndex, brick->index);
    EXPECT_EQ(voxel.hasContent, 1);
    EXPECT_EQ(voxel.opaque, kFullyOpaque);
    EXPECT_EQ(voxel.color, (Color32{1, 2, 3, 4}));
    EXPECT_FALSE(env->IsEmpty(glm::dvec3(3.5, 65.5, 4.5)));
    EXPECT_FALSE(VoxelEnvironment::IsEmpty(chunk, VoxelIndexOf(3, 1, 4)));
    // An index outside the chunk and a null chunk both read as empty, so callers may ask without
    // checking first.
    EXPECT_TRUE(VoxelEnvironment::IsEmpty(chunk, -1));
    EXPECT_TRUE(VoxelEnvironment::IsEmpty(nullptr, 0));

    // Replacing keeps the texture rotation in the flags' upper bits.
    chunk->At(VoxelIndexOf(3, 1, 4)).SetTextureRotation(3);
    // Type and opacity come from the new definition, while the rotation set just above has to
    // stay.
    ASSERT_TRUE(env->SetVoxel(chunk, VoxelIndexOf(3, 1, 4), glass, Color32{9, 9, 9, 255}));
    EXPECT_EQ(chunk->At(VoxelIndexOf(3, 1, 4)).TextureRotation(), 3);
    EXPECT_EQ(chunk->At(VoxelIndexOf(3, 1, 4)).opaque, glass->Opacity());

    EXPECT_TRUE(env->ClearVoxel(glm::dvec3(3.5, 65.5, 4.5)));
    // The result tells whether something was removed, so clearing the same voxel again gives
    // false.
    EXPECT_FALSE(env->ClearVoxel(glm::dvec3(3.5, 65.5, 4.5)));
    EXPECT_TRUE(env->IsEmpty(glm::dvec3(3.5, 65.5, 4.5)));
    // There is no chunk at x 500; clearing there does nothing and, as the count below shows, makes
    // no chunk.
    EXPECT_FALSE(env->ClearVoxel(glm::dvec3(500, 65, 4)));
    EXPECT_EQ(env->ChunkCount(), 1);
}

TEST_F(VoxelEnvironmentTest, RefusesForeignDefinitionsAndBadCells) {
    // This definition is never added to the environment's table, so a voxel could not refer to it
    // by index.
    VoxelDefinition stranger = MakeDefinition("Stranger");
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(0, 64, 0), true);
    EXPECT_FALSE(env->SetVoxel(chunk, 0, &stranger, Color32{}));
    EXPECT_FALSE(env->SetVoxel(chunk, 0, nullptr, Color32{}));
    // kChunkVoxelCount is one past the last valid index, the nearest wrong value.
    EXPECT_FALSE(env->SetVoxel(chunk, kChunkVoxelCount, brick, Color32{}));
    EXPECT_FALSE(env->SetVoxel(nullptr, 0, brick, Color32{}));
    EXPECT_EQ(log.Count(engine::LogType::Error), 4);
    // A refused edit must leave the chunk unmarked as well as unchanged.
    EXPECT_FALSE(chunk->modified);
    EXPECT_EQ(chunk->CountNonEmpty(), 0);
    // The empty definition clears.
    ASSERT_TRUE(env->SetVoxel(chunk, 0, brick, Color32{}));
    EXPECT_TRUE(env->SetVoxel(chunk, 0, env->voxelDefinitions.EmptyDefinition(), Color32{}));
    EXPECT_TRUE(chunk->IsEmptyAt(0));
}

TEST_F(VoxelEnvironmentTest, ClearChunkAndDestroyVoxel) {
    // The row along x fills voxel indices 0 to 15, because y and z inside the chunk are both 0.
    for (int x = 0; x < 16; ++x) Put({x, 64, 0}, concrete);
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(0, 64, 0));
    // No frame has run yet, so the world is initialised by hand.
    env->InitWorld();
    VoxelPlaceholder* placeholder = env->placeholderPool.Take();
    ASSERT_NE(placeholder, nullptr);
    // Recording the placeholder in the chunk's map and placing its object are two separate steps.
    // The map entry is what ties it to voxel 5.
    chunk->placeholders[5] = placeholder;
    VoxelEnvironment::PlacePlaceholder(*placeholder, *chunk, 5, 90);
    EXPECT_EQ(placeholder->transform().Parent(), &chunk->gameObject->transform());
    // Voxel 5 is cell (5, 0, 0). Its centre (5.5, 0.5, 0.5) is measured from the chunk's centre at
    // 8, which gives -2.5, -7.5, -7.5.
    EXPECT_EQ(placeholder->transform().localPosition, glm::vec3(-2.5f, -7.5f, -7.5f));

    // Destroying the voxel also has to drop its placeholder from the map and return it to the
    // pool, where it hangs under the pool's root again.
    EXPECT_TRUE(env->DestroyVoxel(chunk, 5));
    EXPECT_TRUE(chunk->IsEmptyAt(5));
    EXPECT_TRUE(chunk->placeholders.empty());
    EXPECT_TRUE(env->placeholderPool.IsIdle(placeholder));
    EXPECT_EQ(placeholder->transform().Parent(), &env->placeholderPool.Root()->transform());

    env->ClearChunk(chunk);
    EXPECT_EQ(chunk->CountNonEmpty(), 0);
    // The emptied chunk stays in the world and counts as modified, so the emptiness itself gets
    // saved.
    EXPECT_TRUE(chunk->modified);
    EXPECT_EQ(env->ChunkCount(), 1);
}

TEST_F(VoxelEnvironmentTest, DroppingTheWorldReturnsPlaceholdersToThePool) {
    Put({0, 64, 0}, concrete);
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(0, 64, 0));
    engine::Ref<VoxelChunk> ref = chunk;
    VoxelPlaceholder* placeholder = env->placeholderPool.Take();
    chunk->placeholders[0] = placeholder;
    VoxelEnvironment::PlacePlaceholder(*placeholder, *chunk, 0, 0);
    engine::Ref<engine::GameObject> chunkObject = chunk->gameObject;

    env->DestroyAllChunks();
    EXPECT_EQ(env->ChunkCount(), 0);
    // The reference must be empty at once, while the chunk's game object is only checked after a
    // frame has run.
    EXPECT_FALSE(ref);
    RunFrames(1);
    EXPECT_FALSE(chunkObject);
    // The placeholder hung under the chunk's object, so it has to move back to the pool before
    // that object is destroyed.
    ASSERT_FALSE(placeholder->IsDestroyed());
    EXPECT_TRUE(env->placeholderPool.IsIdle(placeholder));
}

TEST_F(VoxelEnvironmentTest, ChunkObjectsStandAtTheChunkCentrePlusThePivot) {
    // The layer is set before the chunk is made, because the chunk's object has to carry it from
    // the start.
    env->chunkLayer = 12;
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(-20, 64, 33), true);
    engine::GameObject* object = chunk->gameObject.Get();
    ASSERT_NE(object, nullptr);
    // The name holds chunk coordinates: -20, 64 and 33 divided by 16 and rounded down are -2, 4
    // and 2.
    EXPECT_EQ(object->name, "Chunk (-2, 4, 2)");
    EXPECT_EQ(object->Layer(), 12);
    EXPECT_EQ(object->transform().Parent(), &env->transform());
    EXPECT_NE(chunk->Collider(), nullptr);
    // The chunk's corner is (-32, 64, 32); half a chunk, 8, is added on each axis.
    EXPECT_EQ(object->transform().Position(), glm::vec3(-24, 72, 40));

    env->SetWorldPivotOffset(glm::dvec3(100, 50, -10));
    // The vertical part of the offset is dropped, so 50 becomes 0 and heights stay the same in
    // scene and world.
    EXPECT_EQ(env->WorldPivotOffset(), glm::dvec3(100, 0, -10));
    // Existing objects move at once: -24 + 100 = 76 and 40 - 10 = 30. SceneToWorld takes the
    // offset off again.
    EXPECT_EQ(object->transform().Position(), glm::vec3(76, 72, 30));
    EXPECT_EQ(env->SceneToWorld(glm::dvec3(76, 72, 30)), glm::dvec3(-24, 72, 40));
    // New chunks take the pivot too.
    VoxelChunk* later = env->GetChunk(glm::dvec3(0, 0, 0), true);
    EXPECT_EQ(later->gameObject->transform().Position(), glm::vec3(108, 8, -2));
}

TEST_F(VoxelEnvironmentTest, ModifiedTagIsNewOncePerTag) {
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(0, 64, 0), true);
    const int tag = ++env->modificationTag;
    EXPECT_TRUE(chunk->SetModified(tag));
    EXPECT_TRUE(chunk->modified);
    // A second call with the same tag gives false, so one edit that touches a chunk many times can
    // count it once.
    EXPECT_FALSE(chunk->SetModified(tag));
    EXPECT_TRUE(chunk->SetModified(++env->modificationTag));
    // A fresh chunk takes any first tag, 0 included.
    EXPECT_TRUE(env->GetChunk(glm::dvec3(16, 64, 0), true)->SetModified(0));
}

TEST_F(VoxelEnvironmentTest, StartUpCallsInitialisedThenWaitEndedAfterTheWait) {
    env->initialWaitTime = 0.5f;
    int initialised = 0;
    int ended = 0;
    env->onWorldInitialised = [&] {
        ++initialised;
        // Checked inside the callback, because the order of the two calls could not be told from
        // the final counts.
        EXPECT_EQ(ended, 0);
        EXPECT_NE(env->placeholderPool.Root(), nullptr);
    };
    env->onInitialWaitEnded = [&] { ++ended; };
    EXPECT_FALSE(env->IsWorldInitialised());
    RunFrames(1);
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(env->IsWorldInitialised());
    // The end of the wait is bracketed, not pinned to one frame: it is still running after 28
    // frames in total and over after 31.
    RunFrames(27);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(env->IsInitialWaitOver());
    RunFrames(3);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(env->IsInitialWaitOver());
    // Many more frames must not fire either callback a second time.
    RunFrames(60);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(VoxelEnvironmentTest, NoWaitEndsInTheFirstFrame) {
    env->initialWaitTime = 0.0f;
    bool ended = false;
    env->onInitialWaitEnded = [&] { ended = true; };
    RunFrames(1);
    EXPECT_TRUE(ended);
}

TEST_F(VoxelEnvironmentTest, ViewSettingsAreChecked) {
    env->SetVisibleChunksDistance(9);
    EXPECT_EQ(env->VisibleChunksDistance(), 9);
    env->SetVisibleChunksDistance(0);
    // Distances outside 1 to 64 are moved to the nearest limit.
    EXPECT_EQ(env->VisibleChunksDistance(), 1);
    env->SetVisibleChunksDistance(1000);
    EXPECT_EQ(env->VisibleChunksDistance(), 64);
    env->SetFogDistance(375.0f);
    EXPECT_EQ(env->FogDistance(), 375.0f);
    // Bad fog distances are handled differently: the negative value and the NaN are ignored, and
    // the earlier 375 stays.
    env->SetFogDistance(-1.0f);
    env->SetFogDistance(std::nanf(""));
    EXPECT_EQ(env->FogDistance(), 375.0f);
    // One warning each for 0, 1000, -1 and NaN; the accepted values add none.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 4);

    env->SetVisibleChunksDistance(2);
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(0, 64, 0), true);
    // The distance is counted in chunks: x 40 is in chunk 2, just within reach of chunk 0, while x
    // 48 starts chunk 3.
    EXPECT_TRUE(env->IsChunkInVisibleDistance(*chunk, glm::dvec3(40, 70, 0)));
    EXPECT_FALSE(env->IsChunkInVisibleDistance(*chunk, glm::dvec3(48, 70, 0)));
}

TEST_F(VoxelEnvironmentTest, ColliderHoldsTheSolidVoxels) {
    Put({2, 65, 3}, concrete);
    Put({5, 70, 3}, glass);
    VoxelDefinition* water = env->voxelDefinitions.Add(MakeDefinition("Water", RenderType::Water));
    Put({9, 64, 9}, water);
    // The collider is read without running a frame, so the pending refreshes have to be carried
    // out here first.
    env->FlushRefreshRequests();
    const ChunkCollider* collider = env->GetChunk(glm::dvec3(0, 64, 0))->Collider();
    ASSERT_NE(collider, nullptr);
    // Concrete and glass count; water is meshed but not solid.
    EXPECT_EQ(collider->solidCount, 2);
    EXPECT_TRUE(collider->IsSolidAt(VoxelIndexOf(2, 1, 3)));
    EXPECT_FALSE(collider->IsSolidAt(VoxelIndexOf(9, 0, 9)));
    // The bounds are relative to the chunk's centre, hence the - 8. They run from the lower corner
    // of cell (2, 1, 3) to the upper corner (6, 7, 4) of cell (5, 6, 3).
    EXPECT_EQ(collider->bounds.min, glm::vec3(2 - 8, 1 - 8, 3 - 8));
    EXPECT_EQ(collider->bounds.max, glm::vec3(6 - 8, 7 - 8, 4 - 8));
    EXPECT_EQ(collider->WorldBounds().min, glm::vec3(2, 65, 3));
}

}  // namespace
}  // namespace vc::voxel::test
