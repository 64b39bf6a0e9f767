/*
 * Derives a chunk's solid cells and their bounding box from its voxels and their definitions.
 * Rebuild replaces the whole result in one pass, and WorldBounds only shifts the stored box by the
 * object's position. After voxels change, the old shape stays in force until Rebuild is called
 * again.
 */
#include "platform/voxel/ChunkCollider.h"

#include <algorithm>

#include "platform/engine/Transform.h"
#include "platform/voxel/VoxelChunk.h"
#include "platform/voxel/VoxelDefinitionTable.h"

namespace vc::voxel {

Aabb ChunkCollider::WorldBounds() const {
    const glm::vec3 origin = transform().Position();
    return Aabb{origin + bounds.min, origin + bounds.max};
}

void ChunkCollider::Rebuild(const VoxelChunk& chunk, const VoxelDefinitionTable& definitions) {
    solid.reset();
    solidCount = 0;
    // Start outside the grid on the wrong sides, so the first solid cell sets both ends.
    int lo[3] = {kChunkSize, kChunkSize, kChunkSize};
    int hi[3] = {-1, -1, -1};
    for (int index = 0; index < kChunkVoxelCount; ++index) {
        const Voxel& voxel = chunk.At(index);
        if (voxel.IsEmpty()) continue;
        const VoxelDefinition* definition = definitions.At(voxel.typeIndex);
        if (definition == nullptr || !IsSolid(definition->renderType)) continue;
        solid.set(static_cast<std::size_t>(index));
        ++solidCount;
        const int cell[3] = {VoxelX(index), VoxelY(index), VoxelZ(index)};
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], cell[axis]);
            hi[axis] = std::max(hi[axis], cell[axis]);
        }
    }
    if (solidCount == 0) {
        bounds = Aabb{};
    } else {
        constexpr float half = kChunkSize / 2;
        // Moves from corner-based cells to centre-based units; hi gets one more to reach the
        // cell's far side. A lone cell at x = 3 spans -5 to -4.
        bounds.min = glm::vec3(static_cast<float>(lo[0]), static_cast<float>(lo[1]), static_cast<float>(lo[2])) - half;
        bounds.max =
            glm::vec3(static_cast<float>(hi[0] + 1), static_cast<float>(hi[1] + 1), static_cast<float>(hi[2] + 1)) -
            half;
    }
    ++revision;
}

}  // namespace vc::voxel
