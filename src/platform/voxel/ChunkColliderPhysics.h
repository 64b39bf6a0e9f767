#pragma once
#include "platform/engine/Collider.h"
#include "platform/engine/Object.h"

namespace vc::engine {
class GameObject;
}

namespace vc::voxel {

class ChunkCollider;

// Lets a chunk's collider take part in the physics world: the box around the chunk's solid
// voxels, a trigger when the chunk collider is one. Chunks stand still, so it is static.
class ChunkPhysicsCollider final : public engine::Collider {
public:
    engine::Ref<ChunkCollider> source;

    engine::PhysicsShape WorldShape() const override;
    // The chunk's whole cube, so a rebuild that brings voxels back never needs a re-file.
    engine::Bounds HashBounds(const engine::PhysicsShape& shape) const override;
    bool IsTrigger() const override;
    // Met by the tornado's trigger; a chunk looks for nothing itself.
    bool ReportsContacts() const override { return false; }
    bool HasShape() const override;
};

// Gives the chunk object's ChunkCollider its physics side (once; a second call returns the
// first). Null, with an error logged, when the object has no ChunkCollider.
ChunkPhysicsCollider* AttachChunkPhysics(engine::GameObject& chunkObject);

}  // namespace vc::voxel
