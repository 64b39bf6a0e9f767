// The shipped cities meshed: every chunk of every city shows exactly the faces the face-by-face
// reference finds, each once, in its voxel's colour, merged as a cell-by-cell greedy merge merges
// them, also after edits.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

#include "game/levels/WorldAssets.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/voxel/ChunkMesher.h"
#include "platform/voxel/FaceReference.h"
#include "platform/voxel/VoxelChunkMasks.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/GameContent.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::scenes {
namespace {

// Both sides are compared as whole lists, so a missing face, an extra one or one covered twice
// fails, while the way faces are merged into quads is left to the next test.
TEST(CityMeshes, EveryChunkOfEveryShippedCityShowsTheReferenceFaces) {
    test::TempFolder folder;
    test::LogCapture log;
    engine::Application::SetPersistentDataPath(folder.path());
    const std::filesystem::path content = FindContentFolder("");
    // Has to come before LoadWorldAsset, which is handed only the world's config and no folder.
    game::SetContentFolder(content);
    const GameContent game = LoadGameContent(content);
    ASSERT_FALSE(game.worlds.empty());
    for (const game::WorldConfig& world : game.worlds) {
        SCOPED_TRACE(world.name);
        const std::optional<voxel::TextAsset> asset = game::LoadWorldAsset(world);
        ASSERT_TRUE(asset.has_value());
        // One engine per world, gone at the end of the iteration; env is a plain pointer into it
        // and must not be used after that.
        auto engineInstance = std::make_unique<engine::Engine>();
        auto* env = engine::GameObject::Create("World")->AddComponent<voxel::VoxelEnvironment>();
        env->enableStatusMessages = false;
        env->chunkGridOriginY = game.grid.chunkGridOriginY;
        game::ApplyWorldDefinitions(*env, world);
        ASSERT_TRUE(env->Modified_LoadGameBinary(true, &*asset, false, nullptr)) << env->LastError();
        // Works off pending refreshes first; otherwise the stored chunk meshes compared below
        // could lag behind the loaded voxels.
        env->FlushRefreshRequests();
        // Mesher and mesh are reused from chunk to chunk, so quads left over from the previous
        // Build would show up as a mismatch.
        voxel::ChunkMesher mesher;
        voxel::ChunkMesh mesh;
        int chunks = 0;
        std::size_t faces = 0;
        for (const voxel::VoxelChunk* chunk : env->GetChunks()) {
            // Faces on a chunk's border depend on the voxels across it, so mesher and reference
            // get the same neighbours.
            const voxel::ChunkNeighbours around = env->NeighboursOf(*chunk);
            mesher.Build(*chunk, around, env->voxelDefinitions, mesh);
            const std::vector<voxel::test::UnitFace> expected =
                voxel::test::ReferenceFaces(*chunk, around, env->voxelDefinitions);
            ASSERT_EQ(voxel::test::CoveredFaces(mesh), expected)
                << "chunk " << chunk->Coord().x << ", " << chunk->Coord().y << ", " << chunk->Coord().z;
            // What the environment keeps is what a build now gives.
            EXPECT_EQ(chunk->mesh.quads, mesh.quads);
            ++chunks;
            faces += expected.size();
        }
        // Keeps the test from passing on a city that loaded nearly empty, where the loop would
        // have little or nothing to compare.
        EXPECT_GT(chunks, 100);
        EXPECT_GT(faces, 10000u);
    }
}

TEST(CityMeshes, EveryShippedCityMeshesAsTheCellByCellMergeAlsoAfterRandomEdits) {
    test::TempFolder folder;
    test::LogCapture log;
    engine::Application::SetPersistentDataPath(folder.path());
    const std::filesystem::path content = FindContentFolder("");
    game::SetContentFolder(content);
    const GameContent game = LoadGameContent(content);
    ASSERT_FALSE(game.worlds.empty());
    // The fixed seed gives the same stream of numbers on each run; all worlds draw from this one
    // generator.
    std::mt19937 random(2026);
    for (const game::WorldConfig& world : game.worlds) {
        SCOPED_TRACE(world.name);
        const std::optional<voxel::TextAsset> asset = game::LoadWorldAsset(world);
        ASSERT_TRUE(asset.has_value());
        auto engineInstance = std::make_unique<engine::Engine>();
        auto* env = engine::GameObject::Create("World")->AddComponent<voxel::VoxelEnvironment>();
        env->enableStatusMessages = false;
        env->chunkGridOriginY = game.grid.chunkGridOriginY;
        game::ApplyWorldDefinitions(*env, world);
        ASSERT_TRUE(env->Modified_LoadGameBinary(true, &*asset, false, nullptr)) << env->LastError();
        env->FlushRefreshRequests();
        const std::vector<voxel::VoxelChunk*> chunks = env->GetChunks();
        ASSERT_FALSE(chunks.empty());
        // A failed ASSERT inside the lambda leaves only the lambda, so the loops calling it go on
        // to the other chunks.
        const auto expectReference = [&](const voxel::VoxelChunk& chunk) {
            // The masks a chunk carries through its edits must equal masks made from scratch from
            // its voxels.
            voxel::VoxelChunkMasks rebuilt;
            rebuilt.Rebuild(chunk.voxels);
            ASSERT_EQ(chunk.Masks(), rebuilt);
            const voxel::ChunkNeighbours around = env->NeighboursOf(chunk);
            voxel::ChunkMesher mesher;
            voxel::ChunkMesh mesh;
            mesher.Build(chunk, around, env->voxelDefinitions, mesh);
            ASSERT_EQ(mesh.quads, voxel::test::ReferenceQuads(chunk, around, env->voxelDefinitions))
                << "chunk " << chunk.Coord().x << ", " << chunk.Coord().y << ", " << chunk.Coord().z;
            // What the environment keeps is what a build now gives.
            ASSERT_EQ(chunk.mesh.quads, mesh.quads);
        };
        // Checked once before any edit, so a failure in a later round points to the edits.
        for (const voxel::VoxelChunk* chunk : chunks) expectReference(*chunk);

        // Edits as play makes them: voxels taken, others turned dynamic, some recoloured or
        // replaced by another kind of the city, in a few chunks at a time.
        for (int round = 0; round < 4; ++round) {
            // A set, so a chunk edited many times is refreshed once per round.
            std::set<voxel::VoxelChunk*> touched;
            for (int edit = 0; edit < 300; ++edit) {
                voxel::VoxelChunk* chunk = chunks[random() % chunks.size()];
                // Round 0 scatters its edits over the city. Later rounds send about three in four
                // to the first chunk of the set, so many edits pile up in one chunk.
                if (round > 0 && !touched.empty() && random() % 4 != 0) {
                    chunk = *touched.begin();
                }
                const int index = static_cast<int>(random() % voxel::kChunkVoxelCount);
                // An empty cell costs an attempt and touches nothing, so a round makes at most 300
                // edits.
                if (chunk->IsEmptyAt(index)) continue;
                touched.insert(chunk);
                // Copied before the edit, because the cases below still need the old type and
                // colour.
                const voxel::Voxel voxel = chunk->At(index);
                switch (random() % 4) {
                    case 0: env->ClearVoxel(chunk, index); break;
                    case 1: env->VoxelSetDynamic(chunk, index, false, 0.0f, nullptr); break;
                    case 2: {
                        voxel::Color32 color = voxel.color;
                        // Flipping one bit always changes the red value by 16 and can't overflow:
                        // 200 becomes 216, and 216 becomes 200.
                        color.r = static_cast<std::uint8_t>(color.r ^ 0x10u);
                        env->SetVoxel(chunk, index, env->voxelDefinitions.At(voxel.typeIndex), color);
                        break;
                    }
                    default: {
                        // Picks from 1 to Count() - 1, leaving out index 0: with 5 definitions,
                        // the remainder 0 to 3 becomes 1 to 4. Needs at least two definitions, or
                        // the remainder divides by zero.
                        const int kind =
                            1 + static_cast<int>(random() % static_cast<unsigned>(env->voxelDefinitions.Count() - 1));
                        env->SetVoxel(chunk, index, env->voxelDefinitions.At(kind), voxel.color);
                    }
                }
            }
            // As the game's batches do: a voxel turned dynamic leaves its own chunk's mesh to the batch.
            env->RefreshChunks(std::vector<voxel::VoxelChunk*>(touched.begin(), touched.end()));
            env->FlushRefreshRequests();
            // All chunks are checked, not just the touched ones, since an edit on a border also
            // changes which faces the neighbour shows.
            for (const voxel::VoxelChunk* chunk : chunks) expectReference(*chunk);
        }
    }
}

}  // namespace
}  // namespace vc::scenes
