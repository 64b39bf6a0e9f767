// The shipped cities meshed: every chunk of every city shows exactly the faces the face-by-face
// reference finds, each once, in its voxel's colour.
#include <gtest/gtest.h>

#include <memory>

#include "game/levels/WorldAssets.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/voxel/ChunkMesher.h"
#include "platform/voxel/FaceReference.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "scenes/GameContent.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::scenes {
namespace {

TEST(CityMeshes, EveryChunkOfEveryShippedCityShowsTheReferenceFaces) {
    test::TempFolder folder;
    test::LogCapture log;
    engine::Application::SetPersistentDataPath(folder.path());
    const std::filesystem::path content = FindContentFolder("");
    game::SetContentFolder(content);
    const GameContent game = LoadGameContent(content);
    ASSERT_FALSE(game.worlds.empty());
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
        voxel::ChunkMesher mesher;
        voxel::ChunkMesh mesh;
        int chunks = 0;
        std::size_t faces = 0;
        for (const voxel::VoxelChunk* chunk : env->GetChunks()) {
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
        EXPECT_GT(chunks, 100);
        EXPECT_GT(faces, 10000u);
    }
}

}  // namespace
}  // namespace vc::scenes
