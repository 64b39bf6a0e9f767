// Region batches of still chunks: the same picture as chunks drawn one by one, rebuilt after a
// member changes, and never showing a chunk that is hidden, moved or carried where it was.
#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "platform/engine/GameObject.h"

namespace vc::render::test {
namespace {

constexpr voxel::Color32 kRed{220, 30, 30, 255};
constexpr voxel::Color32 kGreen{30, 200, 30, 255};
constexpr voxel::Color32 kYellow{210, 200, 40, 255};
constexpr voxel::Color32 kGrey{120, 120, 125, 255};

class ChunkBatchTest : public RenderTestScene {
protected:
    // A 4 x 4 x 4 red block in the left half of chunk (0, 0, 0), seen from straight ahead.
    void PutBlockInFront() {
        PutBox({2, 6, 4}, {5, 9, 7}, kRed);
        LookFrom({8.0f, 8.0f, -20.0f}, {8.0f, 8.0f, 8.0f});
    }
    engine::GameObject* BlockChunk() { return env->GetChunk(glm::dvec3(4, 8, 6))->gameObject.Get(); }

    // Flat shapes cut by the chunk borders at x, z = 16 and 32, all in region (0, 0, 0): a street,
    // an L, two colours side by side across a border, and a wall with windows.
    void PutMergeFixtures() {
        PutBox({2, 0, 2}, {40, 0, 5}, kGrey);
        PutBox({2, 0, 10}, {20, 0, 11}, kRed);
        PutBox({18, 0, 12}, {20, 0, 20}, kRed);
        PutBox({24, 0, 10}, {31, 0, 12}, kGreen);
        PutBox({32, 0, 10}, {40, 0, 12}, kYellow);
        PutBox({2, 1, 30}, {40, 12, 30}, kRed);
        for (int x = 4; x < 40; x += 4) PutBox({x, 3, 30}, {x, 4, 30}, kGreen);
    }

