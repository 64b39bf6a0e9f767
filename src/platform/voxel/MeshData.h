#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/voxel/Color32.h"

namespace vc::voxel {

// A triangle mesh of a model (a voxel turned into an object, the instanced cube): what the
// renderer uploads as it is. Every face is a quad of four vertices and two triangles, so
// faces = indices / 6. Chunks are meshed as quads instead (ChunkMesh).
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t FaceCount() const { return indices.size() / 6; }
    bool Empty() const { return indices.empty(); }
    // Keeps the buffers' capacity, so a chunk rebuilt often does not reallocate.
    void Clear() {
        positions.clear();
        normals.clear();
        colors.clear();
        indices.clear();
    }
};

// An axis-aligned box.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 Size() const { return max - min; }
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    friend bool operator==(const Aabb&, const Aabb&) = default;
};

}  // namespace vc::voxel
