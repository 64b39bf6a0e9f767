// Meshing: faces against solid neighbours are dropped, also across chunk borders, and the faces
// that show are merged into rectangles of one colour and direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "FaceReference.h"
#include "VoxelTestWorld.h"
#include "platform/voxel/ChunkMesher.h"

namespace vc::voxel::test {
namespace {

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

// The mesher run on hand-made chunks beside it, against the face-by-face reference.
using Neighbours = std::array<std::unique_ptr<VoxelChunk>, kFaceCount>;

class MesherAgainstReferenceTest : public VoxelWorldTest {
protected:
    void SetUp() override {
        VoxelWorldTest::SetUp();
        water = env->voxelDefinitions.Add(MakeDefinition("Water", RenderType::Water));
        leaves = env->voxelDefinitions.Add(MakeDefinition("Leaves", RenderType::Cutout));
        statue = env->voxelDefinitions.Add(MakeDefinition("Statue", RenderType::Custom));
        filler = env->voxelDefinitions.Add(MakeDefinition("Filler", RenderType::Empty));
    }

    // The mesh of `chunk` among `neighbours`, checked face by face; returns its quad count.
    std::size_t MeshAndCompare(const VoxelChunk& chunk, const ChunkNeighbours& around) {
        ChunkMesh mesh;
        mesher.Build(chunk, around, env->voxelDefinitions, mesh);
        EXPECT_EQ(CoveredFaces(mesh), ReferenceFaces(chunk, around, env->voxelDefinitions));
        // Grouped by face in Face order.
        EXPECT_TRUE(std::is_sorted(mesh.quads.begin(), mesh.quads.end(),
                                   [](const ChunkQuad& a, const ChunkQuad& b) { return a.face < b.face; }));
        return mesh.QuadCount();
    }

    static void Set(VoxelChunk& chunk, int x, int y, int z, const VoxelDefinition* definition, Color32 color) {
        Voxel& voxel = chunk.At(VoxelIndexOf(x, y, z));
        const Voxel before = voxel;
        voxel.hasContent = 1;
        voxel.typeIndex = static_cast<std::uint16_t>(definition->index);
        voxel.opaque = OpacityOf(definition->renderType);
        voxel.color = color;
        chunk.NoteVoxelChanged(VoxelIndexOf(x, y, z), before);
    }
    static void Fill(VoxelChunk& chunk, const VoxelDefinition* definition, Color32 color) {
        for (int i = 0; i < kChunkVoxelCount; ++i) Set(chunk, VoxelX(i), VoxelY(i), VoxelZ(i), definition, color);
    }

