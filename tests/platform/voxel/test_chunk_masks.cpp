// A chunk's bit rows and census follow its voxels through every kind of change, and the mesher
// reading them makes the quads a cell-by-cell greedy merge makes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <utility>

#include "FaceReference.h"
#include "VoxelTestWorld.h"
#include "platform/voxel/ChunkMesher.h"
#include "platform/voxel/VoxelChunkMasks.h"

namespace vc::voxel::test {
namespace {

// Works from the voxels alone, so it shares nothing with the masks the chunk has kept up to date
// and can serve as the expected value for them.
VoxelChunkMasks Rebuilt(const VoxelChunk& chunk) {
    VoxelChunkMasks masks;
    masks.Rebuild(chunk.voxels);
    return masks;
}

class ChunkMasksTest : public VoxelWorldTest {
protected:
    // The base SetUp has to run first, since it creates the env these definitions are added to.
    void SetUp() override {
        VoxelWorldTest::SetUp();
        water = env->voxelDefinitions.Add(MakeDefinition("Water", RenderType::Water));
        statue = env->voxelDefinitions.Add(MakeDefinition("Statue", RenderType::Custom));
        filler = env->voxelDefinitions.Add(MakeDefinition("Filler", RenderType::Empty));
    }

    VoxelDefinition* water = nullptr;
    VoxelDefinition* statue = nullptr;
    VoxelDefinition* filler = nullptr;
};

// The seed is fixed, so a failing step comes up again on the next run. Of eight draws, two clear a
// voxel, one goes through VoxelSetDynamic, one recolours in place and four put a voxel, often over
// one already there.
TEST_F(ChunkMasksTest, AChunkEditedVoxelByVoxelKeepsTheMasksARebuildFinds) {
    std::mt19937 random(77);
    const VoxelDefinition* kinds[] = {concrete, brick, glass, water, statue, filler};
    // Few colours, so that neighbours often share theirs.
    const Color32 colors[] = {{200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}};
    // Three chunks side by side along x, so edits cross their borders.
    for (int step = 0; step < 6000; ++step) {
        const glm::ivec3 cell{static_cast<int>(random() % 48), 64 + static_cast<int>(random() % 16),
                              static_cast<int>(random() % 16)};
        const glm::dvec3 at = glm::dvec3(cell) + 0.5;
        switch (random() % 8) {
            case 0:
            // Clearing a cell that holds nothing may return false, which is fine as long as the
            // cell is empty.
            case 1: ASSERT_TRUE(env->ClearVoxel(at) || env->IsEmpty(at)); break;
            case 2: {
                VoxelChunk* chunk = env->GetChunk(at);
                VoxelIndex index;
                // The cell's chunk may not exist yet at this step; the edit is then skipped.
                if (chunk != nullptr && env->GetVoxelIndex(at, index)) {
                    env->VoxelSetDynamic(chunk, index.voxelIndex, false, 0.0f, nullptr);
                }
                break;
            }
            case 3: {
                // A writer of its own, giving notice.
                VoxelChunk* chunk = env->GetChunk(at, true);
                VoxelIndex index;
                ASSERT_TRUE(env->GetVoxelIndex(at, index));
                // The old voxel must be copied before the write, because NoteVoxelChanged is given
                // the state from before the change. The cell is not checked for content, so the
                // colour of an empty voxel may be written too.
                const Voxel before = chunk->At(index.voxelIndex);
                chunk->At(index.voxelIndex).color = colors[random() % std::size(colors)];
                chunk->NoteVoxelChanged(index.voxelIndex, before);
                break;
            }
            default: Put(cell, kinds[random() % std::size(kinds)], colors[random() % std::size(colors)]);
        }
        // x 20.5 lies in the middle chunk, cells 16 to 31. Emptying it whole halfway through tests
        // a change that is not made voxel by voxel, and later edits then build on the result.
        if (step == 3000) env->ClearChunk(env->GetChunk(glm::dvec3(20.5, 70.5, 5.5)));
        // Compares at steps 499, 999 and so on up to 5999, as a rebuild of every chunk at each
        // step would be slow.
        if (step % 500 != 499) continue;
        for (const VoxelChunk* chunk : env->GetChunks()) {
            SCOPED_TRACE(::testing::Message() << "step " << step << ", chunk x " << chunk->Coord().x);
            ASSERT_EQ(chunk->Masks(), Rebuilt(*chunk));
        }
    }
}

TEST_F(ChunkMasksTest, TheCensusCountsEachKindByItsOpacity) {
    Put({1, 64, 1}, concrete);
    Put({2, 64, 1}, concrete);
    Put({3, 64, 1}, glass);
    Put({4, 64, 1}, statue);
    const VoxelChunk& chunk = *env->GetChunk(glm::dvec3(1.5, 64.5, 1.5));
    const std::vector<VoxelKindCount> expected = {
        {static_cast<std::uint16_t>(concrete->index), OpacityClass::Full, 2},
        {static_cast<std::uint16_t>(glass->index), OpacityClass::SeeThrough, 1},
        {static_cast<std::uint16_t>(statue->index), OpacityClass::Clear, 1},
    };
    // The comparison depends on order as well as content: the kinds are expected in the order they
    // were put.
    EXPECT_EQ(std::vector<VoxelKindCount>(chunk.Masks().Kinds().begin(), chunk.Masks().Kinds().end()), expected);
    // Taking away the only glass voxel must drop its entry from the census, not leave it with a
    // count of zero.
    ASSERT_TRUE(env->ClearVoxel(glm::dvec3(3.5, 64.5, 1.5)));
    EXPECT_EQ(chunk.Masks().Kinds().size(), 2u);
    // Row y * 16 + z, a bit per x.
    EXPECT_EQ(chunk.Masks().Present()[1], 0b10110);
    // All four voxels are at y 0 of the chunk and z 1, hence row 1. The concrete at x 1 and 2 sets
    // bits 1 and 2, and the statue at x 4 sets bit 4 of the clear row.
    EXPECT_EQ(chunk.Masks().Opaque()[1], 0b00110);
    EXPECT_EQ(chunk.Masks().Clear()[1], 0b10000);
    // A bit says that the voxel matches the one before it along x. Only x 2 has such a neighbour:
    // x 1 has nothing at x 0, and x 4 follows the cell just cleared.
    EXPECT_EQ(chunk.Masks().SameColorAlongX()[1], 0b00100);
}

class MasksAgainstReferenceQuadsTest : public ChunkMasksTest {
protected:
    // Builds the chunk twice, once from the masks it keeps and once with masks read from its
    // voxels. Both must give the reference's quads in the same order, so stale masks show up as a
    // difference between the two.
    void ExpectReferenceQuads(const VoxelChunk& chunk) {
        const ChunkNeighbours around = env->NeighboursOf(chunk);
        ChunkMesh kept;
        ChunkMesh read;
        mesher.Build(chunk, around, env->voxelDefinitions, kept);
        mesher.Build(chunk, around, env->voxelDefinitions, read, ChunkMesher::MaskSource::Voxels);
        EXPECT_EQ(kept.quads, ReferenceQuads(chunk, around, env->voxelDefinitions));
        EXPECT_EQ(kept.quads, read.quads);
    }

