// Refresh requests are batched: a chunk rebuilds its mesh and collider once per batch.
#include <gtest/gtest.h>

#include <vector>

#include "VoxelTestWorld.h"
#include "platform/voxel/ChunkCollider.h"

namespace vc::voxel::test {
namespace {

using ChunkRefreshTest = VoxelWorldTest;

// Puts 256 edits into one chunk and one into another, then checks that the queue holds a request
// per chunk, not per edit, and that nothing is rebuilt before the flush.
TEST_F(ChunkRefreshTest, ManyEditsRebuildEachChunkOnce) {
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) Put({x, 64, z}, concrete);
    }
    // x = 40 falls in the chunk covering 32 to 47. No chunk exists at 16 to 31, so the border
    // voxels at x = 15 have no neighbour to queue and the count stays at 2.
    Put({40, 64, 0}, brick);
    VoxelChunk* first = env->GetChunk(glm::dvec3(0, 64, 0));
    VoxelChunk* second = env->GetChunk(glm::dvec3(40, 64, 0));
    EXPECT_EQ(env->PendingRefreshCount(), 2);
    EXPECT_EQ(first->meshRevision, 0);

    EXPECT_EQ(env->FlushRefreshRequests(), 2);
    EXPECT_EQ(first->meshRevision, 1);
    EXPECT_EQ(second->meshRevision, 1);
    EXPECT_EQ(first->Collider()->revision, 1);
    // One colour over the whole layer: its top, bottom and four sides are one rectangle each.
    EXPECT_EQ(first->mesh.QuadCount(), 6u);
    EXPECT_EQ(env->PendingRefreshCount(), 0);
    EXPECT_EQ(env->FlushRefreshRequests(), 0);
    EXPECT_EQ(first->meshRevision, 1);
}

TEST_F(ChunkRefreshTest, TheFrameFlushesOncePerFrame) {
    Put({1, 64, 1}, concrete);
    RunFrames(1);
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(1, 64, 1));
    EXPECT_EQ(chunk->meshRevision, 1);
    // Ten voxels at y = 65 to 74 join the one at 64, and the clear removes y = 70: 11 - 1 leaves
    // the 10 solids expected below. All lie in the chunk covering y = 64 to 79.
    for (int y = 65; y < 75; ++y) Put({1, y, 1}, concrete);
    env->ClearVoxel(glm::dvec3(1.5, 70.5, 1.5));
    RunFrames(1);
    EXPECT_EQ(chunk->meshRevision, 2);
    EXPECT_EQ(chunk->Collider()->solidCount, 10);
    // Frames without edits must not rebuild anything.
    RunFrames(5);
    EXPECT_EQ(chunk->meshRevision, 2);
}

TEST_F(ChunkRefreshTest, ABudgetSpreadsRebuildsOverCallsInTheirOrder) {
    std::vector<VoxelChunk*> chunks;
    for (int i = 0; i < 4; ++i) {
        // x = 1, 17, 33 and 49 give one voxel in each of four chunks. None touches a neighbouring
        // chunk, so exactly four requests are queued.
        Put({i * 16 + 1, 64, 1}, concrete);
        chunks.push_back(env->GetChunk(glm::dvec3(i * 16 + 1, 64, 1)));
    }
    // A budget too small for any rebuild still rebuilds one chunk per call, the oldest request first.
    EXPECT_EQ(env->FlushRefreshRequests(1.0e-12), 1);
    EXPECT_EQ(chunks[0]->meshRevision, 1);
    EXPECT_EQ(chunks[1]->meshRevision, 0);
    // A new request for a waiting chunk does not queue it twice, and waits behind the others.
    Put({16 + 2, 64, 1}, concrete);
    EXPECT_EQ(env->PendingRefreshCount(), 3);
    EXPECT_EQ(env->FlushRefreshRequests(1.0e-12), 1);
    EXPECT_EQ(chunks[1]->meshRevision, 1);
    EXPECT_EQ(env->FlushRefreshRequests(0.0), 2) << "no budget: everything left";
    EXPECT_EQ(chunks[3]->meshRevision, 1);
    EXPECT_EQ(env->PendingRefreshCount(), 0);
}

