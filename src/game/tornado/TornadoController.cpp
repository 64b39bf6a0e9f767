#include "game/tornado/TornadoController.h"

#include <algorithm>
#include <fmt/format.h>

#include "game/core/GameManager.h"
#include "game/core/SavedKeys.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/player/PlayerController.h"
#include "game/tornado/ParticleSystemHelper.h"
#include "game/tornado/SC_FPSCounter.h"
#include "game/ui/MenuManager.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {

void TornadoController::OnEnable() {
    subscriptions_.push_back(GameManager::OnGameStart.AddScoped([this] { OnGameStart(); }));
    subscriptions_.push_back(UpgradeManager::OnTornadoSpeedUpgrade.AddScoped([this](int index) { UpgradeSpeed(index); }));
    subscriptions_.push_back(
        UpgradeManager::OnTornadoIncomeUpgrade.AddScoped([this](int index) { UpgradeIncome(index); }));
    subscriptions_.push_back(
        UpgradeManager::OnTornadoRadiusUpgrade.AddScoped([this](int index) { UpgradeRadius(index); }));
    subscriptions_.push_back(LevelTransitionController::ResetAll.AddScoped([this] { ResetAllTornadoStuff(); }));
}

void TornadoController::OnDisable() { subscriptions_.clear(); }

void TornadoController::Start() {
    tornadoCollider = GetComponent<engine::CapsuleCollider>();
    inTornadoObjsTransform.clear();
    baseLerpUpSpeed = maxLerpUpSpeed;
    baseMinLerpUpSpeed = minLerpUpSpeed;
    baseRotationSpeed = rotationSpeed;
    dynamicChunks.clear();
    nonDynamicTakenChunks.clear();
    // Starting "on" makes the first switch-off divide the swirl's speed once, which later
    // fever switches multiply and divide around.
    isVFXPlaying = true;
    UpdateFeverTornado(false);
    if (MenuManager* menu = MenuManager::instance()) menu->UpdateMoneyText(money);
    playerController = PlayerController::instance();
    levelManager = LevelManager::instance();
    ToggleInTransitionState(false);
}

void TornadoController::AttractingStatus(bool status) { startAttracting = status; }

void TornadoController::ApplyWorkLimits(float share) {
    const float s = std::clamp(share, 0.0f, 1.0f);
    // Frame times in floats make 30 fps read 29.999998; a whole number a hair short of the
    // mark must not lose a whole unit when the fraction is dropped.
    constexpr float kRoundingSlack = 1.0e-3f;
    const auto between = [s](int from, int to) {
        const float value = static_cast<float>(from) + s * static_cast<float>(to - from);
        return static_cast<int>(value + (value >= 0.0f ? kRoundingSlack : -kRoundingSlack));
    };
    currMaxNumberOfAttractableObjToDynamic =
        between(minNumberOfAttractableObjToDynamic, maxNumberOfAttractableObjToDynamic);
    currentTopMaxCubesToAttract = between(maxCubesAttract, theMaximumCubesAllowedToAttract);
}

void TornadoController::UpdateTornadoLevelBasedConfig(int currGameLevel, int worldIndex) {
    const auto found = std::find_if(levelBasedTornadoConfigs.begin(), levelBasedTornadoConfigs.end(),
                                    [&](const LevelBasedTornadoConfig& record) {
                                        return record.gameLevel == currGameLevel && record.worldIndex == worldIndex;
                                    });
    if (found == levelBasedTornadoConfigs.end()) return;
    const LevelBasedTornadoConfig& record = *found;
    minScale = record.minScale;
    maxScale = record.maxScale;
    scaleMultiplier = record.scaleMultiplier;
    yPosOffset = record.yPosOffset;
    baseIncomeForCube = record.baseIncomeForCube;
    incomMultiplier = record.incomMultiplier;
    maxNumberOfAttractableObjToDynamic = record.maxNumberOfAttractableObjToDynamic;
    minNumberOfAttractableObjToDynamic = record.minNumberOfAttractableObjToDynamic;
    maxCubesAttract = record.maxCubesAttract;
    theMaximumCubesAllowedToAttract = record.topMaxCubesToAttract;
    numberOfFragmentsAddPerUpgrade = record.numberOfFragmentsAddPerUpgrade;
    numberOfFragmentsPerCheck = record.numberOfFragmentsPerCheck;
    timeToWaitForNextCheck = record.timeToWaitForNextCheck;
    minSpacingValue = record.minSpacingValue;
    maxSpacingValue = record.maxSpacingValue;
    maxWaitTimeForVoxel = record.maxWaitTimeForVoxel;
    addRigidBody = record.addRigidBody;
    numberOfChunksPerTime = record.numberOfChunksPerTime;
    attractionDist = record.attractionDist;
    radiusMultiplierOnUpgrade = record.radiusMultiplierOnUpgrade;

    const SC_FPSCounter* meter = SC_FPSCounter::instance();
    ApplyWorkLimits((meter != nullptr ? meter->fps : 0.0f) / 60.0f);

    baseScale = transform().localScale.x;
    tornadoPos = transform().Position();
    if (ParticleSystemHelper* spawner = staticTornadoVoxelFXParticleSpawner.Get()) {
        spawner->colorMultiplier = record.particleColorMultiplier;
    }
    if (ParticleSystemHelper* spawner = tornadoVoxelFXParticleSpawner.Get()) {
        spawner->colorMultiplier = record.particleColorMultiplier;
    }
    currentMaxTornadoLevel = UpgradeManager::instance()->MaxRadiusUpgrades();
    particlesToAttractMultiplier = record.particlesToAttractMultiplier;
}

