#pragma once
#include <glm/vec3.hpp>

#include "platform/engine/Object.h"
#include "platform/voxel/VoxelChunk.h"

namespace vc::voxel {

// Names one voxel of the world: its chunk and its index there. The chunk reference reads null once
// the chunk is gone.
struct VoxelIndex {
    // The voxel's centre in world units (before the world pivot).
    glm::dvec3 position{0.0};
    engine::Ref<VoxelChunk> chunk;
    int voxelIndex = -1;
};

}  // namespace vc::voxel
