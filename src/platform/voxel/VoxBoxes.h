#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/voxel/VoxFile.h"

namespace vc::voxel {

// A block of cells of one colour index, in the game's axes (x, height, depth): its lowest cell
// and how many cells it spans along each axis.
struct VoxBox {
    glm::ivec3 low{0};
    glm::ivec3 cells{1};
    std::uint8_t colorIndex = 1;

    friend bool operator==(const VoxBox&, const VoxBox&) = default;
};

// Covers every filled cell of the model exactly once with few boxes: from each cell not yet
// covered, in order of height, depth and x, a run along x, widened along depth while every
// cell of the next row matches, then raised while every cell of the next layer does. Greedy,
// so not the fewest boxes, but tens for a model instead of its hundreds of voxels. A cell
// filled twice in the file keeps its last colour.
std::vector<VoxBox> MergeIntoBoxes(const VoxModel& model);

}  // namespace vc::voxel