void TornadoController::Update() {
    const float dt = engine::Time::deltaTime();
    frameTimer += dt;
    if (frameTimer >= 1.0f) {
        frameTimer = 0.0f;
        if (const SC_FPSCounter* meter = SC_FPSCounter::instance()) frameCounter += meter->fps;
        frameCount += 1;
    }
    if (frameCount >= 10) {
        const float t = std::clamp(frameCounter / currentFrameCountTarget / currentFPSTarget, 0.0f, 1.0f);
        ApplyWorkLimits(t);
        frameTimer = 0.0f;
        frameCount = 0;
        frameCounter = 0.0f;
        if (LevelManager* levels = levelManager.Get()) levels->UpdateChunkVisibleDistance(t);
    }
    if (isUsingTornadoVoxelFX) {
        particleFXSpawnTimer += dt;
        // One release tick a frame at most, however long the frame was.
        if (particleFXSpawnTimer >= particleFXSpawnTimeRate) {
            particleFXSpawnTimer = 0.0f;
            ReleaseTick();
        }
    }
    if (isDebugMode) DebugModeUI();
}

void TornadoController::ReleaseTick() {
    int count = currentMaxParticlesToAttract > currentMinParticlesToAttract
                    ? engine::Random::Range(currentMinParticlesToAttract, currentMaxParticlesToAttract)
                    : currentMinParticlesToAttract;
    if (IsFever()) count *= 2;
    for (int i = 0; i < count; ++i) SpawnParticleFXVoxel();
}

void TornadoController::DebugModeUI() {
    if (engine::GameObject* panel = debugPanel.Get(); panel != nullptr && !panel->ActiveSelf()) panel->SetActive(true);
    if (levelManager == nullptr) levelManager = LevelManager::instance();
    const LevelManager* levels = levelManager.Get();
    debugText = fmt::format("Dynamic Objs: {0}\n", dynamicObjCount) +
                fmt::format("Attracted No: {0}\n", numberOfCubesAttracted) +
                fmt::format("No. of Chunks: {0}\n", chunks.size()) +
                fmt::format("Dynamic Chunks: {0}\n", dynamicChunks.size()) +
                fmt::format("Coroutines: {0}\n", currentAttractionCoroutineHandlers.size()) +
                fmt::format("Dynamic Voxels: {0}\n", currentDynamicVoxelIndices.size()) +
                fmt::format("Voxels: {0}/{1}", levels != nullptr ? levels->voxelsTaken : 0,
                            levels != nullptr ? levels->currentLevelTotalVoxels : 0);
}

void TornadoController::ToggleInTransitionState(bool state) {
    inTransition = state;
    if (!state) {
        dynamicObjCount = 0;
        numberOfCubesAttracted = 0;
        currentDynamicVoxelIndices.clear();
        ClearCoroutines();
        return;
    }
    // Converted voxels left when a level ends leave the world unpaid.
    voxel::VoxelEnvironment* environment = levelManager != nullptr ? levelManager->voxelEnvironment.Get() : nullptr;
    // So do chunks caught whole on their way up: left hanging on their carriers, the next level's
    // trigger would meet them as flying voxels.
    for (const engine::Ref<ChunkController>& taken : nonDynamicTakenChunks) {
        ChunkController* controller = taken.Get();
        if (controller == nullptr || controller->hasBeenTaken) continue;
        controller->hasBeenTaken = true;
        if (voxel::VoxelChunk* chunk = controller->chunk.Get(); chunk != nullptr && environment != nullptr) {
            environment->ClearChunk(chunk);
        }
        controller->gameObject().SetLayer(kDefaultLayer);
        controller->gameObject().SetActive(false);
    }
    while (!currentDynamicVoxelIndices.empty()) {
        const auto first = currentDynamicVoxelIndices.begin();
        voxel::VoxelChunk* chunk = first->second.chunk.Get();
        if (chunk != nullptr && environment != nullptr) {
            environment->DestroyVoxel(chunk, first->second.voxelIndex);
        } else {
            engine::Log::Info("Failed");
        }
        currentDynamicVoxelIndices.erase(first);
    }
}

