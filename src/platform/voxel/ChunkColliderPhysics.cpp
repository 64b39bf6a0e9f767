/*
 * Presents a ChunkCollider to the physics world as a box. Each query reads the source collider
 * afresh, so a rebuild or a changed trigger flag shows without copying anything here. The source
 * is a reference that may come back null, and each query that uses it has an answer for that case.
 */
#include "platform/voxel/ChunkColliderPhysics.h"

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/voxel/ChunkCollider.h"
#include "platform/voxel/Voxel.h"

namespace vc::voxel {

engine::PhysicsShape ChunkPhysicsCollider::WorldShape() const {
    const ChunkCollider* chunk = source.Get();
    // Without a source the shape shrinks to a point at the object; HasShape reports false in the
    // same case.
    if (chunk == nullptr) {
        const glm::vec3 origin = transform().Position();
        return engine::PhysicsShape::Box(engine::Bounds{origin, origin});
    }
    const Aabb box = chunk->WorldBounds();
    return engine::PhysicsShape::Box(engine::Bounds{box.min, box.max});
}

// Depends on the position alone: 8 units each way from the centre, however few voxels are solid.
engine::Bounds ChunkPhysicsCollider::HashBounds(const engine::PhysicsShape& /*shape*/) const {
    const glm::vec3 origin = transform().Position();
    const glm::vec3 half(static_cast<float>(kChunkSize) * 0.5f);
    return engine::Bounds{origin - half, origin + half};
}

bool ChunkPhysicsCollider::IsTrigger() const {
    const ChunkCollider* chunk = source.Get();
    return chunk != nullptr && chunk->isTrigger;
}

// A disabled collider or one with no solid voxel has no shape, which keeps the zero box of an
// empty chunk from counting as one.
bool ChunkPhysicsCollider::HasShape() const {
    const ChunkCollider* chunk = source.Get();
    return chunk != nullptr && chunk->Enabled() && chunk->HasSolid();
}

ChunkPhysicsCollider* AttachChunkPhysics(engine::GameObject& chunkObject) {
    if (auto* existing = chunkObject.GetComponent<ChunkPhysicsCollider>()) return existing;
    auto* chunk = chunkObject.GetComponent<ChunkCollider>();
    if (chunk == nullptr) {
        engine::Log::Error(fmt::format("Chunk physics not attached: \"{}\" has no chunk collider", chunkObject.name));
        return nullptr;
    }
    // Static from here on: filed once where it stands and never looked at per step.
    auto* physics = chunkObject.AddComponent<ChunkPhysicsCollider>();
    if (physics == nullptr) return nullptr;
    physics->source = chunk;
    physics->SetStatic(true);
    return physics;
}

}  // namespace vc::voxel