TEST_F(ChunkRefreshTest, ConversionBatchRefreshesEveryTouchedChunkOnce) {
    // The game's batch: one tag per batch, SetModified names each chunk the first time.
    std::vector<VoxelIndex> voxels;
    for (int x = 0; x < 48; ++x) {
        Put({x, 64, 5}, brick);
        VoxelIndex index;
        ASSERT_TRUE(env->GetVoxelIndex(glm::dvec3(x + 0.5, 64.5, 5.5), index));
        voxels.push_back(index);
    }
    // Brings each mesh to revision 1, so the 2 expected at the end counts the batch's rebuild
    // alone.
    env->FlushRefreshRequests();
    // SetModified answers true for a chunk only the first time it sees a tag, so a batch needs a
    // fresh one. Here 48 voxels yield 3 touched chunks.
    const int tag = ++env->modificationTag;
    std::vector<VoxelChunk*> touched;
    for (const VoxelIndex& index : voxels) {
        if (index.chunk->SetModified(tag)) touched.push_back(index.chunk.Get());
        // Writing the colour straight into the voxel queues nothing; the rebuild comes from
        // RefreshChunks.
        index.chunk->At(index.voxelIndex).color = Color32{0, 0, 255, 255};
    }
    ASSERT_EQ(touched.size(), 3u);
    env->RefreshChunks(touched);
    EXPECT_EQ(env->PendingRefreshCount(), 3);
    env->FlushRefreshRequests();
    for (VoxelChunk* chunk : touched) {
        EXPECT_EQ(chunk->meshRevision, 2);
        EXPECT_EQ(chunk->mesh.quads.front().color, (Color32{0, 0, 255, 255}));
    }
}

TEST_F(ChunkRefreshTest, BorderVoxelRefreshesTheNeighbourMeshButNotItsCollider) {
    Put({16, 64, 0}, concrete);
    env->FlushRefreshRequests();
    VoxelChunk* neighbour = env->GetChunk(glm::dvec3(16, 64, 0));
    const int colliderRevision = neighbour->Collider()->revision;
    EXPECT_EQ(neighbour->mesh.QuadCount(), 6u);

    // x = 15 is the last column of the chunk before the neighbour. The new voxel covers the west
    // side of the one at x = 16, so that mesh drops from 6 quads to 5, while the neighbour's own
    // solids and thus its collider stay the same.
    Put({15, 64, 0}, concrete);
    EXPECT_EQ(env->PendingRefreshCount(), 2);
    env->FlushRefreshRequests();
    EXPECT_EQ(neighbour->meshRevision, 2);
    EXPECT_EQ(neighbour->Collider()->revision, colliderRevision);
    EXPECT_EQ(neighbour->mesh.QuadCount(), 5u);

    // An inner voxel leaves the neighbour alone.
    Put({7, 64, 7}, concrete);
    EXPECT_EQ(env->PendingRefreshCount(), 1);
}

TEST_F(ChunkRefreshTest, ColliderOnlyRequestLeavesTheMesh) {
    Put({3, 64, 3}, concrete);
    env->FlushRefreshRequests();
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(3, 64, 3));
    // Two collider requests for one chunk merge into one.
    env->MarkColliderForRebuild(chunk);
    env->MarkColliderForRebuild(chunk);
    EXPECT_EQ(env->PendingRefreshCount(), 1);
    env->FlushRefreshRequests();
    EXPECT_EQ(chunk->meshRevision, 1);
    EXPECT_EQ(chunk->Collider()->revision, 2);
}

TEST_F(ChunkRefreshTest, DroppedChunksAreSkipped) {
    Put({3, 64, 3}, concrete);
    // The chunk goes while its request is still queued; the flush must skip it and count nothing.
    env->DestroyAllChunks();
    EXPECT_EQ(env->FlushRefreshRequests(), 0);
    Put({3, 64, 3}, concrete);
    // Held as a Ref because it turns false once the chunk is destroyed, which a raw pointer could
    // not show.
    engine::Ref<VoxelChunk> chunk = env->GetChunk(glm::dvec3(3, 64, 3));
    env->ClearChunk(chunk.Get());
    env->DestroyAllChunks();
    EXPECT_FALSE(chunk);
    EXPECT_EQ(env->FlushRefreshRequests(), 0);
}

}  // namespace
}  // namespace vc::voxel::test
