#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/MonoSingleton.h"
#include "game/tornado/LevelBasedTornadoConfig.h"
#include "game/tornado/ObjectIdentification.h"
#include "game/tornado/TornadoChunkQueue.h"
#include "game/tornado/TornadoFlights.h"
#include "game/tornado/TornadoGrowth.h"
#include "game/tornado/TornadoIncome.h"
#include "game/tornado/TornadoParticleStream.h"
#include "platform/anticheat/ObscuredFloat.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/voxel/Color32.h"
#include "platform/voxel/VoxelIndex.h"

namespace vc::engine {
class CapsuleCollider;
class Collider;
class GameObject;
class ParticleSystem;
class VisualEffect;
}  // namespace vc::engine

namespace vc::game {

class ChunkController;
class LevelManager;
class ParticleSystemHelper;
class PlayerController;
class TornadoEffectConfig;

// The tornado: the player's money, its trigger and what the trigger takes, the stream of voxel
// particles, growth, income and fever, and every flight into the funnel. It stands where the
// level puts it and takes the city column by column, nearest first.
//
// The work is done by five parts it owns (the chunk queue, the flights, the particle stream,
// growth and income); this component holds the level's tuning, the frame loop, the converted
// voxels, and every call into the rest of the game. Its fields are those of the parts, under
// the names the rest of the game knows them by.
class TornadoController final : public MonoSingleton<TornadoController> {
    // The level's tuning in force, and the parts; declared first, as the fields below refer to them.
    LevelBasedTornadoConfig levelTuning_;
    TornadoChunkQueue chunkQueue_;
    TornadoFlights flights_{levelTuning_};
    TornadoParticleStream particleStream_;
    TornadoGrowth growth_{levelTuning_, *this};
    TornadoIncome income_{levelTuning_};

public:
    // Raised with the money in hand whenever it changes (a voxel paid, a tap, a purchase, a
    // level's saved money); the interface above shows it.
    static inline engine::Notification<float> OnMoneyChanged;
    // Raised with the world position and size of a coin shown for a payment.
    static inline engine::Notification<glm::vec3, float> OnCoinShown;
    // Raised with the achievement id a caught object carries when its flight arrives (never -1);
    // the achievements above count it.
    static inline engine::Notification<int> OnAchievementProgress;

    // Scene layers the tornado reads and writes.
    static constexpr int kDefaultLayer = 0;
    static constexpr int kPhysicalVoxelLayer = 8;
    static constexpr int kVoxelInFlightLayer = 10;
    static constexpr int kChunkLayer = 12;
    static constexpr int kWholeChunkLayer = 13;
    static constexpr int kCatchableObjectLayer = 14;
    static constexpr int kConvertingChunkLayer = 16;
    // Chunks farther than this on x or z belong to another level's area.
    static constexpr float kOtherLevelDistance = 200.0f;
    // Radius index from which chunk conversions wait a moment first.
    static constexpr int kDelayedConversionRadiusIndex = 4;

    std::vector<LevelBasedTornadoConfig> levelBasedTornadoConfigs;

    // Income.
    anticheat::ObscuredFloat& money = income_.money;
    float& moneyFromTaps = income_.moneyFromTaps;
    float& moneyFromTakes = income_.moneyFromTakes;
    float& startingMoney = income_.startingMoney;
    int& incomeLevelIndex = income_.incomeLevelIndex;

    // The level's tuning in force.
    float& minScale = levelTuning_.minScale;
    float& maxScale = levelTuning_.maxScale;
    float& scaleMultiplier = levelTuning_.scaleMultiplier;
    float& yPosOffset = levelTuning_.yPosOffset;
    float& baseIncomeForCube = levelTuning_.baseIncomeForCube;
    float& incomMultiplier = levelTuning_.incomMultiplier;
    int& maxNumberOfAttractableObjToDynamic = levelTuning_.maxNumberOfAttractableObjToDynamic;
    int& minNumberOfAttractableObjToDynamic = levelTuning_.minNumberOfAttractableObjToDynamic;
    int& maxCubesAttract = levelTuning_.maxCubesAttract;
    int& theMaximumCubesAllowedToAttract = levelTuning_.topMaxCubesToAttract;
    int& minSpacingValue = levelTuning_.minSpacingValue;
    int& maxSpacingValue = levelTuning_.maxSpacingValue;
    float& maxWaitTimeForVoxel = levelTuning_.maxWaitTimeForVoxel;
    float& particlesToAttractMultiplier = levelTuning_.particlesToAttractMultiplier;

