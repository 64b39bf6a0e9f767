#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/voxel/ChunkMesh.h"

namespace vc::render {

// A quad of chunk faces as the GPU reads it: one RGBA32UI texel of a quad texture, opened into its
// four corners by the chunk vertex shader (gl_VertexID / 4 picks the quad, gl_VertexID % 4 the
// corner). 16 bytes a quad, where four full vertices took 64 and a software rasteriser fetched
// every one.
//   word 0: low cell x (bits 0-15), y (16-31), signed
//   word 1: low cell z (0-15), signed; direction in voxel::Face order (16-18)
//   word 2: width along the face's u axis (0-15), height along v (16-31)
//   word 3: colour, r in the lowest byte
struct ChunkQuadRecord {
    std::array<std::uint32_t, 4> words{};

    friend bool operator==(const ChunkQuadRecord&, const ChunkQuadRecord&) = default;
};
static_assert(sizeof(ChunkQuadRecord) == 16);

// Low cells this far from their buffer's origin, in either direction, still fit a record; widths
// and heights up to kChunkQuadSizeLimit.
inline constexpr int kChunkVertexLimit = 32767;
inline constexpr int kChunkQuadSizeLimit = 65535;

// Quad textures are a power of two wide, at most this many texels, rows growing with the quad
// count; one of fewer quads is a single row of the next power of two. The shader is given the
// width's power ("uQuadShift").
inline constexpr int kQuadTextureWidth = 1024;

// The record of the quad whose first cell has its low corner at `lowCell`, facing `face`, stretched
// to `width` x `height` cells; drawn as the triangles voxel::kQuadTriangles of its corners.
ChunkQuadRecord PackQuad(const glm::ivec3& lowCell, voxel::Face face, int width, int height, voxel::Color32 color);
// The record of a chunk's quad, the chunk's low corner standing at `chunkLow`.
ChunkQuadRecord PackQuad(const voxel::ChunkQuad& quad, const glm::ivec3& chunkLow);

// The corners, in drawing order, that the chunk vertex shader makes of a record, and its face and
// colour: the shader's arithmetic on the CPU.
std::array<glm::ivec3, 4> CornersOfRecord(const ChunkQuadRecord& record);
voxel::Face FaceOfRecord(const ChunkQuadRecord& record);
voxel::Color32 ColorOfRecord(const ChunkQuadRecord& record);

// The width's power of two and the height of the quad texture of `quads` quads (1 x 1 for none).
int QuadTextureShift(std::size_t quads);
glm::ivec2 QuadTextureSize(std::size_t quads);

// Fills `texture` (made when 0) with the records, one texel each, row by row; returns the bytes
// it now holds. Leaves texture unit 0 unbound.
std::size_t UploadQuadTexture(unsigned& texture, std::span<const ChunkQuadRecord> records);

// The element buffer that opens every quad of a texture into two triangles: index q * 4 + k for
// corner k of quad q, as voxel::kQuadTriangles orders them. One serves every quad texture drawn
// with it; it grows to the most quads asked for. Needs the GL context it was made under.
class QuadIndexPattern {
public:
    QuadIndexPattern();
    ~QuadIndexPattern();
    QuadIndexPattern(const QuadIndexPattern&) = delete;
    QuadIndexPattern& operator=(const QuadIndexPattern&) = delete;

    // Makes room for `quads` quads; returns the bytes uploaded (0 when there was room).
    std::size_t Reserve(std::uint32_t quads);
    // A vertex array with no attributes and this pattern as its elements: bind it to draw.
    unsigned VertexArray() const { return vertexArray_; }
    std::size_t GpuBytes() const;

private:
    unsigned vertexArray_ = 0;
    unsigned indexBuffer_ = 0;
    std::uint32_t capacity_ = 0;
};

// Draws quads [firstQuad, firstQuad + quads) of the quad texture bound to the chunk program, with
// a QuadIndexPattern's vertex array bound.
void DrawQuadRange(std::uint32_t firstQuad, std::uint32_t quads);

}  // namespace vc::render
