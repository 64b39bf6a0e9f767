#include "game/levels/ChunkController.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "game/levels/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/voxel/ChunkColliderPhysics.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {
namespace {

// Which definition indices are dynamic, looked up once per chunk rather than once per voxel.
struct StrandedTypes {
    // The definitions they come from; null without a voxel world.
    const voxel::VoxelDefinitionTable* table = nullptr;
    std::vector<std::uint8_t> dynamic;
    // Dynamic definitions are made at the first conversion, so a world just read has none.
    bool any = false;
};

// The definitions of the level's voxel world; null without one.
const voxel::VoxelDefinitionTable* LevelDefinitions() {
    const LevelManager* levels = LevelManager::Existing();
    const voxel::VoxelEnvironment* environment = levels != nullptr ? levels->voxelEnvironment.Get() : nullptr;
    return environment != nullptr ? &environment->voxelDefinitions : nullptr;
}

StrandedTypes StrandedTypesOf(const voxel::VoxelDefinitionTable* table) {
    StrandedTypes types;
    if (table == nullptr) return types;
    types.table = table;
    types.dynamic.assign(static_cast<std::size_t>(table->Count()), 0);
    for (int index = 0; index < table->Count(); ++index) {
        const voxel::VoxelDefinition* definition = table->At(index);
        if (definition == nullptr || !definition->isDynamic) continue;
        types.dynamic[static_cast<std::size_t>(index)] = 1;
        types.any = true;
    }
    return types;
}

// Marks in `cells` (one bit per voxel index, 64 to a word) the voxels from `firstLayer` up that
// the tornado may take, and returns how many. Without bit tests and branches per voxel: each
// voxel's bit is computed and shifted into its word.
int CollectCells(const voxel::VoxelChunk& chunk, int firstLayer, const StrandedTypes& stranded,
                 ChunkController::CellWords& cells) {
    constexpr int kWordBits = 64;
    constexpr int kLayerWords = voxel::kChunkSize * voxel::kChunkSize / kWordBits;
    int count = 0;
    for (int word = firstLayer * kLayerWords; word < voxel::kChunkVoxelCount / kWordBits; ++word) {
        const voxel::Voxel* voxels = &chunk.voxels[static_cast<std::size_t>(word) * kWordBits];
        std::uint64_t bits = 0;
        if (stranded.any) {
            const std::size_t known = stranded.dynamic.size();
            for (int bit = 0; bit < kWordBits; ++bit) {
                const voxel::Voxel& voxel = voxels[bit];
                const bool isDynamic = voxel.typeIndex < known && stranded.dynamic[voxel.typeIndex] != 0;
                bits |= static_cast<std::uint64_t>(voxel.hasContent != 0 && !isDynamic) << bit;
            }
        } else {
            for (int bit = 0; bit < kWordBits; ++bit) {
                bits |= static_cast<std::uint64_t>(voxels[bit].hasContent != 0) << bit;
            }
        }
        cells[static_cast<std::size_t>(word)] = bits;
        count += std::popcount(bits);
    }
    return count;
}

// A chunk's last count of collectable voxels and what it was counted from. A content revision
// is never given to two chunks, so a chunk made where a dropped one was never matches its memo.
struct CollectableCount {
    std::uint64_t revision = 0;
    const voxel::VoxelDefinitionTable* definitions = nullptr;
    int firstLayer = -1;
    int count = 0;

    bool SameKey(const CollectableCount& other) const {
        return revision == other.revision && definitions == other.definitions && firstLayer == other.firstLayer;
    }
};

// Memos of dropped chunks are useless but harmless; past this many they are all let go.
constexpr std::size_t kMaxCollectableCounts = 1 << 16;

std::unordered_map<const voxel::VoxelChunk*, CollectableCount>& CollectableCounts() {
    static std::unordered_map<const voxel::VoxelChunk*, CollectableCount> counts;
    if (counts.size() > kMaxCollectableCounts) counts.clear();
    return counts;
}

void RememberCount(const voxel::VoxelChunk& chunk, const voxel::VoxelDefinitionTable* definitions, int firstLayer,
                   int count) {
    CollectableCounts()[&chunk] = CollectableCount{chunk.ContentRevision(), definitions, firstLayer, count};
}

}  // namespace

void ChunkController::Awake() {
    if (meshCollider == nullptr) meshCollider = GetComponent<voxel::ChunkCollider>();
}

void ChunkController::OnStartConfig(voxel::VoxelChunk* newChunk) {
    gameObject().SetLayer(kChunkLayer);
    takeAll = false;
    chunk = newChunk;
    if (newChunk == nullptr) return;

    const double height = newChunk->position.y;
    if (height < kMinTakeableHeight) {
        cantChangeToVoxels = true;
        gameObject().SetLayer(kIgnoredLayer);
        return;
    }
    // An unmodified chunk is still as the city was built: the tornado takes it by its collider.
    if (!newChunk->modified) return;

    if (meshCollider == nullptr) meshCollider = newChunk->Collider();
    if (voxel::ChunkCollider* collider = meshCollider.Get()) {
        collider->convex = true;
        collider->isTrigger = true;
    }

    int firstLayer = 0;
    if (height <= kGroundChunkMaxHeight) {
        firstLayer = GroundLayersLeftOut(LevelManager::instance()->worldIndex);
    } else {
        canTakeAll = true;
    }

    // Voxel order is layer by layer, so the layers left out are the first indices.
    const StrandedTypes stranded = StrandedTypesOf(LevelDefinitions());
    MakePendingRecords();
    const int collected = CollectCells(*newChunk, firstLayer, stranded, pendingCells_);
    // The level's count of what is left asks the same question of the same voxels.
    RememberCount(*newChunk, stranded.table, firstLayer, collected);
    if (collected > 0) {
        pendingChunk_ = newChunk;
        pendingCorner_ = newChunk->position;
        hasPendingCells_ = true;
    }
    totalModifiedVoxelsPerChunk += collected;

    OnChunkSetUp.Raise(this);
}

