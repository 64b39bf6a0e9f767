/*
 * Owns the map of chunks and runs the world's lifecycle: Start readies the pool, Update ends the
 * initial wait once, LateUpdate reports finished writes and then rebuilds chunks within the
 * budget, and OnDestroy takes it all down. Lookups by position turn it into a chunk coordinate and
 * voxel index with CellAt, then search the map. Chunk positions stay in world units and only the
 * scene objects carry the pivot offset, so moving the pivot leaves voxel data alone.
 */
#include "platform/voxel/VoxelEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/voxel/ChunkCollider.h"

namespace vc::voxel {
namespace {
constexpr int kMaxVisibleChunksDistance = 64;
}  // namespace

VoxelEnvironment::~VoxelEnvironment() = default;

void VoxelEnvironment::Start() { InitWorld(); }

void VoxelEnvironment::InitWorld() {
    if (initialised_) return;
    placeholderPool.Init(&transform());
    // Set before the callback, so calling InitWorld from inside onWorldInitialised returns at
    // once.
    initialised_ = true;
    initialisedAt_ = engine::Time::time();
    if (onWorldInitialised) onWorldInitialised();
}

void VoxelEnvironment::Update() {
    if (!initialised_ || initialWaitOver_) return;
    // The small term absorbs rounding: with a wait of 1 second, a difference that comes out as
    // 0.9999999999 still ends it on this frame.
    if (engine::Time::time() - initialisedAt_ + 1e-9 < static_cast<double>(initialWaitTime)) return;
    initialWaitOver_ = true;
    // What is played on starts from files that are on disk.
    WaitForWritesBehind();
    if (onInitialWaitEnded) onInitialWaitEnded();
}

void VoxelEnvironment::LateUpdate() {
    ReportWritesBehind(writeBehind_.Collect());
    FlushRefreshRequests(static_cast<double>(refreshBudgetSeconds));
}

void VoxelEnvironment::OnDestroy() {
    WaitForWritesBehind();
    // Chunks give their placeholders back to the pool, so they must go before the pool is cleared.
    DestroyAllChunks();
    placeholderPool.Clear();
}

void VoxelEnvironment::SetVisibleChunksDistance(int chunks) {
    const int clamped = std::clamp(chunks, 1, kMaxVisibleChunksDistance);
    if (clamped != chunks) {
        engine::Log::Warning(fmt::format("Visible chunk distance {} is outside 1..{}; {} is used", chunks,
                                         kMaxVisibleChunksDistance, clamped));
    }
    visibleChunksDistance_ = clamped;
}

void VoxelEnvironment::SetFogDistance(float distance) {
    // A refused value changes nothing, where the chunk distance is clamped instead. The finite
    // test is needed for NaN, which compares false with `< 0`.
    if (!std::isfinite(distance) || distance < 0.0f) {
        engine::Log::Warning(fmt::format("Fog distance {} is refused; it stays {}", distance, fogDistance_));
        return;
    }
    fogDistance_ = distance;
}

bool VoxelEnvironment::IsChunkInVisibleDistance(const VoxelChunk& chunk, const glm::dvec3& worldViewer) const {
    const std::optional<WorldCell> viewer = CellAt(worldViewer, chunkGridOriginY);
    if (!viewer) return false;
    const ChunkCoord& c = chunk.Coord();
    // Widened to 64 bits so that subtracting coordinates of opposite sign cannot overflow an int.
    // The limit is inclusive: with a distance of 10 and the viewer at chunk x 3, chunks from x -7
    // to 13 pass.
    const auto far = [this](int a, int b) {
        return std::abs(static_cast<long long>(a) - static_cast<long long>(b)) > visibleChunksDistance_;
    };
    return !far(c.x, viewer->chunk.x) && !far(c.y, viewer->chunk.y) && !far(c.z, viewer->chunk.z);
}

void VoxelEnvironment::SetWorldPivotOffset(const glm::dvec3& offset) {
    if (!std::isfinite(offset.x) || !std::isfinite(offset.z)) {
        engine::Log::Warning("A world pivot offset that is not finite is refused");
        return;
    }
    worldPivotOffset_ = glm::dvec3(offset.x, 0.0, offset.z);
    for (const auto& [coord, chunk] : chunks_) PlaceChunkObject(*chunk);
}

glm::dvec3 VoxelEnvironment::WorldToScene(const glm::dvec3& world) const { return world + worldPivotOffset_; }

glm::dvec3 VoxelEnvironment::SceneToWorld(const glm::dvec3& scene) const { return scene - worldPivotOffset_; }

VoxelChunk* VoxelEnvironment::GetChunk(const glm::dvec3& worldPosition, bool createIfMissing) {
    const std::optional<WorldCell> cell = CellAt(worldPosition, chunkGridOriginY);
    if (!cell) return nullptr;
    return GetChunk(cell->chunk, createIfMissing);
}

VoxelChunk* VoxelEnvironment::GetChunk(ChunkCoord coord, bool createIfMissing) {
    const auto found = chunks_.find(coord);
    if (found != chunks_.end()) return found->second.get();
    return createIfMissing ? CreateChunk(coord) : nullptr;
}

const VoxelChunk* VoxelEnvironment::FindChunk(ChunkCoord coord) const {
    const auto found = chunks_.find(coord);
    return found == chunks_.end() ? nullptr : found->second.get();
}

// The coordinate must not be in the map yet, which GetChunk checks first. Otherwise emplace would
// keep the old chunk, and the pointer returned here would dangle.
VoxelChunk* VoxelEnvironment::CreateChunk(ChunkCoord coord) {
    auto owned = std::make_unique<VoxelChunk>(coord);
    owned->position = coord.Corner(chunkGridOriginY);
    VoxelChunk* chunk = owned.get();
    engine::GameObject* object =
        engine::GameObject::Create(fmt::format("Chunk ({}, {}, {})", coord.x, coord.y, coord.z), &transform());
    object->SetLayer(chunkLayer);
    object->AddComponent<ChunkCollider>();
    chunk->gameObject = object;
    PlaceChunkObject(*chunk);
    // Must run before the emplace below: an empty map restarts both bounds at this row, discarding
    // the range of an emptied world. Rows 5 and then 2 give 2..5, the range ForEachChunkInColumns
    // walks.
    lowestRow_ = chunks_.empty() ? coord.y : std::min(lowestRow_, coord.y);
    highestRow_ = chunks_.empty() ? coord.y : std::max(highestRow_, coord.y);
    chunks_.emplace(coord, std::move(owned));
    return chunk;
}

void VoxelEnvironment::PlaceChunkObject(VoxelChunk& chunk) const {
    engine::GameObject* object = chunk.gameObject.Get();
    if (object == nullptr) return;
    constexpr double half = kChunkSize / 2;
    // The position is the chunk's low corner, so half a chunk is added to reach the centre: corner
    // x 32 with pivot x 100 gives 140. The sum is made in doubles and narrowed last, which keeps
    // precision when the pivot cancels a large coordinate.
    object->transform().localPosition = glm::vec3(WorldToScene(chunk.position + glm::dvec3(half)));
}

std::vector<VoxelChunk*> VoxelEnvironment::GetChunks() const {
    std::vector<VoxelChunk*> all;
    all.reserve(chunks_.size());
    for (const auto& [coord, chunk] : chunks_) all.push_back(chunk.get());
    // The map's order is unspecified, so sorting is what makes the result repeatable.
    std::sort(all.begin(), all.end(), [](const VoxelChunk* a, const VoxelChunk* b) { return a->Coord() < b->Coord(); });
    return all;
}

ChunkNeighbours VoxelEnvironment::NeighboursOf(const VoxelChunk& chunk) const {
    const ChunkCoord c = chunk.Coord();
    // Filled by position as +x, -x, +y, -y, +z, -z, so this order must match the fields of
    // ChunkNeighbours. A missing neighbour is null.
    return ChunkNeighbours{FindChunk({c.x + 1, c.y, c.z}), FindChunk({c.x - 1, c.y, c.z}),
                           FindChunk({c.x, c.y + 1, c.z}), FindChunk({c.x, c.y - 1, c.z}),
                           FindChunk({c.x, c.y, c.z + 1}), FindChunk({c.x, c.y, c.z - 1})};
}

void VoxelEnvironment::DestroyAllChunks() {
    for (auto& [coord, chunk] : chunks_) {
        // Placeholders stand as children of the chunk's object, so they are released before it is
        // destroyed.
        ReleaseAllPlaceholders(*chunk);
        if (engine::GameObject* object = chunk->gameObject.Get()) engine::Object::Destroy(object);
    }
    chunks_.clear();
    // Pending requests refer to the chunks just dropped.
    refreshQueue_.clear();
}

bool VoxelEnvironment::GetVoxelIndex(const glm::dvec3& worldPosition, VoxelIndex& index) {
    const std::optional<WorldCell> cell = CellAt(worldPosition, chunkGridOriginY);
    // On either failure `index` is left as the caller passed it.
    if (!cell) return false;
    VoxelChunk* chunk = GetChunk(cell->chunk, false);
    if (chunk == nullptr) return false;
    index.chunk = chunk;
    index.voxelIndex = cell->voxelIndex;
    index.position = GetVoxelPosition(*chunk, cell->voxelIndex);
    return true;
}

glm::dvec3 VoxelEnvironment::GetVoxelPosition(const VoxelChunk& chunk, int voxelIndex) {
    // Half a voxel moves from the cell's corner to its centre: cell (3, 0, 0) of a chunk at (16,
    // 0, 0) gives (19.5, 0.5, 0.5).
    return chunk.position + glm::dvec3(VoxelX(voxelIndex) + 0.5, VoxelY(voxelIndex) + 0.5, VoxelZ(voxelIndex) + 0.5);
}

bool VoxelEnvironment::IsEmpty(const glm::dvec3& worldPosition) const {
    const std::optional<WorldCell> cell = CellAt(worldPosition, chunkGridOriginY);
    // A position CellAt cannot place counts as empty, just as a missing chunk does.
    if (!cell) return true;
    return IsEmpty(FindChunk(cell->chunk), cell->voxelIndex);
}

bool VoxelEnvironment::IsEmpty(const VoxelChunk* chunk, int voxelIndex) {
    return chunk == nullptr || chunk->IsEmptyAt(voxelIndex);
}

void VoxelEnvironment::ShowMessage(const std::string& text, engine::LogType type) {
    engine::Log::Write(type, text);
    // While messages are off the previous text stays; it is not cleared.
    if (enableStatusMessages) statusMessage_ = text;
}

}  // namespace vc::voxel