    // Growth.
    float& baseScale = growth_.baseScale;
    float& scaleLerpSpeed = growth_.scaleLerpSpeed;
    engine::Ref<engine::CapsuleCollider>& tornadoCollider = growth_.tornadoCollider;
    engine::RoutineHandle& scaleCoroutine = growth_.scaleCoroutine;
    float& firstStepColliderRadius = growth_.firstStepColliderRadius;
    float& lastStepColliderRadius = growth_.lastStepColliderRadius;

    glm::vec3 tornadoPos{0.0f};
    engine::Ref<engine::GameObject> tornadoTop;
    engine::Ref<engine::GameObject> tornadoFXTr;

    // The work limits, which follow the measured frame rate.
    int currMaxNumberOfAttractableObjToDynamic = 1000;
    int currentTopMaxCubesToAttract = 1000;

    int dynamicObjCount = 0;
    // Moving objects and props whose flight into the funnel has arrived, since the scene began.
    int objectsCaught = 0;
    bool startAttracting = false;
    bool inTransition = false;

    // The chunk queue.
    std::vector<engine::Ref<ChunkController>>& chunks = chunkQueue_.chunks;
    std::vector<engine::Ref<ChunkController>>& dynamicChunks = chunkQueue_.dynamicChunks;
    std::vector<engine::Ref<ChunkController>>& nonDynamicTakenChunks = chunkQueue_.nonDynamicTakenChunks;
    bool& isCoroutineOn = chunkQueue_.isCoroutineOn;
    bool& isFirstChunk = chunkQueue_.isFirstChunk;
    bool& isNextChunkOfNextLevel = chunkQueue_.isNextChunkOfNextLevel;

    // The flights.
    int& numberOfCubesAttracted = flights_.numberOfCubesAttracted;
    std::unordered_map<int, engine::Ref<engine::GameObject>>& inTornadoObjsTransform = flights_.inTornadoObjsTransform;
    std::vector<ObjectIdentification>& instanceID = flights_.instanceID;
    std::unordered_map<int, engine::RoutineHandle>& currentAttractionCoroutineHandlers =
        flights_.currentAttractionCoroutineHandlers;
    VoxelSwapWindow& voxelSwap = flights_.voxelSwap;
    float& lerpSpeed = flights_.lerpSpeed;
    float& rotationSpeed = flights_.rotationSpeed;
    float& rotationSpeedMultiplier = flights_.rotationSpeedMultiplier;
    float& feverRotationSpeedMultiplier = flights_.feverRotationSpeedMultiplier;
    float& speedUpgradeMultiplier = flights_.speedUpgradeMultiplier;
    float& minLerpUpSpeed = flights_.minLerpUpSpeed;
    float& maxLerpUpSpeed = flights_.maxLerpUpSpeed;
    float& feverSpeedMultiplier = flights_.feverSpeedMultiplier;
    float& tornadoSpeedMultiplier = flights_.tornadoSpeedMultiplier;
    float& towardstornadoSpeedMultiplier = flights_.towardstornadoSpeedMultiplier;
    float& baseMinLerpUpSpeed = flights_.baseMinLerpUpSpeed;
    float& baseLerpUpSpeed = flights_.baseLerpUpSpeed;
    float& baseRotationSpeed = flights_.baseRotationSpeed;
    // A clock value, not a delay: object flights resume once the game has run this long.
    float waitTimeBetweenCalculations = 0.0f;

    // The particle stream.
    bool isUsingTornadoVoxelFX = false;
    int& minParticlesToAttract = particleStream_.minParticlesToAttract;
    int& maxParticlesToAttract = particleStream_.maxParticlesToAttract;
    int& currentMinParticlesToAttract = particleStream_.currentMinParticlesToAttract;
    int& currentMaxParticlesToAttract = particleStream_.currentMaxParticlesToAttract;
    float& particleFXSpawnTimer = particleStream_.particleFXSpawnTimer;
    float& particleFXSpawnTimeRate = particleStream_.particleFXSpawnTimeRate;
    engine::Ref<engine::ParticleSystem>& tornadoVoxelFX = particleStream_.tornadoVoxelFX;
    std::vector<engine::Ref<engine::GameObject>>& tornadoVoxelFXPresets = particleStream_.tornadoVoxelFXPresets;
    engine::Ref<ParticleSystemHelper>& tornadoVoxelFXParticleSpawner = particleStream_.tornadoVoxelFXParticleSpawner;
    engine::Ref<engine::ParticleSystem>& staticTornadoVoxelFX = particleStream_.staticTornadoVoxelFX;
    engine::Ref<ParticleSystemHelper>& staticTornadoVoxelFXParticleSpawner =
        particleStream_.staticTornadoVoxelFXParticleSpawner;
    int currentMaxTornadoLevel = -1;

