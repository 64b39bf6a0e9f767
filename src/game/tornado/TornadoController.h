#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "game/core/MonoSingleton.h"
#include "game/tornado/LevelBasedTornadoConfig.h"
#include "game/tornado/ObjectIdentification.h"
#include "platform/anticheat/ObscuredFloat.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"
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

// Where money comes from, counted as it is added: what the tornado takes (voxels, chunks,
// vehicles and props), the player's taps, and everything else (rewards).
enum class MoneySource { Take, Tap, Other };

// The tornado: the player's money, its trigger and what the trigger takes, the stream of voxel
// particles, growth, income and fever, and every flight into the funnel. It stands where the
// level puts it and takes the city column by column, nearest first.
class TornadoController final : public MonoSingleton<TornadoController> {
public:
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
    // The collider radius of the last radius step.
    static constexpr float kLastStepColliderRadius = 19.0f;
    // A chunk smaller than this does not hold back the next chunk request while it converts.
    static constexpr int kSmallChunkVoxels = 50;
    // Radius index from which chunk conversions wait a moment first.
    static constexpr int kDelayedConversionRadiusIndex = 4;
    // The swap only runs with more than this many objects in flight.
    static constexpr std::size_t kSwapMinimumInFlight = 200;

    std::vector<LevelBasedTornadoConfig> levelBasedTornadoConfigs;

    anticheat::ObscuredFloat money = 0.0f;
    // Money added since the scene was loaded, by where it came from.
    float moneyFromTaps = 0.0f;
    float moneyFromTakes = 0.0f;
    float startingMoney = 300.0f;
    float minScale = 0.5f;
    float maxScale = 12.0f;
    float scaleMultiplier = 0.2f;
    float yPosOffset = 1.5f;
    float baseScale = 0.0f;
    glm::vec3 tornadoPos{0.0f};
    engine::Ref<engine::GameObject> tornadoTop;
    engine::Ref<engine::GameObject> tornadoFXTr;
    float baseIncomeForCube = 2.0f;
    float incomMultiplier = 2.0f;
    int incomeLevelIndex = 0;
    int maxNumberOfAttractableObjToDynamic = 1000;
    int minNumberOfAttractableObjToDynamic = 100;
    int currMaxNumberOfAttractableObjToDynamic = 1000;
    int maxCubesAttract = 1000;
    int theMaximumCubesAllowedToAttract = 500;
    int currentTopMaxCubesToAttract = 1000;
    int minSpacingValue = 0;
    int maxSpacingValue = 8;
    float maxWaitTimeForVoxel = 1.5f;
    // Copied from the level's record; nothing reads them.
    int numberOfFragmentsAddPerUpgrade = 5;
    int numberOfFragmentsPerCheck = 20;
    float timeToWaitForNextCheck = 0.15f;
    bool addRigidBody = false;
    int numberOfChunksPerTime = 1;
    float attractionDist = 0.0f;
    float radiusMultiplierOnUpgrade = 5.0f;

    int numberOfCubesAttracted = 0;
    int dynamicObjCount = 0;
    bool startAttracting = false;
    bool inTransition = false;
    bool isCoroutineOn = false;
    bool isFirstChunk = true;
    bool isNextChunkOfNextLevel = false;

    float lerpSpeed = 0.5f;
    float rotationSpeed = 0.2f;
    float rotationSpeedMultiplier = 5.0f;
    float feverRotationSpeedMultiplier = 2.0f;
    float speedUpgradeMultiplier = 0.025f;
    float minLerpUpSpeed = 0.2f;
    float maxLerpUpSpeed = 0.5f;
    float feverSpeedMultiplier = 1.5f;
    float tornadoSpeedMultiplier = 2.0f;
    float towardstornadoSpeedMultiplier = 0.2f;
    float scaleLerpSpeed = 1.2f;
    float baseMinLerpUpSpeed = 0.0f;
    float baseLerpUpSpeed = 0.0f;
    float baseRotationSpeed = 0.0f;

    // A clock value, not a delay: object flights resume once the game has run this long.
    float waitTimeBetweenCalculations = 0.0f;
    bool isUsingTornadoVoxelFX = false;
    int minParticlesToAttract = 15;
    int maxParticlesToAttract = 50;
    int currentMinParticlesToAttract = 0;
    int currentMaxParticlesToAttract = 0;
    float particlesToAttractMultiplier = 1.25f;
    float particleFXSpawnTimer = 0.0f;
    float particleFXSpawnTimeRate = 0.025f;
    int currentMaxTornadoLevel = -1;

