/*
 * Packs rectangles of voxel faces into 16-byte records, uploads them as an integer texture and
 * draws ranges of them through one shared index buffer. Packing and unpacking here must agree bit
 * for bit with the shader that opens the records. QuadTextureShift fixes the row width and the
 * size and upload follow from it, so a record's texel depends on its index and that width alone.
 * Reserve must have covered a range's last quad before DrawQuadRange draws it.
 */
#include "platform/render/ChunkVertex.h"

#include <epoxy/gl.h>
#include <algorithm>
#include <bit>
#include <vector>

namespace vc::render {
namespace {

// GL takes buffer offsets as pointers.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// A negative value keeps its two's complement, so -1 becomes 0xFFFF, and the mask stops its sign
// bits from running into the field packed above.
std::uint32_t Low16(int value) { return static_cast<std::uint32_t>(value) & 0xFFFFu; }

int Signed16(std::uint32_t bits) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits & 0xFFFFu)); }

}  // namespace

// Low cell (-1, 2, 0) gives word 0 = 0x0002FFFF. Bits beyond a field's 16 are dropped without a
// check, so callers must keep to the limits in the header.
ChunkQuadRecord PackQuad(const glm::ivec3& lowCell, voxel::Face face, int width, int height, voxel::Color32 color) {
    ChunkQuadRecord record;
    record.words[0] = Low16(lowCell.x) | Low16(lowCell.y) << 16;
    record.words[1] = Low16(lowCell.z) | static_cast<std::uint32_t>(face) << 16;
    record.words[2] = Low16(width) | Low16(height) << 16;
    // Each channel is widened before its shift: a plain byte would promote to signed int, where
    // alpha shifted by 24 can reach the sign bit.
    record.words[3] = std::uint32_t{color.r} | std::uint32_t{color.g} << 8 | std::uint32_t{color.b} << 16 |
                      std::uint32_t{color.a} << 24;
    return record;
}

ChunkQuadRecord PackQuad(const voxel::ChunkQuad& quad, const glm::ivec3& chunkLow) {
    return PackQuad(chunkLow + voxel::LowCellOf(quad), quad.face, quad.width, quad.height, quad.color);
}

voxel::Face FaceOfRecord(const ChunkQuadRecord& record) {
    return static_cast<voxel::Face>((record.words[1] >> 16) & 7u);
}

voxel::Color32 ColorOfRecord(const ChunkQuadRecord& record) {
    const std::uint32_t c = record.words[3];
    return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16),
            static_cast<std::uint8_t>(c >> 24)};
}

std::array<glm::ivec3, 4> CornersOfRecord(const ChunkQuadRecord& record) {
    // The low cell is sign-extended, while width and height are read unsigned so that they can
    // reach 65535.
    const glm::ivec3 low(Signed16(record.words[0]), Signed16(record.words[0] >> 16), Signed16(record.words[1]));
    const auto width = static_cast<int>(record.words[2] & 0xFFFFu);
    const auto height = static_cast<int>(record.words[2] >> 16);
    return voxel::StretchedCorners(FaceOfRecord(record), low, width, height);
}

int QuadTextureShift(std::size_t quads) {
    // 300 quads give a width of 512 and shift 9; 5000 are clamped to 1024, shift 10. The lower
    // clamp makes an empty set one texel wide.
    const std::size_t width = std::bit_ceil(std::clamp<std::size_t>(quads, 1, kQuadTextureWidth));
    return std::countr_zero(width);
}

glm::ivec2 QuadTextureSize(std::size_t quads) {
    const std::size_t width = std::size_t{1} << QuadTextureShift(quads);
    // Rounds the row count up: 2500 quads at width 1024 need 3 rows. The max keeps one row when
    // there are no quads.
    return {static_cast<int>(width), static_cast<int>(std::max<std::size_t>((quads + width - 1) / width, 1))};
}

std::size_t UploadQuadTexture(unsigned& texture, std::span<const ChunkQuadRecord> records) {
    if (texture == 0) glGenTextures(1, &texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Integer textures are read whole: no filtering, one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const glm::ivec2 size = QuadTextureSize(records.size());
    // Null data only allocates storage, replacing what the texture held; texels past the last
    // record stay undefined.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, size.x, size.y, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT, nullptr);
    // Whole rows first, then the last part row: the records need no padded copy.
    const auto width = static_cast<std::size_t>(size.x);
    // With 2500 records and a width of 1024, two full rows go up first, then 452 records into row
    // 2.
    const std::size_t fullRows = records.size() / width;
    if (fullRows > 0) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, static_cast<GLsizei>(fullRows), GL_RGBA_INTEGER,
                        GL_UNSIGNED_INT, records.data());
    }
    const std::size_t rest = records.size() - fullRows * width;
    if (rest > 0) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(fullRows), static_cast<GLsizei>(rest), 1,
                        GL_RGBA_INTEGER, GL_UNSIGNED_INT, records.data() + fullRows * width);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * sizeof(ChunkQuadRecord);
}

QuadIndexPattern::QuadIndexPattern() {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &indexBuffer_);
    // The element buffer binding is stored in the bound vertex array, so the array must be bound
    // first and let go while the buffer is still attached.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
}

QuadIndexPattern::~QuadIndexPattern() {
    if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
    if (indexBuffer_ != 0) glDeleteBuffers(1, &indexBuffer_);
}

std::size_t QuadIndexPattern::GpuBytes() const {
    return static_cast<std::size_t>(capacity_) * voxel::kQuadTriangles.size() * sizeof(std::uint32_t);
}

std::size_t QuadIndexPattern::Reserve(std::uint32_t quads) {
    // The buffer never shrinks, and a smaller request costs nothing.
    if (quads <= capacity_) return 0;
    // Grown with room to spare, so growing a little does not re-upload it each time.
    const std::uint32_t capacity = std::max(quads + quads / 2, 4096u);
    std::vector<std::uint32_t> indices(static_cast<std::size_t>(capacity) * voxel::kQuadTriangles.size());
    std::size_t next = 0;
    for (std::uint32_t q = 0; q < capacity; ++q) {
        // Quad 2 gets indices from 8 to 11, so the shader's division by 4 finds the quad and the
        // remainder its corner.
        for (const std::uint32_t corner : voxel::kQuadTriangles) indices[next++] = q * 4 + corner;
    }
    // Binding the vertex array also brings back its element buffer, which is the one glBufferData
    // then fills.
    glBindVertexArray(vertexArray_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    capacity_ = capacity;
    return indices.size() * sizeof(std::uint32_t);
}

void DrawQuadRange(std::uint32_t firstQuad, std::uint32_t quads) {
    // The offset is in bytes: with six indices a quad, quad 100 starts at 100 * 6 * 4 = 2400.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * voxel::kQuadTriangles.size()), GL_UNSIGNED_INT,
                   Offset(static_cast<std::size_t>(firstQuad) * voxel::kQuadTriangles.size() * sizeof(std::uint32_t)));
}

}  // namespace vc::render
