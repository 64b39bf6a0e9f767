// The GPU's quad records: what the chunk vertex shader makes of a record is the quad it was packed
// from, for every face, at the far ends of the packed ranges.
#include <gtest/gtest.h>

#include "platform/render/ChunkVertex.h"

namespace vc::render {
namespace {

struct RecordCase {
    const char* name;
    glm::ivec3 low;
    int width;
    int height;
    voxel::Color32 color;
};

TEST(ChunkQuadRecord, OpensIntoTheCornersItWasPackedFrom) {
    // Each row is run for every face. The rows stretch one limit at a time: position at both signs
    // of kChunkVertexLimit with a 1 x 1 quad, then size at kChunkQuadSizeLimit from a small
    // position.
    const RecordCase cases[] = {
        {"unit face at the origin", {0, 0, 0}, 1, 1, {1, 2, 3, 4}},
        {"negative cell", {-5, -17, -300}, 3, 2, {255, 0, 128, 255}},
        {"far ends of the range", {kChunkVertexLimit, -kChunkVertexLimit, kChunkVertexLimit}, 1, 1, {0, 0, 0, 0}},
        {"widest quad", {10, 20, 30}, kChunkQuadSizeLimit, kChunkQuadSizeLimit, {9, 9, 9, 9}},
        {"a region's merged street", {-32, 0, -32}, 64, 16, {50, 50, 55, 255}},
    };
    for (const RecordCase& c : cases) {
        for (int face = 0; face < voxel::kFaceCount; ++face) {
            SCOPED_TRACE(::testing::Message() << c.name << ", face " << face);
            const auto direction = static_cast<voxel::Face>(face);
            const ChunkQuadRecord record = PackQuad(c.low, direction, c.width, c.height, c.color);
            // The expected corners come from the voxel code and not from the packing, and their
            // order counts too, since whole arrays are compared.
            EXPECT_EQ(CornersOfRecord(record), voxel::StretchedCorners(direction, c.low, c.width, c.height));
            EXPECT_EQ(FaceOfRecord(record), direction);
            EXPECT_EQ(ColorOfRecord(record), c.color);
        }
    }
}

// The sizes and offsets all differ, so a swapped field shows. For NegY the plane is y = 16 + 3 =
// 19; u runs along z from 24 + 4 = 28 to 34, and v along x from -8 + 5 = -3 to 4.
TEST(ChunkQuadRecord, AChunkQuadIsPlacedByItsChunksLowCorner) {
    voxel::ChunkQuad quad;
    quad.face = voxel::Face::NegY;
    quad.layer = 3;
    quad.u = 4;
    quad.v = 5;
    quad.width = 6;
    quad.height = 7;
    quad.color = {10, 20, 30, 40};
    const glm::ivec3 chunkLow(-8, 16, 24);
    std::array<glm::ivec3, 4> expected = voxel::CornersOf(quad);
    for (glm::ivec3& corner : expected) corner += chunkLow;
    EXPECT_EQ(CornersOfRecord(PackQuad(quad, chunkLow)), expected);
}

// The width is the quad count rounded up to a power of two, so 3 quads give shift 2 and width 4.
// Past kQuadTextureWidth it stays put and rows are added: one quad more makes a second row. No
// quads still give a 1 x 1 texture.
TEST(ChunkQuadRecord, TexturesArePowersOfTwoWideUpToTheWidthAndHoldWholeRows) {
    struct SizeCase {
        std::size_t quads;
        int shift;
        glm::ivec2 size;
    };
    const SizeCase cases[] = {
        {0, 0, {1, 1}},
        {1, 0, {1, 1}},
        {3, 2, {4, 1}},
        {500, 9, {512, 1}},
        {512, 9, {512, 1}},
        {kQuadTextureWidth, 10, {kQuadTextureWidth, 1}},
        {kQuadTextureWidth + 1, 10, {kQuadTextureWidth, 2}},
        {5 * kQuadTextureWidth, 10, {kQuadTextureWidth, 5}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.quads);
        EXPECT_EQ(QuadTextureShift(c.quads), c.shift);
        EXPECT_EQ(QuadTextureSize(c.quads), c.size);
        // Ties the two columns of the table together: shift 9 must stand beside width 512, so the
        // two functions cannot agree with the table and yet differ from each other.
        EXPECT_EQ(1 << c.shift, c.size.x);
    }
}

}  // namespace
}  // namespace vc::render