    // The middle of the block's front face, and the same spot moved half a chunk to the right.
    static constexpr glm::vec3 kFront{4.0f, 8.0f, 4.0f};
    static constexpr glm::vec3 kRightOfFront{12.0f, 8.0f, 4.0f};
};

struct Viewpoint {
    const char* name;
    glm::vec3 position;
    glm::vec3 target;
};

TEST_F(ChunkBatchTest, BatchedPictureMatchesChunksDrawnOneByOne) {
    // Boxes across chunk and region borders, seen from all sides and from among them, so faces of
    // every direction show in some view and any face dropped by mistake would leave a hole.
    PutBox({-6, -3, 20}, {-1, 2, 23}, kRed);
    PutBox({2, -8, 30}, {9, -4, 34}, kGreen);
    PutBox({14, 0, 26}, {18, 12, 28}, kYellow);
    PutBox({-20, 10, 40}, {-12, 14, 60}, kRed);
    std::unique_ptr<SceneRenderer> batched = MakeRenderer();
    BatchSettings off;
    off.enabled = false;
    std::unique_ptr<SceneRenderer> loose = MakeRenderer(off);
    ASSERT_TRUE(batched && loose);

    const Viewpoint views[] = {
        {"ahead", {0.0f, 0.0f, -10.0f}, {4.0f, 0.0f, 26.0f}},
        {"above left", {-30.0f, 25.0f, -5.0f}, {2.0f, 0.0f, 30.0f}},
        {"below right", {35.0f, -20.0f, 10.0f}, {0.0f, 0.0f, 30.0f}},
        {"behind", {5.0f, 5.0f, 80.0f}, {0.0f, 0.0f, 30.0f}},
        {"among them", {6.0f, 1.0f, 27.0f}, {-3.0f, 0.0f, 21.0f}},
    };
    for (const Viewpoint& view : views) {
        SCOPED_TRACE(view.name);
        LookFrom(view.position, view.target);
        const Image fromBatches = Draw(*batched);
        const RenderStats batchedStats = batched->Stats();
        const Image oneByOne = Draw(*loose);
        const RenderStats looseStats = loose->Stats();
        // Batched positions are summed in another order, so an edge pixel may round the other way.
        EXPECT_LE(CountDifferentPixels(fromBatches, oneByOne, 3), kWidth * kHeight / 200);
        EXPECT_EQ(batchedStats.chunks, looseStats.chunks);
        EXPECT_EQ(batchedStats.looseChunks, 0);
        EXPECT_EQ(looseStats.batches, 0);
        EXPECT_GT(batchedStats.batches, 0);
        // Faces turned away from the camera are not even sent.
        EXPECT_LE(batchedStats.triangles, looseStats.triangles);
    }
}

TEST_F(ChunkBatchTest, MergedPictureMatchesChunksDrawnOneByOneWithFewerTriangles) {
    PutMergeFixtures();
    std::unique_ptr<SceneRenderer> merged = MakeRenderer();
    BatchSettings perChunk;
    perChunk.mergeAcrossChunks = false;
    std::unique_ptr<SceneRenderer> unmerged = MakeRenderer(perChunk);
    BatchSettings off;
    off.enabled = false;
    std::unique_ptr<SceneRenderer> loose = MakeRenderer(off);
    ASSERT_TRUE(merged && unmerged && loose);

    const Viewpoint views[] = {
        {"above the front", {21.0f, 40.0f, -30.0f}, {21.0f, 0.0f, 16.0f}},
        {"low from the left", {-40.0f, 8.0f, 0.0f}, {21.0f, 2.0f, 20.0f}},
        {"behind the wall", {21.0f, 20.0f, 80.0f}, {21.0f, 4.0f, 20.0f}},
        {"among them", {21.0f, 3.0f, 18.0f}, {21.0f, 3.0f, 30.0f}},
    };
    for (const Viewpoint& view : views) {
        SCOPED_TRACE(view.name);
        LookFrom(view.position, view.target);
        const Image fromMerged = Draw(*merged);
        const RenderStats mergedStats = merged->Stats();
        const int mergedRegions = merged->Batches().FrameStats().merged;
        const Image fromUnmerged = Draw(*unmerged);
        const RenderStats unmergedStats = unmerged->Stats();
        const Image oneByOne = Draw(*loose);
        EXPECT_LE(CountDifferentPixels(fromMerged, oneByOne, 3), kWidth * kHeight / 200);
        EXPECT_LE(CountDifferentPixels(fromUnmerged, oneByOne, 3), kWidth * kHeight / 200);
        EXPECT_EQ(mergedRegions, 1);
        EXPECT_EQ(unmerged->Batches().FrameStats().merged, 0);
        EXPECT_LT(mergedStats.triangles, unmergedStats.triangles);
        EXPECT_EQ(mergedStats.chunks, unmergedStats.chunks);
    }
    EXPECT_LT(merged->Batches().MergedQuads(), merged->Batches().MemberQuads());
    EXPECT_EQ(unmerged->Batches().MergedQuads(), 0);
    EXPECT_GT(merged->Batches().GpuBytes(), unmerged->Batches().GpuBytes());
}

struct Fallback {
    const char* name;
    // Run after the first frame: what keeps the region from being shown whole.
    void (*change)(voxel::VoxelEnvironment& environment, engine::Transform& camera);
    // Whether the merged quads may still be drawn (they may, while each chunk is current and near).
    bool mergedAllowed;
};

class ChunkBatchFallbackTest : public ChunkBatchTest, public ::testing::WithParamInterface<Fallback> {};

void Look(engine::Transform& camera, const glm::vec3& position, const glm::vec3& target) {
    camera.localPosition = position;
    camera.LookAt(target);
}

engine::GameObject& StreetChunk(voxel::VoxelEnvironment& environment) {
    return *environment.GetChunk(glm::dvec3(20, 0, 4))->gameObject.Get();
}

TEST_P(ChunkBatchFallbackTest, RegionNotWhollyShownMatchesChunksDrawnOneByOne) {
    PutMergeFixtures();
    std::unique_ptr<SceneRenderer> merged = MakeRenderer();
    BatchSettings off;
    off.enabled = false;
    std::unique_ptr<SceneRenderer> loose = MakeRenderer(off);
    ASSERT_TRUE(merged && loose);
    LookFrom({21.0f, 40.0f, -30.0f}, {21.0f, 0.0f, 16.0f});
    Draw(*merged);
    ASSERT_EQ(merged->Batches().FrameStats().merged, 1);

    GetParam().change(*env, cameraObject->transform());
    const Image fromMerged = Draw(*merged);
    const RenderStats mergedStats = merged->Stats();
    const int mergedRegions = merged->Batches().FrameStats().merged;
    const Image oneByOne = Draw(*loose);
    EXPECT_LE(CountDifferentPixels(fromMerged, oneByOne, 3), kWidth * kHeight / 200);
    EXPECT_EQ(mergedStats.chunks, loose->Stats().chunks);
    EXPECT_GT(mergedStats.chunks, 0);
    if (!GetParam().mergedAllowed) {
        EXPECT_EQ(mergedRegions, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChunkBatchFallbackTest,
                         ::testing::Values(
                             // Above the left end, seeing only the chunk it stands in: the far ones must not show.
                             Fallback{"BeyondTheVisibleDistance",
                                      [](voxel::VoxelEnvironment& environment, engine::Transform& camera) {
                                          environment.SetVisibleChunksDistance(0);
                                          Look(camera, {4.0f, 12.0f, 2.0f}, {30.0f, 0.0f, 14.0f});
                                      },
                                      false},
                             // Close up, most of the region lies outside the picture.
                             Fallback{"PartlyOutsideTheFrustum",
                                      [](voxel::VoxelEnvironment&, engine::Transform& camera) {
                                          Look(camera, {36.0f, 6.0f, 6.0f}, {36.0f, 0.0f, 11.0f});
                                      },
                                      true},
                             Fallback{"OneChunkHidden",
                                      [](voxel::VoxelEnvironment& environment, engine::Transform&) {
                                          StreetChunk(environment).SetActive(false);
                                      },
                                      false},
                             Fallback{"OneChunkMoved",
                                      [](voxel::VoxelEnvironment& environment, engine::Transform&) {
                                          StreetChunk(environment).transform().localPosition +=
                                              glm::vec3(0.0f, 3.0f, 0.0f);
                                      },
                                      false}),
                         [](const ::testing::TestParamInfo<Fallback>& param) { return std::string(param.param.name); });

TEST_F(ChunkBatchTest, ChangedChunkOfAMergedStreetShowsItsNewColour) {
    BatchSettings batching;
    batching.settleFrames = 2;
    renderer = MakeRenderer(batching);
    ASSERT_TRUE(renderer);
    PutBox({2, 6, 4}, {29, 6, 7}, kRed);
    LookFrom({16.0f, 30.0f, -10.0f}, {16.0f, 6.0f, 6.0f});
    const glm::vec3 left{8.0f, 7.0f, 6.0f};
    const glm::vec3 right{24.0f, 7.0f, 6.0f};
    Image image = Draw(*renderer);
    EXPECT_TRUE(IsRed(PixelAtPoint(image, left)));
    EXPECT_TRUE(IsRed(PixelAtPoint(image, right)));
    EXPECT_EQ(renderer->Batches().FrameStats().merged, 1);

    // The right half turns green: its old red copy in the merged quads must not show.
    PutBox({16, 6, 4}, {29, 6, 7}, kGreen);
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        image = Draw(*renderer);
        EXPECT_TRUE(IsRed(PixelAtPoint(image, left)));
        EXPECT_TRUE(IsGreen(PixelAtPoint(image, right)));
    }
    EXPECT_EQ(renderer->Batches().Rebuilds(), 2);
    EXPECT_EQ(renderer->Batches().FrameStats().merged, 1) << "merged again once rebuilt";
    EXPECT_EQ(renderer->Stats().looseChunks, 0);
}

TEST_F(ChunkBatchTest, ChangedChunkIsDrawnCurrentAndItsBatchRebuiltOnceSettled) {
    BatchSettings batching;
    batching.settleFrames = 2;
    batching.maxStaleFrames = 100;
    renderer = MakeRenderer(batching);
    ASSERT_TRUE(renderer);
    PutBlockInFront();
    EXPECT_TRUE(IsRed(PixelAtPoint(Draw(*renderer), kFront)));
    EXPECT_EQ(renderer->Stats().batchRebuilds, 1);
    EXPECT_EQ(renderer->Stats().looseChunks, 0);
    EXPECT_EQ(renderer->Stats().chunkUploads, 0);

    // The block turns green: from the next frame on the picture shows it, first from the chunk's
    // own upload, then, once nothing has changed for two frames, from the rebuilt batch.
    PutBox({2, 6, 4}, {5, 9, 7}, kGreen);
    EXPECT_TRUE(IsGreen(PixelAtPoint(Draw(*renderer), kFront)));
    EXPECT_EQ(renderer->Stats().looseChunks, 1);
    EXPECT_EQ(renderer->Stats().chunkUploads, 1);
    EXPECT_EQ(renderer->Stats().batchRebuilds, 0);
    EXPECT_TRUE(IsGreen(PixelAtPoint(Draw(*renderer), kFront)));
    EXPECT_EQ(renderer->Stats().looseChunks, 1);
    EXPECT_EQ(renderer->Stats().chunkUploads, 0) << "the chunk's copy is uploaded once per change";
    EXPECT_TRUE(IsGreen(PixelAtPoint(Draw(*renderer), kFront)));
    EXPECT_EQ(renderer->Stats().batchRebuilds, 1);
    EXPECT_EQ(renderer->Stats().looseChunks, 0);
    EXPECT_EQ(renderer->Batches().Rebuilds(), 2);
    EXPECT_EQ(renderer->Stats().chunks, 1);
}

TEST_F(ChunkBatchTest, WithoutSettlingTheBatchIsRebuiltInTheFrameOfTheChange) {
    BatchSettings batching;
    batching.settleFrames = 0;
    renderer = MakeRenderer(batching);
    ASSERT_TRUE(renderer);
    PutBlockInFront();
    Draw(*renderer);
    PutBox({2, 6, 4}, {5, 9, 7}, kGreen);
    EXPECT_TRUE(IsGreen(PixelAtPoint(Draw(*renderer), kFront)));
    EXPECT_EQ(renderer->Stats().batchRebuilds, 1);
    EXPECT_EQ(renderer->Stats().looseChunks, 0);
}

TEST_F(ChunkBatchTest, RegionsChangedInOneFrameAreRebuiltOneAFrameAndDrawnCurrentMeanwhile) {
    BatchSettings batching;
    batching.settleFrames = 0;
    // A region of one chunk, so neighbouring blocks stand in two regions.
    batching.regionChunks = 1;
    renderer = MakeRenderer(batching);
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->Batches().Settings().maxRebuildsPerFrame, 1);
    const glm::vec3 secondFront{20.0f, 8.0f, 4.0f};
    PutBox({2, 6, 4}, {5, 9, 7}, kRed);
    PutBox({18, 6, 4}, {21, 9, 7}, kRed);
    LookFrom({12.0f, 8.0f, -30.0f}, {12.0f, 8.0f, 8.0f});
    Image image = Draw(*renderer);
    EXPECT_TRUE(IsRed(PixelAtPoint(image, kFront)));
    EXPECT_TRUE(IsRed(PixelAtPoint(image, secondFront)));
    EXPECT_EQ(renderer->Stats().batchRebuilds, 2) << "regions never built are all built at once";

    PutBox({2, 6, 4}, {5, 9, 7}, kGreen);
    PutBox({18, 6, 4}, {21, 9, 7}, kGreen);
    image = Draw(*renderer);
    EXPECT_TRUE(IsGreen(PixelAtPoint(image, kFront)));
    EXPECT_TRUE(IsGreen(PixelAtPoint(image, secondFront)));
    EXPECT_EQ(renderer->Stats().batchRebuilds, 1);
    EXPECT_EQ(renderer->Stats().looseChunks, 1) << "the region left for the next frame draws its changed chunk";
    image = Draw(*renderer);
    EXPECT_TRUE(IsGreen(PixelAtPoint(image, kFront)));
    EXPECT_TRUE(IsGreen(PixelAtPoint(image, secondFront)));
    EXPECT_EQ(renderer->Stats().batchRebuilds, 1);
    EXPECT_EQ(renderer->Stats().looseChunks, 0);
}

TEST_F(ChunkBatchTest, ARegionChangingEveryFrameIsStillRebuiltAfterTheLongestWait) {
    BatchSettings batching;
    batching.settleFrames = 5;
    batching.maxStaleFrames = 3;
    renderer = MakeRenderer(batching);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->Batches().Settings().maxStaleFrames, 5) << "never shorter than the settling";
    PutBlockInFront();
    Draw(*renderer);
    int rebuiltAt = -1;
    for (int frame = 1; frame <= 8 && rebuiltAt < 0; ++frame) {
        PutBox({2, 6, 4}, {5, 9, 7}, frame % 2 == 0 ? kRed : kGreen);
        const Image image = Draw(*renderer);
        EXPECT_EQ(IsGreen(PixelAtPoint(image, kFront)), frame % 2 == 1) << "frame " << frame;
        if (renderer->Stats().batchRebuilds > 0) rebuiltAt = frame;
    }
    EXPECT_EQ(rebuiltAt, 6);
}

TEST_F(ChunkBatchTest, HiddenChunkIsNotDrawnFromItsBatch) {
    renderer = MakeRenderer();
    ASSERT_TRUE(renderer);
    PutBlockInFront();
    EXPECT_TRUE(IsRed(PixelAtPoint(Draw(*renderer), kFront)));

    BlockChunk()->SetActive(false);
    EXPECT_TRUE(IsSky(PixelAtPoint(Draw(*renderer), kFront)));
    EXPECT_EQ(renderer->Stats().chunks, 0);
    EXPECT_EQ(renderer->Stats().looseChunks, 0);

    // Shown again before its region was rebuilt, it is drawn from the batch that still holds it.
    BlockChunk()->SetActive(true);
    EXPECT_TRUE(IsRed(PixelAtPoint(Draw(*renderer), kFront)));
    EXPECT_EQ(renderer->Stats().chunks, 1);
    EXPECT_EQ(renderer->Stats().looseChunks, 0);
    EXPECT_EQ(renderer->Stats().chunkUploads, 0);
}

TEST_F(ChunkBatchTest, MovedOrCarriedChunkIsDrawnWhereItStands) {
    renderer = MakeRenderer();
    ASSERT_TRUE(renderer);
    PutBlockInFront();
    Draw(*renderer);
    engine::GameObject* chunk = BlockChunk();
    const glm::vec3 home = chunk->transform().localPosition;

    // Slid half a chunk to the right.
    chunk->transform().localPosition = home + glm::vec3(8.0f, 0.0f, 0.0f);
    Image image = Draw(*renderer);
    EXPECT_TRUE(IsSky(PixelAtPoint(image, kFront)));
    EXPECT_TRUE(IsRed(PixelAtPoint(image, kRightOfFront)));
    EXPECT_EQ(renderer->Stats().looseChunks, 1);
    EXPECT_EQ(renderer->Stats().chunks, 1);

    // Carried off by another object that turns it half around its centre: the block now stands
    // in the right half of the chunk, its old back face in front at z = 8.
    chunk->transform().localPosition = home;
    engine::GameObject* carrier = engine::GameObject::Create("Carrier");
    carrier->transform().localPosition = chunk->transform().Position();
    chunk->transform().SetParent(&carrier->transform(), true);
    carrier->transform().localEulerAngles = {0.0f, 180.0f, 0.0f};
    image = Draw(*renderer);
    EXPECT_TRUE(IsSky(PixelAtPoint(image, kFront)));
    EXPECT_TRUE(IsRed(PixelAtPoint(image, {12.0f, 8.0f, 8.0f})));
    EXPECT_EQ(renderer->Stats().looseChunks, 1);

    // Put back where the world placed it, it returns to its batch.
    chunk->transform().SetParent(&env->transform(), false);
    chunk->transform().localPosition = home;
    chunk->transform().localEulerAngles = glm::vec3(0.0f);
    image = Draw(*renderer);
    EXPECT_TRUE(IsRed(PixelAtPoint(image, kFront)));
    EXPECT_EQ(renderer->Stats().looseChunks, 0);
}

TEST_F(ChunkBatchTest, RegionsOutOfViewAreNotDrawnAndGoneChunksLeaveTheirBatches) {
    renderer = MakeRenderer();
    ASSERT_TRUE(renderer);
    PutBlockInFront();
    // A block well behind the camera, in another region.
    PutBox({3, 3, -90}, {5, 5, -88}, kGreen);
    Draw(*renderer);
    EXPECT_EQ(renderer->Stats().chunks, 1);
    EXPECT_EQ(renderer->Batches().RegionCount(), 2);
    EXPECT_EQ(renderer->Stats().batches, 1);

    env->DestroyAllChunks();
    EXPECT_TRUE(IsSky(PixelAtPoint(Draw(*renderer), kFront)));
    EXPECT_EQ(renderer->Batches().RegionCount(), 0);
    EXPECT_EQ(renderer->Stats().chunks, 0);
    EXPECT_EQ(renderer->Stats().drawCalls, 1) << "only the sky";
}

}  // namespace
}  // namespace vc::render::test
