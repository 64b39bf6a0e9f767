/*
 * Joins the tornado's parts to the rest of the game. Enabling subscribes to game, level, upgrade
 * and player events and hands out callbacks through which other classes ask about voxels and
 * money; disabling takes both back. A level's tuning is copied into one record shared with the
 * flights, growth and income, and the frame loop then moves the work limits within it as the
 * measured frame rate changes. Entering a transition clears converted voxels and half-taken chunks
 * from the world, leaving it zeroes the counts, and a full reset reopens attraction and orders the
 * chunks again from the tornado's present position.
 */
#include "game/tornado/TornadoController.h"

#include <algorithm>

#include "game/core/GameManager.h"
#include "game/core/SavedKeys.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/ChunkController.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelTransitionController.h"
#include "game/player/PlayerController.h"
#include "game/tornado/SC_FPSCounter.h"
#include "game/tornado/TornadoEffectConfig.h"
#include "platform/anticheat/SecurePrefs.h"
#include "platform/engine/CapsuleCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/voxel/VoxelEnvironment.h"

namespace vc::game {

// A handler added here must go into subscriptions_ as well: the lambdas hold a bare this, and that
// list limits their life to the time the tornado is enabled.
void TornadoController::OnEnable() {
    subscriptions_.push_back(GameManager::OnGameStart.AddScoped([this] { ResetAllTornadoStuff(); }));
    subscriptions_.push_back(
        UpgradeManager::OnTornadoSpeedUpgrade.AddScoped([this](int index) { UpgradeSpeed(index); }));
    subscriptions_.push_back(
        UpgradeManager::OnTornadoIncomeUpgrade.AddScoped([this](int index) { UpgradeIncome(index); }));
    subscriptions_.push_back(
        UpgradeManager::OnTornadoRadiusUpgrade.AddScoped([this](int index) { UpgradeRadius(index); }));
    subscriptions_.push_back(LevelTransitionController::ResetAll.AddScoped([this] { ResetAllTornadoStuff(); }));
    // The player's taps pay and tint from below.
    subscriptions_.push_back(PlayerController::OnTapIncome.AddScoped([this] { AddMoney(-1.0f, MoneySource::Tap); }));
    subscriptions_.push_back(PlayerController::OnTapIntensity.AddScoped([this](float intensity) {
        if (TornadoEffectConfig* effects = tornadoEffectConfig.Get()) effects->UpdateColor(intensity);
        // The comparison is strict, so an intensity equal to kFeverIntensity counts as no fever.
        UpdateFeverTornado(intensity > PlayerController::kFeverIntensity);
    }));
    // The levels and the upgrades below tell it what to do at each step of a level.
    subscriptions_.push_back(ChunkController::OnChunkSetUp.AddScoped([this](ChunkController* chunk) {
        // Distances are refreshed before the chunk is queued, because ordering groups chunks by
        // them and GetVoxals compares them with kOtherLevelDistance. A chunk without modified
        // voxels stays out of the queue.
        chunk->ReCalculateChunkDistace(transform().Position());
        if (chunk->totalModifiedVoxelsPerChunk > 0) AddChunk(chunk);
    }));
    subscriptions_.push_back(
        LevelManager::OnWorldLoaded.AddScoped([this](bool fromSave) { SetTornadoColliderRadius(fromSave); }));
    subscriptions_.push_back(LevelManager::OnLevelTuning.AddScoped(
        [this](int level, int world) { UpdateTornadoLevelBasedConfig(level, world); }));
    subscriptions_.push_back(LevelManager::OnLevelSetUp.AddScoped([this] { ToggleInTransitionState(false); }));
    subscriptions_.push_back(LevelManager::OnTransitionAhead.AddScoped([this] {
        SetTornadoColliderRadius(false);
        ToggleInTransitionState(true);
        // With this off OnTriggerStay returns at once, so the trigger catches nothing new after
        // the clean-up above. ResetAllTornadoStuff turns it on again.
        AttractingStatus(false);
    }));
    subscriptions_.push_back(LevelManager::OnWorldSaving.AddScoped([this] { ReturnAllChunksToNonDynamic(); }));
    subscriptions_.push_back(LevelManager::OnWorldResumed.AddScoped([this] { RevertOldDynamicChunksToDynamic(); }));
    subscriptions_.push_back(UpgradeManager::OnUpgradeDataSet.AddScoped([this](bool fromSave) {
        SetTornadoColliderRadius(fromSave);
        // The level's saved money replaces the last level's.
        money = anticheat::SecurePrefs::GetFloat(keys::LevelMoney, startingMoney);
        // Raised after the assignment, so listeners receive the loaded amount, or startingMoney
        // when none was saved.
        OnMoneyChanged.Raise(money);
    }));
    subscriptions_.push_back(
        LevelTransitionController::OnTransitionStarted.AddScoped([this] { AttractingStatus(false); }));
    LevelTransitionController::tornadoObject = &gameObject();
    // The answers the layers below need of the tornado, by reference: null once it is gone.
    const engine::Ref<TornadoController> self(this);
    // Once the tornado is gone these answer 0 voxels, 0 money and a refused payment.
    LevelManager::voxelsOnTheWay = [self] { return self != nullptr ? self->GetAllVoxelParticles() : 0; };
    UpgradeManager::moneyInHand = [self] { return self != nullptr ? static_cast<float>(self->money) : 0.0f; };
    UpgradeManager::payMoney = [self](float price) { return self != nullptr && self->SubMoney(price); };
}

void TornadoController::OnDisable() {
    subscriptions_.clear();
    // Cleared only while it still points to this object, so a tornado that has registered since
    // keeps its place.
    if (LevelTransitionController::tornadoObject.Get() == &gameObject()) {
        LevelTransitionController::tornadoObject = nullptr;
    }
    LevelManager::voxelsOnTheWay = nullptr;
    UpgradeManager::moneyInHand = nullptr;
    UpgradeManager::payMoney = nullptr;
}

void TornadoController::Start() {
    tornadoCollider = GetComponent<engine::CapsuleCollider>();
    inTornadoObjsTransform.clear();
    flights_.RememberBaseSpeeds();
    dynamicChunks.clear();
    nonDynamicTakenChunks.clear();
    // Starting "on" makes the first switch-off divide the swirl's speed once, which later
    // fever switches multiply and divide around.
    isVFXPlaying = true;
    UpdateFeverTornado(false);
    OnMoneyChanged.Raise(money);
    playerController = PlayerController::instance();
    levelManager = LevelManager::instance();
    ToggleInTransitionState(false);
}

void TornadoController::AttractingStatus(bool status) { startAttracting = status; }

// Share 0 gives each limit its lower bound and share 1 its upper one, on a straight line between.
// With bounds 200 and 1000, a share of 0.75 gives 200 + 0.75 * 800 = 800. The clamp keeps a fast
// device from going past the level's tuning.
void TornadoController::ApplyWorkLimits(float share) {
    const float s = std::clamp(share, 0.0f, 1.0f);
    // Frame times in floats make 30 fps read 29.999998; a whole number a hair short of the
    // mark must not lose a whole unit when the fraction is dropped.
    constexpr float kRoundingSlack = 1.0e-3f;
    const auto between = [s](int from, int to) {
        const float value = static_cast<float>(from) + s * static_cast<float>(to - from);
        // The cast drops the fraction toward zero, so the slack takes the sign of the value.
        // 599.9995 becomes 600, while 599.9 still becomes 599.
        return static_cast<int>(value + (value >= 0.0f ? kRoundingSlack : -kRoundingSlack));
    };
    currMaxNumberOfAttractableObjToDynamic =
        between(minNumberOfAttractableObjToDynamic, maxNumberOfAttractableObjToDynamic);
    currentTopMaxCubesToAttract = between(maxCubesAttract, theMaximumCubesAllowedToAttract);
}

// Without a record for this level and world nothing changes, and the previous tuning and limits
// stay in force.
void TornadoController::UpdateTornadoLevelBasedConfig(int currGameLevel, int worldIndex) {
    const auto found = std::find_if(levelBasedTornadoConfigs.begin(), levelBasedTornadoConfigs.end(),
                                    [&](const LevelBasedTornadoConfig& record) {
                                        return record.gameLevel == currGameLevel && record.worldIndex == worldIndex;
                                    });
    if (found == levelBasedTornadoConfigs.end()) return;
    // Copied into the existing record, not swapped for another: the parts and the public fields
    // hold references into it and see the new values at once.
    levelTuning_ = *found;

    const SC_FPSCounter* meter = SC_FPSCounter::instance();
    // The meter reads 0 until its first interval has ended, which starts the level at the lower
    // limits until Update has gathered its samples.
    ApplyWorkLimits((meter != nullptr ? meter->fps : 0.0f) / 60.0f);

    baseScale = transform().localScale.x;
    tornadoPos = transform().Position();
    particleStream_.SetColorMultiplier(levelTuning_.particleColorMultiplier);
    currentMaxTornadoLevel = UpgradeManager::instance()->MaxRadiusUpgrades();
}

void TornadoController::Update() {
    const float dt = engine::Time::deltaTime();
    frameTimer += dt;
    // The remainder above a second is dropped, so samples lie at least one second of game time
    // apart.
    if (frameTimer >= 1.0f) {
        frameTimer = 0.0f;
        if (const SC_FPSCounter* meter = SC_FPSCounter::instance()) frameCounter += meter->fps;
        frameCount += 1;
    }
    if (frameCount >= 10) {
        // The sum over the sample count is the mean rate, and dividing by the target makes it a
        // share: ten samples of 45 give 450 / 10 / 60 = 0.75 with the default targets. The 10
        // tested above and currentFrameCountTarget must agree for this to be a mean. A sample
        // taken without a meter adds 0.
        const float t = std::clamp(frameCounter / currentFrameCountTarget / currentFPSTarget, 0.0f, 1.0f);
        ApplyWorkLimits(t);
        frameTimer = 0.0f;
        frameCount = 0;
        frameCounter = 0.0f;
        if (LevelManager* levels = levelManager.Get()) levels->UpdateChunkVisibleDistance(t);
    }
    // TickDue is not called while the voxel effect is off, so that time is not passed to the
    // stream.
    if (isUsingTornadoVoxelFX && particleStream_.TickDue(dt)) ReleaseTick();
}

void TornadoController::ReleaseTick() { ReleaseParticleFXVoxels(particleStream_.ReleaseCount(IsFever())); }

// False ends a transition by zeroing the counts and killing the flights; true starts one by
// removing what the tornado had not finished taking. The counts are not reset on the true path, so
// a call with false has to follow.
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
        // Marking the chunk makes a repeated call skip it, as the list itself is not emptied here.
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
        // Erased whether or not the voxel could be destroyed; otherwise an entry whose chunk is
        // gone would keep the loop running for ever.
        currentDynamicVoxelIndices.erase(first);
    }
}

