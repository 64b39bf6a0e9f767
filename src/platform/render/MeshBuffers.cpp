/*
 * Puts one mesh on the GPU and draws it. Lit meshes and funnels fill the object's own vertex and
 * index buffers, with the layout recorded in its vertex array; a chunk mesh becomes a texture of
 * packed quads drawn through a QuadIndexPattern owned elsewhere. Draw chooses between the two ways
 * by whether quadTexture_ and pattern_ are set. Each GL name has one owner: moves hand it over and
 * leave zero behind, which Release skips. Before the first Upload the index count is zero and both
 * draws do nothing.
 */
#include "platform/render/MeshBuffers.h"

#include <epoxy/gl.h>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/render/ChunkVertex.h"
#include "platform/render/CubeInstance.h"

namespace vc::render {
namespace {

// GL takes buffer offsets as pointers.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

template <class T>
std::size_t Bytes(const std::vector<T>& values) {
    return values.size() * sizeof(T);
}

}  // namespace

// Makes the names only; storage and layout come with an Upload. A GL context must already be
// current.
MeshBuffers::MeshBuffers() {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
}

MeshBuffers::~MeshBuffers() { Release(); }

// The source is left with zero names and no indices, so destroying it deletes nothing and drawing
// it returns at once.
MeshBuffers::MeshBuffers(MeshBuffers&& other) noexcept
    : vertexArray_(std::exchange(other.vertexArray_, 0u)),
      vertexBuffer_(std::exchange(other.vertexBuffer_, 0u)),
      indexBuffer_(std::exchange(other.indexBuffer_, 0u)),
      quadTexture_(std::exchange(other.quadTexture_, 0u)),
      pattern_(std::exchange(other.pattern_, nullptr)),
      quadShift_(std::exchange(other.quadShift_, 0)),
      indexCount_(std::exchange(other.indexCount_, 0)),
      gpuBytes_(std::exchange(other.gpuBytes_, 0u)) {}

MeshBuffers& MeshBuffers::operator=(MeshBuffers&& other) noexcept {
    // Without this test, self-assignment would delete the very objects it is about to keep.
    if (this != &other) {
        // The names held so far go first, since overwriting them would leak their GL objects.
        Release();
        vertexArray_ = std::exchange(other.vertexArray_, 0u);
        vertexBuffer_ = std::exchange(other.vertexBuffer_, 0u);
        indexBuffer_ = std::exchange(other.indexBuffer_, 0u);
        quadTexture_ = std::exchange(other.quadTexture_, 0u);
        pattern_ = std::exchange(other.pattern_, nullptr);
        quadShift_ = std::exchange(other.quadShift_, 0);
        indexCount_ = std::exchange(other.indexCount_, 0);
        gpuBytes_ = std::exchange(other.gpuBytes_, 0u);
    }
    return *this;
}

// Clears the names so that a second call deletes nothing. The counts and pattern_ stay as they
// are, because its callers either overwrite them or are being destroyed; the pattern is only
// borrowed and is not deleted.
void MeshBuffers::Release() {
    if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
    if (vertexBuffer_ != 0) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_ != 0) glDeleteBuffers(1, &indexBuffer_);
    if (quadTexture_ != 0) glDeleteTextures(1, &quadTexture_);
    vertexArray_ = vertexBuffer_ = indexBuffer_ = quadTexture_ = 0;
}

void MeshBuffers::Upload(const voxel::MeshData& mesh) {
    // Three blocks in one buffer (positions, normals, colours): one allocation per upload.
    const std::size_t positions = Bytes(mesh.positions);
    // With 12-byte vectors and 4-byte colours, four vertices take 48 + 48 + 16 = 112 bytes:
    // normals start at byte 48, colours at 96.
    const std::size_t normals = Bytes(mesh.normals);
    const std::size_t colors = Bytes(mesh.colors);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Null data only reserves the storage, which the three calls below fill block by block.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions + normals + colors), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positions), mesh.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positions), static_cast<GLsizeiptr>(normals),
                    mesh.normals.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positions + normals), static_cast<GLsizeiptr>(colors),
                    mesh.colors.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), Offset(positions));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(voxel::Color32), Offset(positions + normals));
    // Must happen while the vertex array is bound, as it records this binding; the draws later
    // bind nothing but the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Bytes(mesh.indices)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexCount_ = static_cast<std::int64_t>(mesh.indices.size());
    gpuBytes_ = positions + normals + colors + Bytes(mesh.indices);
}