    float frameTimer = 0.0f;
    float frameCounter = 0.0f;
    int frameCount = 0;
    float currentFrameCountTarget = 10.0f;
    float currentFPSTarget = 60.0f;
    bool isVFXPlaying = false;

    std::vector<engine::Ref<ChunkController>> chunks;
    std::vector<engine::Ref<ChunkController>> dynamicChunks;
    std::vector<engine::Ref<ChunkController>> nonDynamicTakenChunks;
    std::unordered_map<int, engine::Ref<engine::GameObject>> inTornadoObjsTransform;
    std::vector<ObjectIdentification> instanceID;
    std::unordered_map<int, voxel::VoxelIndex> currentDynamicVoxelIndices;
    std::unordered_map<int, engine::RoutineHandle> currentAttractionCoroutineHandlers;

    engine::Ref<engine::CapsuleCollider> tornadoCollider;
    engine::Ref<PlayerController> playerController;
    engine::Ref<LevelManager> levelManager;
    engine::Ref<TornadoEffectConfig> tornadoEffectConfig;
    engine::Ref<engine::VisualEffect> tornadoFeverVFX;
    engine::Ref<engine::ParticleSystem> tornadoVoxelFX;
    // One per radius step: objects whose particle system is the swirl's template for that step.
    std::vector<engine::Ref<engine::GameObject>> tornadoVoxelFXPresets;
    engine::Ref<ParticleSystemHelper> tornadoVoxelFXParticleSpawner;
    engine::Ref<engine::ParticleSystem> staticTornadoVoxelFX;
    engine::Ref<ParticleSystemHelper> staticTornadoVoxelFXParticleSpawner;
    engine::RoutineHandle scaleCoroutine;

    bool isDebugMode = false;
    engine::Ref<engine::GameObject> debugPanel;
    std::string debugText;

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
    void OnGameStart() {}
    void DebugModeUI();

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
    const ObjectIdentification* GetRandomObjectIdentification(int from, int to, std::uint8_t objType, int& objIndex) const;
    static ObjectIdentification GetNewIdentificationObj(std::uint8_t type, int id);

    // Flights and swirl particles paying out now (for the overlay and benchmarks).
    int PendingSwirlPayments() const { return pendingSwirlPayments_; }
    // Radius steps that reached the last step's collider radius.
    bool ReachedLastStepRadius() const;

private:
    engine::Routine ChunkConversion(engine::Ref<ChunkController> vc, float timeToWait);
    engine::Routine RescaleColliderSizeToCurrent(float initScale, float targetScale);
    engine::Routine Growth(int levelIndex);
    engine::Routine TornadoFXVoxelAttraction();
    engine::Routine Flight(engine::Ref<engine::GameObject> target, int unused, bool isChunk);
    engine::Routine ObjectFlight(engine::Ref<engine::GameObject> target, int achievementID);

    void ApplyWorkLimits(float share);
    void ReleaseTick();
    void StartVoxelFlight(engine::GameObject& object, int id);
    // A uniform whole number below the thinning spacing for the present crowd.
    int ThinningDraw() const;
    // One frame of a flight's progress from t; the spinning part orbits the funnel and turns.
    float FlightStep(float t, float topSpeed, float spin, engine::GameObject* spinning) const;
    bool IsShowingAd() const;
    bool IsFever() const;
    float SpeedBoost() const;
    void PayWithCoin();
    void CountVoxelsTaken(int count);
    void SetParticleSimulationSpeed(float speed);
    engine::CapsuleCollider* Collider();

    // The five class-wide subscriptions, held from enabling to disabling.
    std::vector<engine::ScopedSubscription> subscriptions_;
    // Chunks registered once each; instance ids are never reused.
    std::unordered_set<int> registeredChunkIds_;
    // Swirling particles whose routine has not paid yet.
    int pendingSwirlPayments_ = 0;
    // How much of the voxel world's count of voxels not put back has been added to the level.
    int triedToReplaceCounted_ = 0;
};

}  // namespace vc::game
