// Which chunk the tornado takes next, and starting on it.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>

#include "game/core/GameManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/tornado/TornadoController.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {

void TornadoController::AddChunk(ChunkController* vc) {
    if (vc == nullptr) return;
    // A chunk set up again (after a resume, or read again) keeps its one place in the list.
    if (!registeredChunkIds_.insert(vc->GetInstanceID()).second) {
        const bool listed = std::any_of(chunks.begin(), chunks.end(),
                                        [vc](const engine::Ref<ChunkController>& c) { return c.Get() == vc; });
        if (listed) return;
    }
    chunks.emplace_back(vc);
}

void TornadoController::OrderChunkList() {
    std::erase_if(chunks, [](const engine::Ref<ChunkController>& c) { return c.Get() == nullptr; });
    const LevelManager* levels = LevelManager::instance();
    const voxel::VoxelEnvironment* environment = levels != nullptr ? levels->voxelEnvironment.Get() : nullptr;
    const glm::dvec3 pivot = environment != nullptr ? environment->WorldPivotOffset() : glm::dvec3(0.0);
    const glm::vec3 here = transform().Position();

    struct Keyed {
        float key;
        engine::Ref<ChunkController> chunk;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(chunks.size());
    for (const engine::Ref<ChunkController>& ref : chunks) {
        const voxel::VoxelChunk* chunk = ref->chunk.Get();
        const glm::dvec3 corner = chunk != nullptr ? chunk->position : glm::dvec3(0.0);
        const glm::vec3 point(static_cast<float>(corner.x + pivot.x), static_cast<float>(corner.y),
                              static_cast<float>(corner.z + pivot.z));
        keyed.push_back({glm::distance(here, point), ref});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    // Columns at the same x and z distance, mirror images included, form one group.
    std::vector<Chunk2DList> groups;
    std::map<std::pair<float, float>, std::size_t> groupOf;
    for (Keyed& entry : keyed) {
        const ChunkController& controller = *entry.chunk;
        const std::pair<float, float> column{controller.distFromTornado_X, controller.distFromTornado_Z};
        auto [it, opened] = groupOf.try_emplace(column, groups.size());
        if (opened) groups.push_back(Chunk2DList{column.first, column.second, {}});
        groups[it->second].currCordinatChunks.push_back(std::move(entry.chunk));
    }

    // Within a column the chunk met last (the farthest, usually the top) goes first.
    chunks.clear();
    for (Chunk2DList& group : groups) {
        for (auto it = group.currCordinatChunks.rbegin(); it != group.currCordinatChunks.rend(); ++it) {
            chunks.push_back(std::move(*it));
        }
    }
}

void TornadoController::OnTriggerStay(engine::Collider& other) {
    if (!startAttracting) return;
    const GameManager* game = GameManager::instance();
    if (game == nullptr || game->gameState != GameState::Started) return;
    const int layer = other.gameObject().Layer();
    switch (layer) {
        case kPhysicalVoxelLayer: AttractVoxel(other, layer); break;
        // Only a chunk inside the trigger asks for the next one: the radius decides the reach.
        case kChunkLayer: TryToChanegChunkToDynamic(other, layer); break;
        case kWholeChunkLayer: AttractChunkAll(other, layer); break;
        case kCatchableObjectLayer: AttractOtherObjects(other, layer); break;
        default: break;
    }
}

void TornadoController::TryToChanegChunkToDynamic(engine::Collider& /*collider*/, int /*layer*/) {
    // The collider only wakes the request: the chunk worked on is always the head of the list.
    if (inTransition || dynamicObjCount >= currMaxNumberOfAttractableObjToDynamic || chunks.empty() ||
        isCoroutineOn || isNextChunkOfNextLevel) {
        return;
    }
    isCoroutineOn = true;
    if (isFirstChunk) {
        isFirstChunk = false;
        OrderChunkList();
        if (chunks.empty()) {
            isCoroutineOn = false;
            return;
        }
    }
    engine::Ref<ChunkController> head = chunks.front();
    if (head == nullptr || head->totalModifiedVoxelsPerChunk < kSmallChunkVoxels) isCoroutineOn = false;
    if (GetVoxals(head.Get())) {
        // The conversion may already have re-ordered the list; remove the head by identity.
        const auto it = std::find_if(chunks.begin(), chunks.end(),
                                     [&head](const engine::Ref<ChunkController>& c) { return c == head; });
        if (it != chunks.end()) chunks.erase(it);
    } else {
        isCoroutineOn = false;
        // A chunk that is gone cannot hold the head of the list for ever.
        if (head == nullptr && !chunks.empty() && chunks.front() == nullptr) chunks.erase(chunks.begin());
    }
}

bool TornadoController::GetVoxals(ChunkController* vc) {
    if (vc == nullptr) return false;
    if (vc->distFromTornado_X > kOtherLevelDistance || vc->distFromTornado_Z > kOtherLevelDistance) {
        // The rest of the list lies in another level's area.
        isNextChunkOfNextLevel = true;
        return false;
    }
    isNextChunkOfNextLevel = false;

    const LevelTransitionController* transitions = LevelTransitionController::instance();
    const int radiusIndex = UpgradeManager::instance()->GetCurrentRadiusIndex();
    if (transitions != nullptr && transitions->currLevelConfig.canLevelTakeChunks &&
        radiusIndex >= transitions->currLevelConfig.tornadoLevelToTakeChunks && vc->canTakeAll) {
        vc->gameObject().SetLayer(kWholeChunkLayer);
        vc->takeAll = true;
        isCoroutineOn = false;
        return true;
    }
    if (dynamicObjCount >= maxNumberOfAttractableObjToDynamic || vc->cantChangeToVoxels) return false;
    vc->gameObject().SetLayer(kConvertingChunkLayer);
    StartCoroutine(ChunkConversion(engine::Ref<ChunkController>(vc), -1.0f));
    return true;
}

engine::Routine TornadoController::ChunkConversion(engine::Ref<ChunkController> vc, float timeToWait) {
    if (UpgradeManager::instance()->GetCurrentRadiusIndex() >= kDelayedConversionRadiusIndex) {
        const float wait = timeToWait == -1.0f ? engine::Random::Range(0.5f, maxWaitTimeForVoxel) : timeToWait;
        co_await engine::WaitForSeconds{wait};
    }
    if (ChunkController* controller = vc.Get()) {
        if (isUsingTornadoVoxelFX) {
            SpawnStaticFXParticles(controller);
        } else if (LevelManager* levels = LevelManager::instance(); levels->voxelEnvironment != nullptr) {
            levels->voxelEnvironment->Modified_VoxelGetDynamic(controller->voxelList, true, dynamicObjCount,
                                                                currentDynamicVoxelIndices);
        }
        dynamicChunks.push_back(vc);
    }
    isCoroutineOn = false;
}

}  // namespace vc::game