    // One mesher serves all builds of a test, so anything left over from an earlier chunk would
    // show in a later one.
    ChunkMesher mesher;
};

TEST_F(MasksAgainstReferenceQuadsTest, RandomChunksOfFewColoursMergeAsTheCellByCellGreedyMerge) {
    std::mt19937 random(5);
    const VoxelDefinition* kinds[] = {concrete, concrete, brick, glass, water, statue, filler};
    for (const double density : {0.1, 0.5, 0.8, 0.97}) {
        for (int colorCount = 1; colorCount <= 3; ++colorCount) {
            SCOPED_TRACE(::testing::Message() << "density " << density << ", colours " << colorCount);
            env->DestroyAllChunks();
            // Visits each cell of three chunks once, x fastest, then y, then z: i = 50 gives x 2,
            // y 65, z 0, and i = 768 is the first cell with z 1.
            for (int i = 0; i < 3 * kChunkVoxelCount; ++i) {
                if (std::uniform_real_distribution<double>(0.0, 1.0)(random) >= density) continue;
                const glm::ivec3 cell{i % 48, 64 + (i / 48) % 16, i / (48 * 16)};
                // Only the red channel varies: with three colours it is 0, 60 or 120, with one it
                // stays 0.
                const auto shade = static_cast<std::uint8_t>(60 * (random() % static_cast<unsigned>(colorCount)));
                Put(cell, kinds[random() % std::size(kinds)], Color32{shade, 80, 80, 255});
            }
            env->FlushRefreshRequests();
            // The middle chunk can have a neighbour on both x sides and the outer ones on one, so
            // hiding across borders is compared as well.
            for (const VoxelChunk* chunk : env->GetChunks()) ExpectReferenceQuads(*chunk);
        }
    }
}

TEST_F(MasksAgainstReferenceQuadsTest, VoxelsWhoseOpacityDoesNotMatchTheirKindAreMeshedByTheirKind) {
    // A placeholder's model kind written fully opaque beside opaque concrete: the census cannot
    // tell them apart by opacity, so each voxel's kind is looked up.
    for (int x = 0; x < 6; ++x) Put({x, 64, 0}, concrete);
    VoxelChunk* chunk = env->GetChunk(glm::dvec3(0.5, 64.5, 0.5));
    for (const int x : {1, 4}) {
        const Voxel before = chunk->At(VoxelIndexOf(x, 0, 0));
        // Only the kind changes. The voxel keeps the opacity that Put gave it as concrete, which
        // is the mismatch this test needs.
        chunk->At(VoxelIndexOf(x, 0, 0)).typeIndex = static_cast<std::uint16_t>(statue->index);
        chunk->NoteVoxelChanged(VoxelIndexOf(x, 0, 0), before);
    }
    ExpectReferenceQuads(*chunk);
    ChunkMesh mesh;
    // Concrete is left at x 0, 2, 3 and 5. Four of its sides touch a statue, and the voxels at 2
    // and 3 hide one side of each other, which makes the six.
    mesher.Build(*chunk, env->NeighboursOf(*chunk), env->voxelDefinitions, mesh);
    // The statues show none of their sides and hide those of the concrete beside them: of the
    // four concrete voxels' 24 sides, the six facing along the row are hidden.
    EXPECT_EQ(CoveredFaces(mesh).size(), 18u);
}

}  // namespace
}  // namespace vc::voxel::test
