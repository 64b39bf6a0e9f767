// Meshing: faces against solid neighbours are dropped, also across chunk borders, and the faces
// that show are merged into rectangles of one colour and direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "VoxelTestWorld.h"
#include "platform/voxel/ChunkMesher.h"

namespace vc::voxel::test {
namespace {

// One voxel face: the voxel's cell (chunk-local), its direction (Face order) and its colour.
using UnitFace = std::tuple<int, int, int, int, std::uint32_t>;

std::uint32_t Packed(Color32 c) {
    return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | std::uint32_t{c.a};
}

// Every voxel face a mesh's quads cover, counting one twice if two quads cover it.
std::vector<UnitFace> CoveredFaces(const ChunkMesh& mesh) {
    std::vector<UnitFace> faces;
    for (const ChunkQuad& quad : mesh.quads) {
        const int axis = AxisOf(quad.face);
        const int u = UAxisOf(axis);
        const int v = VAxisOf(axis);
        // Inside the chunk, and at least one face.
        EXPECT_LT(quad.layer, kChunkSize);
        EXPECT_GE(quad.width, 1);
        EXPECT_GE(quad.height, 1);
        EXPECT_LE(quad.u + quad.width, kChunkSize);
        EXPECT_LE(quad.v + quad.height, kChunkSize);
        glm::ivec3 cell;
        cell[axis] = quad.layer;
        for (int a = quad.u; a < quad.u + quad.width; ++a) {
            for (int b = quad.v; b < quad.v + quad.height; ++b) {
                cell[u] = a;
                cell[v] = b;
                faces.emplace_back(cell.x, cell.y, cell.z, static_cast<int>(quad.face), Packed(quad.color));
            }
        }
    }
    std::sort(faces.begin(), faces.end());
    return faces;
}

class ChunkMesherTest : public VoxelWorldTest {
protected:
    // Voxel faces shown by every chunk's mesh: what the old one-quad-per-face mesh counted.
    std::size_t TotalFaces() {
        env->FlushRefreshRequests();
        std::size_t faces = 0;
        for (VoxelChunk* chunk : env->GetChunks()) faces += CoveredFaces(chunk->mesh).size();
        return faces;
    }
    std::size_t TotalQuads() {
        env->FlushRefreshRequests();
        std::size_t quads = 0;
        for (VoxelChunk* chunk : env->GetChunks()) quads += chunk->mesh.QuadCount();
        return quads;
    }