    // The frame-rate samples the work limits follow.
    float frameTimer = 0.0f;
    float frameCounter = 0.0f;
    int frameCount = 0;
    float currentFrameCountTarget = 10.0f;
    float currentFPSTarget = 60.0f;
    bool isVFXPlaying = false;

    // Converted voxels by the instance id of their physical object.
    std::unordered_map<int, voxel::VoxelIndex> currentDynamicVoxelIndices;

    engine::Ref<PlayerController> playerController;
    engine::Ref<LevelManager> levelManager;
    engine::Ref<TornadoEffectConfig> tornadoEffectConfig;
    engine::Ref<engine::VisualEffect> tornadoFeverVFX;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;

    // Configuration, transitions and resets.
    void AttractingStatus(bool status);
    void UpdateTornadoLevelBasedConfig(int currGameLevel, int worldIndex);
    void ToggleInTransitionState(bool state);
    void ResetAllTornadoStuff();
    void SetTornadoColliderRadius(bool oldLoad);
    float GetColliderSize() const;
    void SetColliderSize(float radius);
    void RescaleColliderToCurrentSize();
    void ClearCoroutines();

    // Chunk selection and conversion.
    void AddChunk(ChunkController* vc);
    void OrderChunkList();
    void TryToChanegChunkToDynamic(engine::Collider& collider, int layer);
    bool GetVoxals(ChunkController* vc);

    // Dynamic voxels: hand back before the world is saved, take up again after a resume.
    void ReturnAllChunksToNonDynamic();
    void RevertOldDynamicChunksToDynamic();

    // Growth, income and fever.
    void AddMoney(float value, MoneySource source = MoneySource::Other);
    bool SubMoney(float price);
    float GetCurrentIncomeValue() const;
    void UpgradeRadius(int index);
    void UpgradeSpeed(int index);
    void UpgradeIncome(int index);
    void UpdateFeverTornado(bool state);

    // Voxel particles.
    void SpawnStaticFXParticles(ChunkController* vc);
    void SpawnParticleFXVoxel();
    void SpawnParticleFXVoxel(int ignored);
    bool SwapParticleFromStaticToDynamic();
    void UpdateTornadoVoxelFX(int levelIndex);
    // The voxels taken from the city and not yet counted: static particles waiting, and swirling
    // ones whose payment is still due.
    int GetAllVoxelParticles() const;
    static voxel::Color32 ChangeColorBrightness(voxel::Color32 color, float correctionFactor);

    // Flights.
    void AttractVoxel(engine::Collider& collider, int layer);
    void NoAnimCube(engine::GameObject* object);
    void AttractChunkAll(engine::Collider& collider, int layer);
    void AttractOtherObjects(engine::Collider& collider, int layer);
    const ObjectIdentification* GetRandomObjectIdentification(int from, int to, std::uint8_t objType,
                                                              int& objIndex) const;
    static ObjectIdentification GetNewIdentificationObj(std::uint8_t type, int id);

    // Radius steps that reached the last step's collider radius.
    bool ReachedLastStepRadius() const;

private:
    class QueuedChunks;

    engine::Routine ChunkConversion(engine::Ref<ChunkController> vc, float timeToWait);
    // Releases up to `count` still particles into the swirl, and pays each once its swirl time
    // is over. `self` names the routine once it has started.
    void ReleaseParticleFXVoxels(int count);
    engine::Routine TornadoFXVoxelAttraction(int count, std::shared_ptr<const engine::RoutineHandle> self);
    engine::Routine Flight(engine::Ref<engine::GameObject> target, int unused, bool isChunk);
    engine::Routine ObjectFlight(engine::Ref<engine::GameObject> target, int achievementID);

    void ApplyWorkLimits(float share);
    void ReleaseTick();
    void StartVoxelFlight(engine::GameObject& object, int id);
    // One frame of a flight's progress from t; the spinning part orbits the funnel and turns.
    float FlightStep(float t, float topSpeed, float spin, engine::GameObject* spinning) const;
    bool IsShowingAd() const;
    bool IsFever() const;
    float SpeedBoost() const;
    float EarningsBoost() const;
    void PayWithCoin();
    void CountVoxelsTaken(int count);

    // The four class-wide subscriptions, held from enabling to disabling.
    std::vector<engine::ScopedSubscription> subscriptions_;
    // How much of the voxel world's count of voxels not put back has been added to the level.
    int triedToReplaceCounted_ = 0;
};

}  // namespace vc::game
