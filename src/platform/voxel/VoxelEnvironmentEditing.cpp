// Changing voxels, and the batched refresh of chunk meshes and colliders that follows.
#include <fmt/format.h>
#include <chrono>

#include "platform/engine/Transform.h"
#include "platform/voxel/ChunkCollider.h"
#include "platform/voxel/VoxelEnvironment.h"
#include "platform/voxel/VoxelPlaceholder.h"

namespace vc::voxel {

// Keeps the flags the cell already holds, so a voxel changes type or colour without losing its
// turn: flags of 0x20 still give 180 degrees in RotationDegreesOf. The check is made here as well
// because At reads the cell before the other overload can test the index.
bool VoxelEnvironment::SetVoxel(VoxelChunk* chunk, int voxelIndex, const VoxelDefinition* definition, Color32 color) {
    if (chunk == nullptr || !IsValidVoxelIndex(voxelIndex)) {
        engine::Log::Error(fmt::format("SetVoxel: no chunk or voxel index {} outside the chunk", voxelIndex));
        return false;
    }
    return SetVoxel(chunk, voxelIndex, definition, color, chunk->At(voxelIndex).flags);
}

bool VoxelEnvironment::SetVoxel(VoxelChunk* chunk, int voxelIndex, const VoxelDefinition* definition, Color32 color,
                                std::uint8_t flags) {
    if (chunk == nullptr || !IsValidVoxelIndex(voxelIndex)) {
        engine::Log::Error(fmt::format("SetVoxel: no chunk or voxel index {} outside the chunk", voxelIndex));
        return false;
    }
    // Must come before any use of definition: a null or foreign pointer stops here, and its index
    // would mean nothing in this world's table.
    if (!voxelDefinitions.Contains(definition)) {
        engine::Log::Error(fmt::format("SetVoxel: the voxel definition \"{}\" is not one of this world's",
                                       definition == nullptr ? std::string("(none)") : definition->name));
        return false;
    }
    // Clearing follows ClearVoxel's result, so setting the empty definition on an already empty
    // cell returns false and queues nothing.
    if (definition == voxelDefinitions.EmptyDefinition()) return ClearVoxel(chunk, voxelIndex);
    Voxel& voxel = chunk->At(voxelIndex);
    // A copy, because voxel refers to the cell itself and NoteVoxelChanged needs the state from
    // before the writes below.
    const Voxel before = voxel;
    voxel.typeIndex = static_cast<std::uint16_t>(definition->index);
    voxel.hasContent = 1;
    voxel.opaque = definition->Opacity();
    voxel.color = color;
    voxel.flags = flags;
    chunk->NoteVoxelChanged(voxelIndex, before);
    chunk->modified = true;
    RequestChunkRefresh(chunk);
    RequestNeighbourRefresh(chunk, voxelIndex);
    return true;
}

bool VoxelEnvironment::SetVoxel(const glm::dvec3& worldPosition, const VoxelDefinition* definition, Color32 color) {
    const std::optional<WorldCell> cell = CellAt(worldPosition, chunkGridOriginY);
    if (!cell) {
        engine::Log::Error(fmt::format("SetVoxel: position ({}, {}, {}) lies outside the world", worldPosition.x,
                                       worldPosition.y, worldPosition.z));
        return false;
    }
    // Asks for the chunk to be made if it is missing; should none come back, the overload called
    // here logs it and returns false.
    return SetVoxel(GetChunk(cell->chunk, true), cell->voxelIndex, definition, color);
}

bool VoxelEnvironment::ClearVoxel(VoxelChunk* chunk, int voxelIndex) {
    if (chunk == nullptr || chunk->IsEmptyAt(voxelIndex)) return false;
    const Voxel before = chunk->At(voxelIndex);
    chunk->At(voxelIndex) = Voxel{};
    chunk->NoteVoxelChanged(voxelIndex, before);
    chunk->modified = true;
    RequestChunkRefresh(chunk);
    RequestNeighbourRefresh(chunk, voxelIndex);
    return true;
}

bool VoxelEnvironment::ClearVoxel(const glm::dvec3& worldPosition) {
    const std::optional<WorldCell> cell = CellAt(worldPosition, chunkGridOriginY);
    // Clearing never creates a chunk: where there is none, ClearVoxel gets null and returns false.
    return cell && ClearVoxel(GetChunk(cell->chunk, false), cell->voxelIndex);
}

// Empties all cells with one content note instead of one per voxel. Every border may have changed,
// so all six neighbours are refreshed. Entries in placeholders stay; ReleaseAllPlaceholders is the
// call that drops them.
void VoxelEnvironment::ClearChunk(VoxelChunk* chunk) {
    if (chunk == nullptr) return;
    chunk->voxels.fill(Voxel{});
    chunk->NoteContentChanged();
    chunk->modified = true;
    RequestChunkRefresh(chunk);
    RefreshNeighbourMeshes(chunk->Coord());
}

bool VoxelEnvironment::DestroyVoxel(VoxelChunk* chunk, int voxelIndex) {
    if (chunk == nullptr || !IsValidVoxelIndex(voxelIndex)) return false;
    const bool released = ReleasePlaceholder(chunk, voxelIndex);
    // ClearVoxel stands first so that it always runs; with released in front, the short circuit
    // would leave the voxel in place whenever it had a placeholder.
    return ClearVoxel(chunk, voxelIndex) || released;
}

bool VoxelEnvironment::DestroyVoxel(const glm::dvec3& worldPosition) {
    const std::optional<WorldCell> cell = CellAt(worldPosition, chunkGridOriginY);
    return cell && DestroyVoxel(GetChunk(cell->chunk, false), cell->voxelIndex);
}

// Only marks and queues; the work happens in FlushRefreshRequests. The queued_ flag keeps a chunk
// in the queue once, however many of its voxels change before the flush.
void VoxelEnvironment::RequestChunkRefresh(VoxelChunk* chunk, bool rebuildCollider) {
    if (chunk == nullptr) return;
    chunk->meshDirty_ = true;
    // A mesh-only request must not cancel a collider rebuild asked for earlier, so the flag is
    // only ever added to here.
    chunk->colliderDirty_ = chunk->colliderDirty_ || rebuildCollider;
    if (!chunk->queued_) {
        chunk->queued_ = true;
        refreshQueue_.emplace_back(chunk);
    }
}

void VoxelEnvironment::RefreshChunks(const std::vector<VoxelChunk*>& chunks) {
    for (VoxelChunk* chunk : chunks) RequestChunkRefresh(chunk);
}

// Leaves meshDirty_ as it is, so a chunk queued by this alone gets a new collider and keeps its
// mesh.
void VoxelEnvironment::MarkColliderForRebuild(VoxelChunk* chunk) {
    if (chunk == nullptr) return;
    chunk->colliderDirty_ = true;
    if (!chunk->queued_) {
        chunk->queued_ = true;
        refreshQueue_.emplace_back(chunk);
    }
}

// A neighbour's mesh depends on the cells along the shared border. A voxel at x = 0 and z = last,
// with y in between, refreshes two neighbours, a corner voxel three and an inner one none. Their
// own voxels have not changed, so their colliders are left alone.
void VoxelEnvironment::RequestNeighbourRefresh(const VoxelChunk* chunk, int voxelIndex) {
    if (chunk == nullptr || !IsValidVoxelIndex(voxelIndex)) return;
    constexpr int last = kChunkSize - 1;
    const int x = VoxelX(voxelIndex);
    const int y = VoxelY(voxelIndex);
    const int z = VoxelZ(voxelIndex);
    const ChunkCoord c = chunk->Coord();
    const auto touch = [this](ChunkCoord coord) {
        // A missing neighbour has no mesh to fix.
        if (VoxelChunk* neighbour = GetChunk(coord, false)) RequestChunkRefresh(neighbour, false);
    };
    if (x == 0) touch({c.x - 1, c.y, c.z});
    if (x == last) touch({c.x + 1, c.y, c.z});
    if (y == 0) touch({c.x, c.y - 1, c.z});
    if (y == last) touch({c.x, c.y + 1, c.z});
    if (z == 0) touch({c.x, c.y, c.z - 1});
    if (z == last) touch({c.x, c.y, c.z + 1});
}

void VoxelEnvironment::RefreshNeighbourMeshes(ChunkCoord c) {
    for (const ChunkCoord& coord :
         {ChunkCoord{c.x + 1, c.y, c.z}, ChunkCoord{c.x - 1, c.y, c.z}, ChunkCoord{c.x, c.y + 1, c.z},
          ChunkCoord{c.x, c.y - 1, c.z}, ChunkCoord{c.x, c.y, c.z + 1}, ChunkCoord{c.x, c.y, c.z - 1}}) {
        if (VoxelChunk* neighbour = GetChunk(coord, false)) RequestChunkRefresh(neighbour, false);
    }
}

int VoxelEnvironment::FlushRefreshRequests() { return FlushRefreshRequests(0.0); }

// A budget of zero or less means no limit. Returns the number of chunks rebuilt, not counting
// those that no longer exist.
int VoxelEnvironment::FlushRefreshRequests(double budgetSeconds) {
    // Requests made while rebuilding wait for the next batch.
    std::vector<engine::Ref<VoxelChunk>> batch;
    batch.swap(refreshQueue_);
    const auto started = std::chrono::steady_clock::now();
    int rebuilt = 0;
    std::size_t next = 0;
    for (; next < batch.size(); ++next) {
        // At least one chunk a call, so a slow rebuild can never stall the queue.
        if (budgetSeconds > 0.0 && rebuilt > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= budgetSeconds) {
            break;
        }
        VoxelChunk* chunk = batch[next].Get();
        if (chunk == nullptr) continue;
        // Cleared before the rebuild, so a request made during it queues the chunk again instead
        // of being taken for one still waiting.
        chunk->queued_ = false;
        RebuildChunk(*chunk);
        ++rebuilt;
    }
    // What the budget left waits ahead of the requests made since.
    if (next < batch.size()) {
        // These chunks still have queued_ set, so none of them can also be among the newer
        // requests. With five queued and time up after two, next is 2 and the last three go back
        // to the front in their order.
        refreshQueue_.insert(refreshQueue_.begin(), batch.begin() + static_cast<std::ptrdiff_t>(next), batch.end());
    }
    return rebuilt;
}

void VoxelEnvironment::RebuildChunk(VoxelChunk& chunk) {
    if (chunk.meshDirty_) {
        chunk.meshDirty_ = false;
        mesher_.Build(chunk, NeighboursOf(chunk), voxelDefinitions, chunk.mesh);
        // Counts mesh builds only; a collider rebuild alone leaves it unchanged.
        ++chunk.meshRevision;
    }
    if (chunk.colliderDirty_) {
        chunk.colliderDirty_ = false;
        if (ChunkCollider* collider = chunk.Collider()) collider->Rebuild(chunk, voxelDefinitions);
    }
}

void VoxelEnvironment::PlacePlaceholder(VoxelPlaceholder& placeholder, const VoxelChunk& chunk, int voxelIndex,
                                        int rotationDegrees) {
    engine::Transform& t = placeholder.transform();
    if (engine::GameObject* chunkObject = chunk.gameObject.Get()) t.SetParent(&chunkObject->transform(), false);
    constexpr float half = static_cast<float>(kChunkSize) / 2.0f;
    // The chunk object's origin is the middle of the chunk, and the added 0.5 moves from the
    // cell's corner to its centre. If kChunkSize were 16, x = 0 would give -7.5 and x = 15 would
    // give 7.5.
    t.localPosition = glm::vec3(static_cast<float>(VoxelX(voxelIndex)) - half + 0.5f,
                                static_cast<float>(VoxelY(voxelIndex)) - half + 0.5f,
                                static_cast<float>(VoxelZ(voxelIndex)) - half + 0.5f);
    t.localEulerAngles = glm::vec3(0.0f, static_cast<float>(rotationDegrees), 0.0f);
    t.localScale = glm::vec3(1.0f);
}

// Returns true once an entry is removed, even if its placeholder was already gone. The
// placeholder's own chunk and voxelIndex are not reset here; CancelDynamicNow does that itself
// afterwards.
bool VoxelEnvironment::ReleasePlaceholder(VoxelChunk* chunk, int voxelIndex) {
    if (chunk == nullptr) return false;
    const auto found = chunk->placeholders.find(voxelIndex);
    if (found == chunk->placeholders.end()) return false;
    VoxelPlaceholder* placeholder = found->second.Get();
    chunk->placeholders.erase(found);
    if (placeholder == nullptr) return true;
    // Only placeholders the pool knows go back to it; any other is destroyed.
    if (placeholderPool.IsActive(placeholder) || placeholderPool.IsIdle(placeholder)) {
        // Back under the pool root, so it outlives the chunk's object.
        if (engine::GameObject* root = placeholderPool.Root()) {
            placeholder->transform().SetParent(&root->transform(), false);
        }
        placeholderPool.GiveBack(placeholder);
    } else {
        engine::Object::Destroy(&placeholder->gameObject());
    }
    return true;
}

void VoxelEnvironment::ReleaseAllPlaceholders(VoxelChunk& chunk) {
    // The indices are copied first because ReleasePlaceholder erases from the map, which would
    // invalidate a loop running over it.
    std::vector<int> indices;
    indices.reserve(chunk.placeholders.size());
    for (const auto& [index, placeholder] : chunk.placeholders) indices.push_back(index);
    for (int index : indices) ReleasePlaceholder(&chunk, index);
}

}  // namespace vc::voxel