void TornadoController::ClearCoroutines() {
    engine::Scheduler& routines = engine::Engine::Current().Routines();
    for (const auto& [id, handle] : currentAttractionCoroutineHandlers) routines.Kill(handle);
    currentAttractionCoroutineHandlers.clear();
}

void TornadoController::ResetAllTornadoStuff() {
    dynamicObjCount = 0;
    numberOfCubesAttracted = 0;
    currentDynamicVoxelIndices.clear();
    ClearCoroutines();
    instanceID.clear();
    inTornadoObjsTransform.clear();
    nonDynamicTakenChunks.clear();
    dynamicChunks.clear();
    currentMinParticlesToAttract = minParticlesToAttract;
    currentMaxParticlesToAttract = maxParticlesToAttract;
    lerpSpeed = 1.0f;
    SetParticleSimulationSpeed(lerpSpeed);
    isNextChunkOfNextLevel = false;
    isFirstChunk = true;
    tornadoPos = transform().Position();
    startAttracting = true;
    for (const engine::Ref<ChunkController>& chunk : chunks) {
        if (ChunkController* controller = chunk.Get()) controller->ReCalculateChunkDistace(tornadoPos);
    }
    OrderChunkList();
}

engine::CapsuleCollider* TornadoController::Collider() {
    if (tornadoCollider == nullptr) tornadoCollider = GetComponent<engine::CapsuleCollider>();
    return tornadoCollider.Get();
}

void TornadoController::SetTornadoColliderRadius(bool oldLoad) {
    engine::CapsuleCollider* capsule = Collider();
    if (capsule == nullptr) {
        engine::Log::Error("The tornado has no capsule collider; its radius cannot be set");
        return;
    }
    capsule->radius = oldLoad ? anticheat::SecurePrefs::GetFloat(keys::ColliderSize, capsule->radius) : 10.0f;
}

float TornadoController::GetColliderSize() const {
    // A lost reference is looked up again: a pause must not save a radius of 0.
    const engine::CapsuleCollider* capsule =
        tornadoCollider != nullptr ? tornadoCollider.Get() : GetComponent<engine::CapsuleCollider>();
    return capsule != nullptr ? capsule->radius : 0.0f;
}

void TornadoController::SetColliderSize(float radius) {
    if (engine::CapsuleCollider* capsule = Collider()) capsule->radius = radius;
}

bool TornadoController::ReachedLastStepRadius() const { return GetColliderSize() >= kLastStepColliderRadius; }

void TornadoController::RescaleColliderToCurrentSize() {
    StartCoroutine(RescaleColliderSizeToCurrent(1.0f, GetColliderSize()));
}

engine::Routine TornadoController::RescaleColliderSizeToCurrent(float initScale, float targetScale) {
    const float rescaleSpeed = 1.0f;
    float t = 0.0f;
    while (true) {
        t += engine::Time::deltaTime() * rescaleSpeed;
        SetColliderSize(initScale + std::clamp(t, 0.0f, 1.0f) * (targetScale - initScale));
        co_await engine::NextFrame{};
        if (t >= 1.0f) break;
    }
    SetColliderSize(targetScale);
}

bool TornadoController::IsShowingAd() const {
    const GameManager* game = GameManager::instance();
    return game != nullptr && game->gameState == GameState::ShowingAD;
}

bool TornadoController::IsFever() const {
    const PlayerController* player = playerController.Get();
    return player != nullptr && player->isFeverMode;
}

float TornadoController::SpeedBoost() const {
    const PlayerController* player = playerController.Get();
    return player != nullptr ? player->speedMultiplier : 1.0f;
}

void TornadoController::CountVoxelsTaken(int count) {
    if (LevelManager* levels = levelManager.Get()) levels->AddVoxel(count);
}

void TornadoController::SetParticleSimulationSpeed(float speed) {
    if (engine::ParticleSystem* swirl = tornadoVoxelFX.Get()) swirl->SetSimulationSpeed(speed);
}

}  // namespace vc::game
