#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace vc::voxel {

// A light (a torch, a lamp) attached to one voxel of a chunk.
struct ChunkLightSource {
    int voxelIndex = 0;
    // Where the light sits, in world units.
    glm::vec3 position{0.0f};
    // The item that gives the light.
    std::string itemDefinition;

    friend bool operator==(const ChunkLightSource&, const ChunkLightSource&) = default;
};

// An item lying in a chunk.
struct ChunkItem {
    std::string itemDefinition;
    glm::vec3 position{0.0f};
    int quantity = 1;

    friend bool operator==(const ChunkItem&, const ChunkItem&) = default;
};

// An extra value kept for one voxel, named by a number the owner of the value chooses.
struct VoxelPropertyValue {
    std::int32_t id = 0;
    float value = 0.0f;

    friend bool operator==(const VoxelPropertyValue&, const VoxelPropertyValue&) = default;
};

struct VoxelProperties {
    int voxelIndex = 0;
    std::vector<VoxelPropertyValue> values;

    friend bool operator==(const VoxelProperties&, const VoxelProperties&) = default;
};

}  // namespace vc::voxel
