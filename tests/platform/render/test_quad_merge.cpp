// Quads merged across chunk borders: the same unit faces in the same colours, fewer rectangles,
// and chunk quads placed exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/QuadMerge.h"

namespace vc::render {
namespace {

constexpr voxel::Color32 kGrey{90, 90, 95, 255};
constexpr voxel::Color32 kRed{220, 30, 30, 255};
constexpr voxel::Color32 kGreen{30, 200, 30, 255};

// Direction, plane, u, v of a unit face.
using UnitFace = std::tuple<int, int, int, int>;
using Coverage = std::map<UnitFace, std::uint32_t>;

std::uint32_t Packed(voxel::Color32 c) {
    return static_cast<std::uint32_t>(c.r) | static_cast<std::uint32_t>(c.g) << 8 |
           static_cast<std::uint32_t>(c.b) << 16 | static_cast<std::uint32_t>(c.a) << 24;
}

// Every unit face the quads cover with its colour; false when two quads cover one face.
bool CoverageOf(const std::vector<PlaneQuad>& quads, Coverage& out) {
    for (const PlaneQuad& quad : quads) {
        for (int u = quad.u; u < quad.u + quad.width; ++u) {
            for (int v = quad.v; v < quad.v + quad.height; ++v) {
                if (!out.emplace(UnitFace{quad.direction, quad.plane, u, v}, Packed(quad.color)).second) return false;
            }
        }
    }
    return true;
}

PlaneQuad Quad(int direction, int plane, int u, int v, int width, int height, voxel::Color32 color) {
    PlaneQuad quad;
    quad.direction = static_cast<std::uint8_t>(direction);
    quad.plane = plane;
    quad.u = u;
    quad.v = v;
    quad.width = width;
    quad.height = height;
    quad.color = color;
    return quad;
}

// A wall in the plane, `width` x `height`, cut at u = 16 (a chunk border), with 1 x 2 windows
// every 4 units along u and 4 along v.
std::vector<PlaneQuad> WallWithWindows(int width, int height) {
    std::vector<PlaneQuad> quads;
    for (int u = 0; u < width; ++u) {
        for (int v = 0; v < height; ++v) {
            const bool window = u % 4 == 1 && v % 4 >= 1 && v % 4 <= 2;
            quads.push_back(Quad(4, 7, u, v, 1, 1, window ? kGreen : kRed));
        }
    }
    return quads;
}

struct MergeCase {
    const char* name;
    std::vector<PlaneQuad> input;
    // Quads expected after merging.
    std::size_t merged;
};

class QuadMergeCases : public ::testing::TestWithParam<MergeCase> {};

TEST_P(QuadMergeCases, CoversTheSameFacesInTheSameColoursWithTheExpectedQuads) {
    const MergeCase& c = GetParam();
    QuadMerger merger;
    std::vector<PlaneQuad> out;
    merger.Merge(c.input, out);
    Coverage before;
    Coverage after;
    ASSERT_TRUE(CoverageOf(c.input, before));
    ASSERT_TRUE(CoverageOf(out, after)) << "merged quads overlap";
    EXPECT_EQ(after, before);
    EXPECT_EQ(out.size(), c.merged);
    // Grouped by direction, planes rising.
    for (std::size_t q = 1; q < out.size(); ++q) {
        EXPECT_TRUE(std::tie(out[q - 1].direction, out[q - 1].plane) <= std::tie(out[q].direction, out[q].plane)) << q;
    }
    // Merging what is merged changes nothing more.
    std::vector<PlaneQuad> again;
    merger.Merge(out, again);
    EXPECT_EQ(again.size(), out.size());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, QuadMergeCases,
    ::testing::Values(
        // A street 4 wide, its top cut at the chunk borders x = 16 and x = 32.
        MergeCase{"StreetAcrossChunkBorders",
                  {Quad(2, 1, 2, 0, 4, 14, kGrey), Quad(2, 1, 2, 14, 4, 16, kGrey), Quad(2, 1, 2, 30, 4, 10, kGrey)},
                  1},
        // The street's chunks were meshed the other way round: strips across it, side by side.
        MergeCase{"StripsAcrossTheBorder",
                  {Quad(2, 1, 0, 0, 16, 1, kGrey), Quad(2, 1, 16, 0, 16, 1, kGrey), Quad(2, 1, 0, 1, 16, 1, kGrey),
                   Quad(2, 1, 16, 1, 16, 1, kGrey)},
                  1},
        MergeCase{"LShape",
                  {Quad(2, 1, 0, 0, 16, 2, kGrey), Quad(2, 1, 16, 0, 4, 2, kGrey), Quad(2, 1, 16, 2, 4, 6, kGrey)},
                  2},
        MergeCase{"DifferentColoursSideBySide", {Quad(2, 1, 10, 0, 6, 3, kRed), Quad(2, 1, 16, 0, 6, 3, kGreen)}, 2},
        MergeCase{"ColourChangesAtTheBorderOnlyInOneRow",
                  {Quad(2, 1, 0, 0, 16, 2, kRed), Quad(2, 1, 16, 0, 16, 1, kRed), Quad(2, 1, 16, 1, 16, 1, kGreen)},
                  3},
        // Faces of other directions or planes never join, however close.
        MergeCase{"OtherDirectionsAndPlanes",
                  {Quad(0, 16, 0, 0, 4, 4, kRed), Quad(1, 16, 4, 0, 4, 4, kRed), Quad(0, 17, 4, 0, 4, 4, kRed),
                   Quad(4, 16, 4, 0, 4, 4, kRed), Quad(0, 16, 4, 0, 4, 4, kRed)},
                  4},
        MergeCase{"NegativeCoordinates", {Quad(5, -3, -20, -5, 4, 5, kGrey), Quad(5, -3, -16, -5, 6, 5, kGrey)}, 1},
        MergeCase{"SeparateIslandsStaySeparate", {Quad(2, 1, 0, 0, 2, 2, kRed), Quad(2, 1, 3, 0, 2, 2, kRed)}, 2},
        // 32 x 8 wall with 16 windows: one quad per window; swept along v, the wall around them
        // is its first column, three rows through all the rest and two pieces per gap.
        MergeCase{"WallWithWindowsAcrossTheBorder", WallWithWindows(32, 8), 36}),
    [](const ::testing::TestParamInfo<MergeCase>& param) { return std::string(param.param.name); });

TEST(QuadMerge, OverlappingInputIsPassedThroughUnchanged) {
    const std::vector<PlaneQuad> input = {Quad(2, 1, 0, 0, 4, 4, kRed), Quad(2, 1, 2, 2, 4, 4, kGreen),
                                          Quad(3, 0, 0, 0, 2, 1, kGrey), Quad(3, 0, 2, 0, 2, 1, kGrey)};
    QuadMerger merger;
    std::vector<PlaneQuad> out;
    merger.Merge(input, out);
    // The overlapping plane is kept as it was; the other one still merges.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], input[0]);
    EXPECT_EQ(out[1], input[1]);
    EXPECT_EQ(out[2], Quad(3, 0, 0, 0, 4, 1, kGrey));
}

TEST(QuadMerge, EmptyInputGivesNothing) {
    QuadMerger merger;
    std::vector<PlaneQuad> out = {Quad(0, 0, 0, 0, 1, 1, kRed)};
    merger.Merge({}, out);
    EXPECT_TRUE(out.empty());
}

TEST(QuadMerge, CornersTurnTowardsTheNormalForEveryDirection) {
    for (int direction = 0; direction < 6; ++direction) {
        SCOPED_TRACE(direction);
        const PlaneQuad quad = Quad(direction, -4, 3, -2, 5, 2, kRed);
        const std::array<glm::ivec3, 4> corners = CornersOf(quad);
        const glm::vec3 normal = glm::vec3(NormalOf(direction));
        const glm::vec3 turn = glm::cross(glm::vec3(corners[1] - corners[0]), glm::vec3(corners[2] - corners[0]));
        EXPECT_GT(glm::dot(turn, normal), 0.0f) << "front faces are counter-clockwise";
        EXPECT_FLOAT_EQ(glm::length(turn), 10.0f);
        for (const glm::ivec3& corner : corners) EXPECT_EQ(corner[direction / 2], -4) << "in its plane";
    }
}

TEST(QuadMerge, ChunkQuadsArePlacedWhereTheirChunkStands) {
    const glm::ivec3 chunkLow(-16, 32, 48);
    for (int direction = 0; direction < 6; ++direction) {
        SCOPED_TRACE(direction);
        voxel::ChunkQuad quad;
        quad.face = static_cast<voxel::Face>(direction);
        quad.layer = 15;
        quad.u = 2;
        quad.v = 9;
        quad.width = 14;
        quad.height = 7;
        quad.color = kGreen;
        const PlaneQuad placed = PlaneQuadOf(quad, chunkLow);
        const int axis = direction / 2;
        EXPECT_EQ(placed.direction, direction);
        // A face towards +axis lies on its voxels' far side: the next chunk's border at layer 15.
        EXPECT_EQ(placed.plane, chunkLow[axis] + 15 + (direction % 2 == 0 ? 1 : 0));
        EXPECT_EQ(placed.u, chunkLow[(axis + 1) % 3] + 2);
        EXPECT_EQ(placed.v, chunkLow[(axis + 2) % 3] + 9);
        EXPECT_EQ(placed.width, 14);
        EXPECT_EQ(placed.height, 7);
        EXPECT_EQ(placed.color, kGreen);
        // Drawn with the same corners either way, so merged and per-chunk quads match.
        std::array<glm::ivec3, 4> expected = voxel::CornersOf(quad);
        for (glm::ivec3& corner : expected) corner += chunkLow;
        EXPECT_EQ(CornersOf(placed), expected);
    }
}

// The merge of one plane worked out cell by cell: the colours in rising order, each colour's cells
// swept on their own, runs along u grown along v (and the other way round); the way with fewer
// quads wins, along u on a tie.
std::vector<PlaneQuad> ReferencePlaneMerge(const std::vector<PlaneQuad>& quads, int side) {
    std::map<std::uint32_t, std::vector<std::vector<bool>>> cellsByColor;
    for (const PlaneQuad& quad : quads) {
        auto& cells = cellsByColor[Packed(quad.color)];
        cells.resize(static_cast<std::size_t>(side), std::vector<bool>(static_cast<std::size_t>(side), false));
        for (int u = quad.u; u < quad.u + quad.width; ++u) {
            for (int v = quad.v; v < quad.v + quad.height; ++v) {
                cells[static_cast<std::size_t>(u)][static_cast<std::size_t>(v)] = true;
            }
        }
    }
    std::vector<PlaneQuad> ways[2];
    for (const bool alongU : {true, false}) {
        for (const auto& [packed, swept] : cellsByColor) {
            // A copy: each way sweeps (and clears) the cells afresh.
            std::vector<std::vector<bool>> cells = swept;
            const voxel::Color32 color{static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                                       static_cast<std::uint8_t>(packed >> 16),
                                       static_cast<std::uint8_t>(packed >> 24)};
            // Cell (run, line): along u the run is u and the line v.
            const auto at = [&](int run, int line) -> std::vector<bool>::reference {
                return alongU ? cells[static_cast<std::size_t>(run)][static_cast<std::size_t>(line)]
                              : cells[static_cast<std::size_t>(line)][static_cast<std::size_t>(run)];
            };
            for (int line = 0; line < side; ++line) {
                for (int run = 0; run < side; ++run) {
                    if (!at(run, line)) continue;
                    int length = 1;
                    while (run + length < side && at(run + length, line)) ++length;
                    int depth = 1;
                    for (; line + depth < side; ++depth) {
                        bool all = true;
                        for (int r = run; r < run + length && all; ++r) all = at(r, line + depth);
                        if (!all) break;
                    }
                    for (int l = line; l < line + depth; ++l) {
                        for (int r = run; r < run + length; ++r) at(r, l) = false;
                    }
                    const PlaneQuad& plane = quads.front();
                    ways[alongU ? 0 : 1].push_back(
                        alongU ? Quad(plane.direction, plane.plane, run, line, length, depth, color)
                               : Quad(plane.direction, plane.plane, line, run, depth, length, color));
                    run += length - 1;
                }
            }
        }
    }
    return ways[1].size() < ways[0].size() ? ways[1] : ways[0];
}

TEST(QuadMerge, RandomPlanesMergeExactlyAsTheCellByCellSweeps) {
    std::mt19937 random(11);
    constexpr int kSide = 64;
    // From one colour to more colours than quads share comfortably.
    for (const int colorCount : {1, 2, 5, 40, 400}) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(::testing::Message() << colorCount << " colours, round " << round);
            // Tiles of a 64 x 64 plane cut into random rectangles inside 16 x 16 blocks (the chunks).
            std::vector<PlaneQuad> input;
            for (int bu = 0; bu < kSide; bu += 16) {
                for (int bv = 0; bv < kSide; bv += 16) {
                    for (int u = bu; u < bu + 16;) {
                        const int width = std::min<int>(1 + static_cast<int>(random() % 6), bu + 16 - u);
                        for (int v = bv; v < bv + 16;) {
                            const int height = std::min<int>(1 + static_cast<int>(random() % 6), bv + 16 - v);
                            if (random() % 5 != 0) {
                                const auto shade = static_cast<unsigned>(random() % static_cast<unsigned>(colorCount));
                                input.push_back(Quad(2, 9, u, v, width, height,
                                                     voxel::Color32{static_cast<std::uint8_t>(shade),
                                                                    static_cast<std::uint8_t>(shade >> 8), 40, 255}));
                            }
                            v += height;
                        }
                        u += width;
                    }
                }
            }
            QuadMerger merger;
            std::vector<PlaneQuad> out;
            merger.Merge(input, out);
            EXPECT_EQ(out, ReferencePlaneMerge(input, kSide));
        }
    }
}

}  // namespace
}  // namespace vc::render