    ChunkMesher mesher;
    VoxelDefinition* water = nullptr;
    VoxelDefinition* leaves = nullptr;
    VoxelDefinition* statue = nullptr;
    VoxelDefinition* filler = nullptr;
};

TEST_F(MesherAgainstReferenceTest, RandomChunksAmongRandomNeighboursShowExactlyTheReferenceFaces) {
    std::mt19937 random(1234);
    const VoxelDefinition* kinds[] = {concrete, brick, glass, water, leaves, statue, filler};
    struct Mix {
        double density;
        int colors;
    };
    const Mix mixes[] = {{0.05, 1}, {0.3, 2}, {0.5, 3}, {0.7, 1}, {0.9, 8}, {0.97, 2}, {1.0, 1}};
    for (const Mix& mix : mixes) {
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(::testing::Message()
                         << "density " << mix.density << ", colours " << mix.colors << ", round " << round);
            std::array<std::unique_ptr<VoxelChunk>, kFaceCount + 1> chunks;
            for (auto& chunk : chunks) {
                chunk = std::make_unique<VoxelChunk>(ChunkCoord{0, 0, 0});
                for (int i = 0; i < kChunkVoxelCount; ++i) {
                    if (std::uniform_real_distribution<double>(0.0, 1.0)(random) >= mix.density) continue;
                    const VoxelDefinition* kind = kinds[random() % std::size(kinds)];
                    const auto shade = static_cast<std::uint8_t>(40u * (random() % static_cast<unsigned>(mix.colors)));
                    Set(*chunk, VoxelX(i), VoxelY(i), VoxelZ(i), kind, Color32{shade, 90, 120, 255});
                    // Now and then an index no definition has: not drawn, hides by its opacity.
                    if (random() % 97 == 0) {
                        const Voxel before = chunk->At(i);
                        chunk->At(i).typeIndex = 999;
                        chunk->NoteVoxelChanged(i, before);
                    }
                }
            }
            ChunkNeighbours around{};
            // Each neighbour there or not.
            for (int face = 0; face < kFaceCount; ++face) {
                if (random() % 3 != 0)
                    around[static_cast<std::size_t>(face)] = chunks[static_cast<std::size_t>(face) + 1].get();
            }
            MeshAndCompare(*chunks[0], around);
        }
    }
}

TEST_F(MesherAgainstReferenceTest, EdgeCasesShowTheReferenceFacesInTheExpectedQuads) {
    const Color32 red{200, 20, 20, 255};
    const Color32 blue{20, 20, 200, 255};
    struct EdgeCase {
        const char* name;
        std::function<void(VoxelChunk& chunk, Neighbours& beside)> build;
        // Which neighbours take part.
        unsigned neighbourMask;
        // The quads the merge should make; unchecked when kAnyCount.
        std::size_t quads;
    };
    constexpr std::size_t kAnyCount = ~std::size_t{0};
    const auto lone = [&](int x, int y, int z) {
        return [=, this](VoxelChunk& chunk, Neighbours&) { Set(chunk, x, y, z, concrete, red); };
    };
    const auto full = [&](VoxelChunk& chunk, Neighbours&) { Fill(chunk, concrete, red); };
    const auto fullAmongFull = [&](VoxelChunk& chunk, Neighbours& beside) {
        Fill(chunk, concrete, red);
        for (auto& other : beside) Fill(*other, brick, blue);
    };
    const EdgeCase cases[] = {
        {"empty", [](VoxelChunk&, Neighbours&) {}, 0x3F, 0},
        {"full, no neighbours", full, 0, 6},
        {"full among full neighbours", fullAmongFull, 0x3F, 0},
        {"full among full neighbours but +y", fullAmongFull, 0x3F & ~(1u << 2), 1},
        {"water among water",
         [&](VoxelChunk& chunk, Neighbours& beside) {
             Fill(chunk, water, blue);
             for (auto& other : beside) Fill(*other, water, blue);
         },
         0x3F, 0},
        {"glass among water",
         [&](VoxelChunk& chunk, Neighbours& beside) {
             Fill(chunk, glass, blue);
             for (auto& other : beside) Fill(*other, water, blue);
         },
         0x3F, 6},
        {"single voxel in the middle", lone(7, 8, 9), 0x3F, 6},
        {"single voxel in the low corner", lone(0, 0, 0), 0x3F, 6},
        {"single voxel in the high corner", lone(15, 15, 15), 0x3F, 6},
        {"voxels at every border, neighbours absent",
         [&](VoxelChunk& chunk, Neighbours&) {
             for (int a = 0; a < kChunkSize; ++a) {
                 Set(chunk, 0, a, 3, concrete, red);
                 Set(chunk, 15, a, 3, concrete, red);
                 Set(chunk, 3, 0, a, concrete, red);
                 Set(chunk, 3, 15, a, concrete, red);
                 Set(chunk, a, 3, 0, concrete, red);
                 Set(chunk, a, 3, 15, concrete, red);
             }
         },
         0, kAnyCount},
        {"border faces hidden by each neighbour's touching layer",
         [&](VoxelChunk& chunk, Neighbours& beside) {
             Fill(chunk, concrete, red);
             // Each neighbour solid only in the layer that touches the chunk, with one hole.
             for (int face = 0; face < kFaceCount; ++face) {
                 const int axis = face / 2;
                 const int layer = FacesPositive(static_cast<Face>(face)) ? 0 : kChunkSize - 1;
                 for (int i = 0; i < kChunkVoxelCount; ++i) {
                     const glm::ivec3 cell{VoxelX(i), VoxelY(i), VoxelZ(i)};
                     if (cell[axis] != layer || (cell[(axis + 1) % 3] == 5 && cell[(axis + 2) % 3] == 6)) continue;
                     Set(*beside[static_cast<std::size_t>(face)], cell.x, cell.y, cell.z, brick, blue);
                 }
             }
         },
         0x3F, 6},
        {"see-through neighbours hide nothing of an opaque chunk",
         [&](VoxelChunk& chunk, Neighbours& beside) {
             Fill(chunk, concrete, red);
             for (auto& other : beside) Fill(*other, glass, blue);
         },
         0x3F, 6},
        {"custom and empty-type voxels are not drawn and hide nothing",
         [&](VoxelChunk& chunk, Neighbours&) {
             Set(chunk, 4, 4, 4, statue, red);
             Set(chunk, 5, 4, 4, filler, red);
             Set(chunk, 6, 4, 4, concrete, red);
         },
         0x3F, 6},
        {"every voxel its own colour",
         [&](VoxelChunk& chunk, Neighbours&) {
             for (int i = 0; i < kChunkVoxelCount; ++i) {
                 Set(chunk, VoxelX(i), VoxelY(i), VoxelZ(i), concrete,
                     Color32{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7, 255});
             }
         },
         0, 6 * kChunkSize * kChunkSize},
        {"colours that differ in one channel each",
         [&](VoxelChunk& chunk, Neighbours&) {
             const Color32 colours[] = {{9, 9, 9, 255}, {8, 9, 9, 255}, {9, 8, 9, 255}, {9, 9, 8, 255}, {9, 9, 9, 254}};
             for (int x = 0; x < 5; ++x) Set(chunk, x, 0, 0, concrete, colours[x]);
         },
         0, 4 * 5 + 2},
        {"checkerboard",
         [&](VoxelChunk& chunk, Neighbours&) {
             for (int i = 0; i < kChunkVoxelCount; ++i) {
                 if ((VoxelX(i) + VoxelY(i) + VoxelZ(i)) % 2 == 0)
                     Set(chunk, VoxelX(i), VoxelY(i), VoxelZ(i), brick, red);
             }
         },
         0, 6 * kChunkVoxelCount / 2},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto chunk = std::make_unique<VoxelChunk>(ChunkCoord{0, 0, 0});
        Neighbours beside;
        for (auto& other : beside) other = std::make_unique<VoxelChunk>(ChunkCoord{0, 0, 0});
        c.build(*chunk, beside);
        ChunkNeighbours around{};
        for (int face = 0; face < kFaceCount; ++face) {
            if ((c.neighbourMask >> face & 1u) != 0)
                around[static_cast<std::size_t>(face)] = beside[static_cast<std::size_t>(face)].get();
        }
        const std::size_t quads = MeshAndCompare(*chunk, around);
        if (c.quads != kAnyCount) {
            EXPECT_EQ(quads, c.quads);
        }
    }
}

}  // namespace
}  // namespace vc::voxel::test