// Leaves the object's own vertex and index buffers alone: the quads go into the texture, and the
// pattern supplies the vertex array that Draw binds.
void MeshBuffers::Upload(const voxel::ChunkMesh& mesh, QuadIndexPattern& pattern) {
    std::vector<ChunkQuadRecord> records;
    records.reserve(mesh.QuadCount());
    // Placing the low corner half a chunk below zero puts the origin at the chunk's centre; a size
    // of 32 would give -16 on each axis.
    const glm::ivec3 chunkLow(-voxel::kChunkSize / 2);
    for (const voxel::ChunkQuad& quad : mesh.quads) records.push_back(PackQuad(quad, chunkLow));
    // The pattern has to cover as many quads as this chunk holds before Draw asks for them.
    pattern.Reserve(static_cast<std::uint32_t>(records.size()));
    pattern_ = &pattern;
    gpuBytes_ = UploadQuadTexture(quadTexture_, records);
    quadShift_ = QuadTextureShift(records.size());
    // Kept in indices, like the other meshes, so IndexCount compares across kinds. At six indices
    // a quad, 100 quads count as 600, and Draw divides back to 100.
    indexCount_ = static_cast<std::int64_t>(records.size() * voxel::kQuadTriangles.size());
}

void MeshBuffers::Upload(const FunnelShape& shape) {
    // Two blocks here: four vertices take 48 bytes of positions, then 32 bytes of texture
    // coordinates from byte 48 on.
    const std::size_t positions = Bytes(shape.positions);
    const std::size_t uvs = Bytes(shape.uvs);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions + uvs), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positions), shape.positions.data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(positions), static_cast<GLsizeiptr>(uvs), shape.uvs.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), Offset(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), Offset(positions));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Bytes(shape.indices)), shape.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexCount_ = static_cast<std::int64_t>(shape.indices.size());
    gpuBytes_ = positions + uvs + Bytes(shape.indices);
}

// The vertex array keeps a reference to instanceBuffer for these attributes, but Release does not
// delete it; it stays the caller's. A lit mesh's Upload points location 2 at its own vertex
// colours, so this has to come after it for the instance colour to count.
void MeshBuffers::AttachInstances(unsigned instanceBuffer) {
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(CubeInstance));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, Offset(offsetof(CubeInstance, color)));
    // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
    glVertexAttribDivisor(2, 1);
    // A matrix attribute takes one location per column: column 2 goes to location 5, 32 bytes into
    // the model matrix.
    for (GLuint column = 0; column < 4; ++column) {
        const GLuint location = 3 + column;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(offsetof(CubeInstance, model) + column * sizeof(glm::vec4)));
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
}

void MeshBuffers::Draw() const {
    if (indexCount_ == 0) return;
    // A chunk mesh: its quad texture goes on unit 0 and the pattern's vertex array stands in for
    // the object's own. The caller has to have the matching program in use.
    if (quadTexture_ != 0 && pattern_ != nullptr) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, quadTexture_);
        glBindVertexArray(pattern_->VertexArray());
        DrawQuadRange(
            0, static_cast<std::uint32_t>(indexCount_ / static_cast<std::int64_t>(voxel::kQuadTriangles.size())));
        return;
    }
    glBindVertexArray(vertexArray_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, Offset(0));
}

// Reads the object's own buffers and not a quad texture, so it suits lit meshes and funnels, with
// AttachInstances called beforehand. A count of zero or less draws nothing.
void MeshBuffers::DrawInstanced(int instances) const {
    if (indexCount_ == 0 || instances <= 0) return;
    glBindVertexArray(vertexArray_);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, Offset(0), instances);
}

}  // namespace vc::render
