#pragma once
#include <bitset>

#include "platform/engine/Component.h"
#include "platform/voxel/MeshData.h"
#include "platform/voxel/Voxel.h"

namespace vc::voxel {

class VoxelChunk;
class VoxelDefinitionTable;

// The collider of a chunk's scene object: which cells are solid and the box around them. The
// physics layer reads it; the tornado's trigger meets chunks through it.
class ChunkCollider final : public engine::Component {
public:
    bool isTrigger = false;
    bool convex = false;

    // Relative to the chunk's object, whose origin is the chunk's centre (so -8..8 on each axis).
    // A zero box at the origin when nothing is solid.
    Aabb bounds;
    std::bitset<kChunkVoxelCount> solid;
    int solidCount = 0;
    // Raised by one per rebuild.
    int revision = 0;

    bool HasSolid() const { return solidCount > 0; }
    bool IsSolidAt(int voxelIndex) const {
        return IsValidVoxelIndex(voxelIndex) && solid.test(static_cast<std::size_t>(voxelIndex));
    }
    // The box in the scene, from the object's position (chunk objects are never rotated or scaled).
    Aabb WorldBounds() const;

    void Rebuild(const VoxelChunk& chunk, const VoxelDefinitionTable& definitions);
};

}  // namespace vc::voxel