bool ChunkController::IsStrandedDynamic(const voxel::VoxelChunk& chunk, int voxelIndex) {
    const LevelManager* levels = LevelManager::Existing();
    const voxel::VoxelEnvironment* environment = levels != nullptr ? levels->voxelEnvironment.Get() : nullptr;
    if (environment == nullptr) return false;
    const voxel::VoxelDefinition* definition = environment->voxelDefinitions.At(chunk.At(voxelIndex).typeIndex);
    return definition != nullptr && definition->isDynamic;
}

int ChunkController::CountCollectableVoxels(const voxel::VoxelChunk& chunk, int worldIndex) {
    const double height = chunk.position.y;
    if (height < kMinTakeableHeight) return 0;
    const int firstLayer = height <= kGroundChunkMaxHeight ? GroundLayersLeftOut(worldIndex) : 0;
    const voxel::VoxelDefinitionTable* definitions = LevelDefinitions();
    // A level's set-up and the end of a level ask for every chunk of the city, of which only the
    // few the tornado touched since have changed: the others are answered from the last count.
    auto& counts = CollectableCounts();
    if (const auto found = counts.find(&chunk); found != counts.end()) {
        const CollectableCount key{chunk.ContentRevision(), definitions, firstLayer, 0};
        if (found->second.SameKey(key)) return found->second.count;
    }
    const StrandedTypes stranded = StrandedTypesOf(definitions);
    CellWords cells{};
    const int count = CollectCells(chunk, firstLayer, stranded, cells);
    RememberCount(chunk, definitions, firstLayer, count);
    return count;
}

const std::vector<voxel::VoxelIndex>& ChunkController::VoxelList() const {
    MakePendingRecords();
    return voxelList_;
}

void ChunkController::ClearVoxelList() {
    voxelList_.clear();
    pendingCells_.fill(0);
    pendingChunk_ = nullptr;
    hasPendingCells_ = false;
}

void ChunkController::MakePendingRecords() const {
    if (!hasPendingCells_) return;
    hasPendingCells_ = false;
    std::size_t pending = 0;
    for (const std::uint64_t word : pendingCells_) pending += static_cast<std::size_t>(std::popcount(word));
    voxelList_.reserve(voxelList_.size() + pending);
    for (int index = 0; index < voxel::kChunkVoxelCount; ++index) {
        if (((pendingCells_[static_cast<std::size_t>(index / 64)] >> (index % 64)) & 1U) == 0) continue;
        const glm::dvec3 centre = pendingCorner_ + glm::dvec3(voxel::VoxelX(index) + 0.5, voxel::VoxelY(index) + 0.5,
                                                              voxel::VoxelZ(index) + 0.5);
        voxelList_.push_back(voxel::VoxelIndex{centre, pendingChunk_, index});
    }
    pendingCells_.fill(0);
    pendingChunk_ = nullptr;
}

void ChunkController::ReCalculateChunk() {
    ClearVoxelList();
    totalModifiedVoxelsPerChunk = 0;
    gameObject().SetLayer(kChunkLayer);
    OnStartConfig(chunk.Get());
}

void ChunkController::ReCalculateChunkDistace(glm::vec3 tornadoPos) {
    const voxel::VoxelChunk* current = chunk.Get();
    if (current == nullptr) return;
    const glm::vec3 corner(current->position);
    distFromTornado_X = std::fabs(corner.x - tornadoPos.x);
    distFromTornado_Y = std::fabs(corner.y - tornadoPos.y);
    distFromTornado_Z = std::fabs(corner.z - tornadoPos.z);
}

void InstallChunkSetUp(voxel::VoxelEnvironment& environment) {
    environment.onChunkLoaded = [](voxel::VoxelChunk& loaded) {
        engine::GameObject* object = loaded.gameObject.Get();
        if (object == nullptr) {
            engine::Log::Error("A chunk read from the world file has no scene object; the tornado won't see it");
            return;
        }
        ChunkController* controller = object->GetComponent<ChunkController>();
        if (controller == nullptr) {
            controller = object->AddComponent<ChunkController>();
            if (controller == nullptr) return;
        } else {
            // The same chunk read again (a load over a standing world) is collected afresh,
            // not on top of its old list.
            controller->ClearVoxelList();
            controller->totalModifiedVoxelsPerChunk = 0;
        }
        // The tornado's trigger meets the chunk through its physics side.
        voxel::AttachChunkPhysics(*object);
        controller->OnStartConfig(&loaded);
    };
}

}  // namespace vc::game
