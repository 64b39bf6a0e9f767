// Meshing: faces against solid neighbours are dropped, also across chunk borders.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "VoxelTestWorld.h"
#include "platform/voxel/ChunkMesher.h"

namespace vc::voxel::test {
namespace {

class ChunkMesherTest : public VoxelWorldTest {
protected:
    std::size_t TotalFaces() {
        env->FlushRefreshRequests();
        std::size_t faces = 0;
        for (VoxelChunk* chunk : env->GetChunks()) faces += chunk->mesh.FaceCount();
        return faces;
    }
};

TEST_F(ChunkMesherTest, LoneVoxelHasSixFaces) {
    Put({5, 70, 5}, concrete, Color32{7, 8, 9, 255});
    EXPECT_EQ(TotalFaces(), 6u);
    const MeshData& mesh = env->GetChunk(glm::dvec3(5, 70, 5))->mesh;
    EXPECT_EQ(mesh.VertexCount(), 24u);
    EXPECT_EQ(mesh.indices.size(), 36u);
    for (const Color32& color : mesh.colors) EXPECT_EQ(color, (Color32{7, 8, 9, 255}));
}

TEST_F(ChunkMesherTest, SolidBlockOfEightShowsOnlyItsOutside) {
    for (int x = 4; x < 6; ++x) {
        for (int y = 68; y < 70; ++y) {
            for (int z = 4; z < 6; ++z) Put({x, y, z}, concrete);
        }
    }
    EXPECT_EQ(TotalFaces(), 24u);
}

struct BorderCase {
    const char* name;
    glm::ivec3 a;
    glm::ivec3 b;
};

TEST_F(ChunkMesherTest, TwoVoxelsAcrossAChunkBorderShowTenFaces) {
    const BorderCase cases[] = {
        {"x", {15, 70, 3}, {16, 70, 3}},
        {"y", {3, 79, 3}, {3, 80, 3}},
        {"z", {3, 70, 15}, {3, 70, 16}},
        {"negative x", {-1, 70, 3}, {0, 70, 3}},
        {"inside one chunk", {3, 70, 3}, {4, 70, 3}},
    };
    for (const BorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        env->DestroyAllChunks();
        Put(c.a, concrete);
        Put(c.b, concrete);
        EXPECT_EQ(TotalFaces(), 10u);
        // The order of arrival does not matter: the first chunk is rebuilt with the second.
        env->DestroyAllChunks();
        Put(c.a, concrete);
        EXPECT_EQ(TotalFaces(), 6u);
        Put(c.b, concrete);
        EXPECT_EQ(TotalFaces(), 10u);
    }
}

TEST_F(ChunkMesherTest, SeeThroughVoxelsHideOnlyTheirOwnKind) {
    // Glass beside concrete: the concrete face toward the glass shows, the glass face toward it not.
    Put({3, 70, 3}, concrete);
    Put({4, 70, 3}, glass);
    EXPECT_EQ(TotalFaces(), 11u);
    // Two panes of one glass join without a face between them.
    env->DestroyAllChunks();
    Put({3, 70, 3}, glass);
    Put({4, 70, 3}, glass);
    EXPECT_EQ(TotalFaces(), 10u);
    // Different see-through kinds both show their faces.
    VoxelDefinition* water = env->voxelDefinitions.Add(MakeDefinition("Water", RenderType::Water));
    env->DestroyAllChunks();
    Put({3, 70, 3}, glass);
    Put({4, 70, 3}, water);
    EXPECT_EQ(TotalFaces(), 12u);
}

TEST_F(ChunkMesherTest, CustomModelVoxelsAreNotMeshedAndHideNothing) {
    VoxelDefinition* dynamic = env->voxelDefinitions.GetDynamicDefinition(*concrete, nullptr);
    Put({3, 70, 3}, concrete);
    Put({4, 70, 3}, dynamic);
    EXPECT_EQ(TotalFaces(), 6u);
}

TEST_F(ChunkMesherTest, FacesFaceOutwardAndStayInsideTheChunk) {
    Put({0, 64, 15}, concrete);
    Put({9, 71, 2}, brick);
    env->FlushRefreshRequests();
    const MeshData& mesh = env->GetChunk(glm::dvec3(0, 64, 0))->mesh;
    ASSERT_EQ(mesh.FaceCount(), 12u);
    for (std::size_t face = 0; face < mesh.FaceCount(); ++face) {
        for (std::size_t tri = 0; tri < 2; ++tri) {
            const std::uint32_t* i = &mesh.indices[face * 6 + tri * 3];
            const glm::vec3 cross =
                glm::cross(mesh.positions[i[1]] - mesh.positions[i[0]], mesh.positions[i[2]] - mesh.positions[i[0]]);
            // Counter-clockwise seen from outside: the winding agrees with the normal.
            EXPECT_GT(glm::dot(cross, mesh.normals[i[0]]), 0.0f);
        }
    }
    for (const glm::vec3& p : mesh.positions) {
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(p[axis], -8.0f);
            EXPECT_LE(p[axis], 8.0f);
        }
    }
}

TEST_F(ChunkMesherTest, CityChunkDropsItsHiddenFaces) {
    // A ground layer under a hollow building with a window.
    for (int x = 0; x < 16; ++x) {
        for (int z = 0; z < 16; ++z) Put({x, 64, z}, concrete);
    }
    for (int y = 65; y < 68; ++y) {
        for (int x = 4; x < 8; ++x) {
            for (int z = 4; z < 8; ++z) {
                const bool wall = x == 4 || x == 7 || z == 4 || z == 7;
                if (wall) Put({x, y, z}, brick);
            }
        }
    }
    env->ClearVoxel(glm::dvec3(5.5, 66.5, 4.5));
    // Counted the slow way: a face shows where the cell beside it is empty.
    std::size_t expected = 0;
    const glm::ivec3 steps[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int x = 0; x < 16; ++x) {
        for (int y = 64; y < 80; ++y) {
            for (int z = 0; z < 16; ++z) {
                if (env->IsEmpty(glm::dvec3(x + 0.5, y + 0.5, z + 0.5))) continue;
                for (const glm::ivec3& step : steps) {
                    if (env->IsEmpty(glm::dvec3(glm::ivec3(x, y, z) + step) + 0.5)) ++expected;
                }
            }
        }
    }
    EXPECT_EQ(TotalFaces(), expected);
    EXPECT_LT(expected, static_cast<std::size_t>(env->GetChunk(glm::dvec3(0, 64, 0))->CountNonEmpty()) * 6 / 2);
}

TEST(ChunkMesherCube, CubeModelIsAUnitCubeAroundTheOrigin) {
    const MeshData cube = ChunkMesher::BuildCube(Color32{1, 2, 3, 255});
    EXPECT_EQ(cube.FaceCount(), 6u);
    EXPECT_EQ(cube.VertexCount(), 24u);
    for (const glm::vec3& p : cube.positions) {
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(std::abs(p[axis]), 0.5f);
    }
}

}  // namespace
}  // namespace vc::voxel::test
