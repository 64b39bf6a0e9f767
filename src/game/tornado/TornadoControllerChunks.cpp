// Which chunk the tornado takes next, and starting on it.
#include <algorithm>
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

// The queue's view of the level's chunks, seen from where the tornado stands when they are
// ordered (looked up then: most requests never order).
class TornadoController::QueuedChunks final : public TornadoChunkQueue::Chunks {
public:
    explicit QueuedChunks(TornadoController& tornado) : tornado_(tornado) {}

    float OrderingDistance(const ChunkController& chunk) const override {
        // The position and pivot are read on the first distance asked for and then kept, so a
        // whole ordering is measured from one spot. Each caller builds a new QueuedChunks, which
        // is why the kept values need no reset.
        if (!seen_) See();
        const voxel::VoxelChunk* voxels = chunk.chunk.Get();
        const glm::dvec3 corner = voxels != nullptr ? voxels->position : glm::dvec3(0.0);
        // The sum is made in double and narrowed afterwards, so a far-off chunk keeps its fine
        // position. A corner at 16777217 with a pivot of -16777216 gives 1; narrowed first, the
        // corner would round to 16777216 and give 0. The pivot's y is left out.
        const glm::vec3 point(static_cast<float>(corner.x + pivot_.x), static_cast<float>(corner.y),
                              static_cast<float>(corner.z + pivot_.z));
        return glm::distance(here_, point);
    }
    std::pair<float, float> Column(const ChunkController& chunk) const override {
        return {chunk.distFromTornado_X, chunk.distFromTornado_Z};
    }
    int Voxels(const ChunkController& chunk) const override { return chunk.totalModifiedVoxelsPerChunk; }
    // A request handed to the queue comes back into the tornado here, and the bool from GetVoxals
    // tells the queue whether the chunk was taken on.
    bool Start(ChunkController* chunk) override { return tornado_.GetVoxals(chunk); }

private:
    void See() const {
        const LevelManager* levels = LevelManager::instance();
        const voxel::VoxelEnvironment* environment = levels != nullptr ? levels->voxelEnvironment.Get() : nullptr;
        // Without a level or voxel environment the pivot falls back to zero, and distances are
        // then measured to the bare chunk corners.
        pivot_ = environment != nullptr ? environment->WorldPivotOffset() : glm::dvec3(0.0);
        here_ = tornado_.transform().Position();
        seen_ = true;
    }

    TornadoController& tornado_;
    mutable bool seen_ = false;
    mutable glm::vec3 here_{0.0f};
    mutable glm::dvec3 pivot_{0.0};
};

void TornadoController::AddChunk(ChunkController* vc) {
    // The instance id is handed over beside the reference, so the queue has a plain number for the
    // chunk.
    if (vc != nullptr) chunkQueue_.Add(engine::Ref<ChunkController>(vc), vc->GetInstanceID());
}

void TornadoController::OrderChunkList() { chunkQueue_.Order(QueuedChunks(*this)); }

void TornadoController::OnTriggerStay(engine::Collider& other) {
    // Trigger contacts do nothing until attracting is switched on and the game is in its Started
    // state. The object's layer then decides its treatment, so changing a layer is how the methods
    // below move an object to its next stage or out of reach.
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
    QueuedChunks facts(*this);
    // The second argument says whether there is room for more work: no level transition is running
    // and the dynamic count is below the current limit. GetVoxals checks the count again, against
    // maxNumberOfAttractableObjToDynamic.
    chunkQueue_.Request(facts, !inTransition && dynamicObjCount < currMaxNumberOfAttractableObjToDynamic);
}

bool TornadoController::GetVoxals(ChunkController* vc) {
    if (vc == nullptr) return false;
    // One axis beyond the limit is enough, while a distance of exactly kOtherLevelDistance still
    // belongs to this level.
    if (vc->distFromTornado_X > kOtherLevelDistance || vc->distFromTornado_Z > kOtherLevelDistance) {
        // The rest of the list lies in another level's area.
        isNextChunkOfNextLevel = true;
        return false;
    }
    isNextChunkOfNextLevel = false;

    const LevelTransitionController* transitions = LevelTransitionController::instance();
    const int radiusIndex = UpgradeManager::instance()->GetCurrentRadiusIndex();
    // A chunk is taken whole only when the level allows it, the radius step is high enough and the
    // chunk itself permits it. Nothing is converted then: the new layer makes the next trigger
    // contact go to AttractChunkAll.
    if (transitions != nullptr && transitions->currLevelConfig.canLevelTakeChunks &&
        radiusIndex >= transitions->currLevelConfig.tornadoLevelToTakeChunks && vc->canTakeAll) {
        vc->gameObject().SetLayer(kWholeChunkLayer);
        vc->takeAll = true;
        isCoroutineOn = false;
        return true;
    }
    if (dynamicObjCount >= maxNumberOfAttractableObjToDynamic || vc->cantChangeToVoxels) return false;
    // The layer changes before the routine starts, because conversion may wait and further
    // contacts with this chunk must not count as requests in the meantime.
    vc->gameObject().SetLayer(kConvertingChunkLayer);
    StartCoroutine(ChunkConversion(engine::Ref<ChunkController>(vc), -1.0f));
    return true;
}

engine::Routine TornadoController::ChunkConversion(engine::Ref<ChunkController> vc, float timeToWait) {
    if (UpgradeManager::instance()->GetCurrentRadiusIndex() >= kDelayedConversionRadiusIndex) {
        // A wait of -1 asks for a random one between half a second and maxWaitTimeForVoxel;
        // another value is used as given. Below kDelayedConversionRadiusIndex there is no wait at
        // all.
        const float wait = timeToWait == -1.0f ? engine::Random::Range(0.5f, maxWaitTimeForVoxel) : timeToWait;
        co_await engine::WaitForSeconds{wait};
    }
    // The chunk may have been destroyed during the wait, so the reference is read again here. If
    // it is gone, nothing is converted or recorded.
    if (ChunkController* controller = vc.Get()) {
        // With the particle effect in use the chunk is shown as particles; otherwise its voxels
        // are made dynamic and their indices go with the call, which the flights later look up by
        // object id.
        if (isUsingTornadoVoxelFX) {
            SpawnStaticFXParticles(controller);
        } else if (LevelManager* levels = LevelManager::instance(); levels->voxelEnvironment != nullptr) {
            levels->voxelEnvironment->Modified_VoxelGetDynamic(controller->VoxelList(), true, dynamicObjCount,
                                                               currentDynamicVoxelIndices);
        }
        dynamicChunks.push_back(vc);
    }
    isCoroutineOn = false;
}

}  // namespace vc::game