    // The faces that must show, worked out voxel by voxel from the world: a meshed voxel's face
    // shows where the cell beside it is empty. Only for fixtures of opaque voxels.
    std::vector<UnitFace> ExpectedFaces(const VoxelChunk& chunk) {
        const glm::ivec3 steps[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        const glm::dvec3 corner = chunk.position;
        std::vector<UnitFace> faces;
        for (int index = 0; index < kChunkVoxelCount; ++index) {
            const Voxel& voxel = chunk.At(index);
            if (voxel.IsEmpty()) continue;
            const glm::ivec3 cell{VoxelX(index), VoxelY(index), VoxelZ(index)};
            for (int direction = 0; direction < 6; ++direction) {
                const glm::dvec3 beside = corner + glm::dvec3(cell + steps[direction]) + 0.5;
                if (env->IsEmpty(beside)) faces.emplace_back(cell.x, cell.y, cell.z, direction, Packed(voxel.color));
            }
        }
        std::sort(faces.begin(), faces.end());
        return faces;
    }
};

TEST_F(ChunkMesherTest, LoneVoxelHasSixFaces) {
    Put({5, 70, 5}, concrete, Color32{7, 8, 9, 255});
    EXPECT_EQ(TotalFaces(), 6u);
    const ChunkMesh& mesh = env->GetChunk(glm::dvec3(5, 70, 5))->mesh;
    ASSERT_EQ(mesh.QuadCount(), 6u);
    for (int face = 0; face < kFaceCount; ++face) {
        // One quad per face, in Face order, on the voxel's own cell.
        const ChunkQuad& quad = mesh.quads[static_cast<std::size_t>(face)];
        EXPECT_EQ(quad.face, static_cast<Face>(face));
        EXPECT_EQ(LowCellOf(quad), glm::ivec3(5, 70 - 64, 5));
        EXPECT_EQ(quad.color, (Color32{7, 8, 9, 255}));
    }
}

TEST_F(ChunkMesherTest, SolidBlockOfEightShowsOnlyItsOutside) {
    for (int x = 4; x < 6; ++x) {
        for (int y = 68; y < 70; ++y) {
            for (int z = 4; z < 6; ++z) Put({x, y, z}, concrete);
        }
    }
    EXPECT_EQ(TotalFaces(), 24u);
    // One colour: each side of the block is a single quad.
    EXPECT_EQ(TotalQuads(), 6u);
}

// Small worlds in one chunk (voxel cells inside chunk (0, 4, 0), all opaque) and the quads their
// merged mesh should have. Whatever the merge, the quads must cover exactly the faces that show,
// once each, in their voxels' colours.
struct MergeCase {
    const char* name;
    std::vector<std::pair<glm::ivec3, Color32>> voxels;
    std::size_t quads;
};

std::vector<std::pair<glm::ivec3, Color32>> Layer(int y, int size, Color32 color) {
    std::vector<std::pair<glm::ivec3, Color32>> voxels;
    for (int x = 0; x < size; ++x) {
        for (int z = 0; z < size; ++z) voxels.push_back({{x, y, z}, color});
    }
    return voxels;
}

TEST_F(ChunkMesherTest, MergedQuadsCoverExactlyTheShownFacesInTheirColours) {
    const Color32 red{200, 20, 20, 255};
    const Color32 blue{20, 20, 200, 255};
    // A transparent black voxel is still a face to draw, not an empty cell.
    const Color32 clear{0, 0, 0, 0};
    std::vector<MergeCase> cases = {
        {"lone voxel", {{{3, 70, 3}, red}}, 6},
        {"row of four", {{{2, 70, 3}, red}, {{3, 70, 3}, red}, {{4, 70, 3}, red}, {{5, 70, 3}, red}}, 6},
        {"row of two colours", {{{2, 70, 3}, red}, {{3, 70, 3}, red}, {{4, 70, 3}, blue}, {{5, 70, 3}, blue}}, 10},
        {"whole layer", Layer(70, 16, red), 6},
        {"transparent black pair", {{{2, 70, 3}, clear}, {{3, 70, 3}, clear}}, 6},
        {"L shape", {{{2, 70, 2}, red}, {{3, 70, 2}, red}, {{2, 70, 3}, red}}, 10},
        {"two stacked", {{{2, 70, 2}, red}, {{2, 71, 2}, blue}}, 10},
    };
    // A layer with one voxel of another colour in its middle: the top and bottom split around it.
    std::vector<std::pair<glm::ivec3, Color32>> patched = Layer(70, 4, red);
    patched[5].second = blue;
    cases.push_back({"layer with a patch", patched, 14});
    // A layer with a hole: the hole's walls show too.
    std::vector<std::pair<glm::ivec3, Color32>> holed = Layer(70, 3, red);
    holed.erase(holed.begin() + 4);
    cases.push_back({"ring", holed, 16});

    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        env->DestroyAllChunks();
        for (const auto& [cell, color] : c.voxels) ASSERT_TRUE(Put(cell, concrete, color));
        env->FlushRefreshRequests();
        const VoxelChunk* chunk = env->GetChunk(glm::dvec3(0.5, 70.5, 0.5));
        ASSERT_NE(chunk, nullptr);
        const std::vector<UnitFace> covered = CoveredFaces(chunk->mesh);
        const std::vector<UnitFace> expected = ExpectedFaces(*chunk);
        EXPECT_EQ(covered, expected);
        EXPECT_EQ(chunk->mesh.QuadCount(), c.quads);
    }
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
    const ChunkMesh& mesh = env->GetChunk(glm::dvec3(0, 64, 0))->mesh;
    ASSERT_EQ(CoveredFaces(mesh).size(), 12u);
    for (const ChunkQuad& quad : mesh.quads) {
        const std::array<glm::ivec3, 4> corners = CornersOf(quad);
        const glm::vec3 normal(kFaceShapes[static_cast<std::size_t>(quad.face)].normal);
        for (std::size_t tri = 0; tri < 2; ++tri) {
            const std::uint32_t* i = &kQuadTriangles[tri * 3];
            const glm::vec3 cross =
                glm::cross(glm::vec3(corners[i[1]] - corners[i[0]]), glm::vec3(corners[i[2]] - corners[i[0]]));
            // Counter-clockwise seen from outside: the winding agrees with the normal.
            EXPECT_GT(glm::dot(cross, normal), 0.0f);
        }
        // The face lies on the voxel's side towards its normal.
        const glm::ivec3 low = LowCellOf(quad);
        const int axis = AxisOf(quad.face);
        for (const glm::ivec3& corner : corners) {
            EXPECT_EQ(corner[axis], low[axis] + (FacesPositive(quad.face) ? 1 : 0));
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(corner[a], 0);
                EXPECT_LE(corner[a], kChunkSize);
            }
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
    // Exactly those faces, each once, in the voxels' colours; and far fewer quads than faces.
    const VoxelChunk& chunk = *env->GetChunk(glm::dvec3(0, 64, 0));
    EXPECT_EQ(CoveredFaces(chunk.mesh), ExpectedFaces(chunk));
    EXPECT_LT(chunk.mesh.QuadCount() * 4, expected);
}

}  // namespace
}  // namespace vc::voxel::test