void TornadoController::ClearCoroutines() { flights_.KillFlights(); }

// Runs at game start and at each level reset. The order at the end matters: the position is read
// first, the chunks' distances are computed from it, and the list is then sorted and grouped by
// them.
void TornadoController::ResetAllTornadoStuff() {
    dynamicObjCount = 0;
    numberOfCubesAttracted = 0;
    currentDynamicVoxelIndices.clear();
    ClearCoroutines();
    flights_.Clear();
    nonDynamicTakenChunks.clear();
    dynamicChunks.clear();
    particleStream_.ResetRange();
    lerpSpeed = 1.0f;
    particleStream_.SetSimulationSpeed(lerpSpeed);
    chunkQueue_.Restart();
    tornadoPos = transform().Position();
    startAttracting = true;
    for (const engine::Ref<ChunkController>& chunk : chunks) {
        // References to chunks that are gone are skipped here and dropped by OrderChunkList.
        if (ChunkController* controller = chunk.Get()) controller->ReCalculateChunkDistace(tornadoPos);
    }
    OrderChunkList();
}

void TornadoController::SetTornadoColliderRadius(bool oldLoad) { growth_.SetTornadoColliderRadius(oldLoad); }

float TornadoController::GetColliderSize() const { return growth_.GetColliderSize(); }

void TornadoController::SetColliderSize(float radius) { growth_.SetColliderSize(radius); }

bool TornadoController::ReachedLastStepRadius() const { return growth_.ReachedLastStepRadius(); }

void TornadoController::RescaleColliderToCurrentSize() {
    StartCoroutine(growth_.RescaleColliderSizeToCurrent(1.0f, GetColliderSize()));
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

// Unlike SpeedBoost, this falls back to PlayerController::Existing() while playerController is
// unset, as it is before Start. Without any player the factor is a neutral 1.
float TornadoController::EarningsBoost() const {
    const PlayerController* player =
        playerController != nullptr ? playerController.Get() : PlayerController::Existing();
    return player != nullptr ? player->earningsMultiplier : 1.0f;
}

// Without a level manager the count is dropped, not kept for later.
void TornadoController::CountVoxelsTaken(int count) {
    if (LevelManager* levels = levelManager.Get()) levels->AddVoxel(count);
}

}  // namespace vc::game
