/*
 * Sets the stage for a level in one of two ways: at once, or as a movement spread over many
 * frames. Both look up records by level and world and store the target in currLevelConfig, which
 * FinishedWorldLoading later hands to the level set-up, so a level must be placed before that
 * call. A transition runs as two routines side by side, one moving the tornado and its holder, the
 * other timing the camera's return. The first ends by resetting the level's state and then
 * announcing that the transition is finished.
 */
#include "game/levels/LevelTransitionController.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "game/core/GameManager.h"
#include "game/levels/InPlaceObjs.h"
#include "game/levels/LevelManager.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerController.h"
#include "platform/engine/Time.h"

namespace vc::game {

void LevelTransitionController::Start() {
    _playerController = PlayerController::instance();
    _cameraController = CameraController::instance();
}

PlayerController* LevelTransitionController::Player() {
    if (_playerController == nullptr) _playerController = PlayerController::instance();
    return _playerController.Get();
}

CameraController* LevelTransitionController::Camera() {
    if (_cameraController == nullptr) _cameraController = CameraController::instance();
    return _cameraController.Get();
}

// The pointer leads into levelTranstionConfigs, so it holds only until that list is changed;
// whatever must outlive the call takes a copy of the record.
const LevelTranstionConfig* LevelTransitionController::FindConfig(int level, int worldIndex) const {
    for (const LevelTranstionConfig& config : levelTranstionConfigs) {
        if (config.level == level && config.worldIndex == worldIndex) return &config;
    }
    return nullptr;
}

engine::MeshRenderer* LevelTransitionController::FindGround(const std::string& name) {
    // A record without a ground name has no surface to place.
    if (name.empty()) return nullptr;
    // The first lookup of a name creates its empty entry here; later calls reuse the renderer
    // found, so the walk over all scene objects is not repeated while that renderer lives.
    GroundEntry& entry = grounds_[name];
    if (engine::MeshRenderer* renderer = entry.renderer.Get()) return renderer;
    // A name looked for in vain is not searched again; one whose object was destroyed is.
    if (entry.warned) return nullptr;
    std::vector<engine::GameObject*> objects;
    engine::Engine::Current().Scenes().CollectObjects(objects);
    for (engine::GameObject* object : objects) {
        if (object->name != name) continue;
        if (engine::MeshRenderer* renderer = object->GetComponent<engine::MeshRenderer>()) {
            entry.renderer = renderer;
            return renderer;
        }
    }
    entry.warned = true;
    engine::Log::Warning(fmt::format("No ground object \"{}\" with a mesh renderer; its texture is not placed", name));
    return nullptr;
}

// Finds the topmost transform to move so that the tornado comes along. With holder > player >
// tornado it is the holder, with a player that has no parent the player, with some other parent
// that parent, and for a tornado without a parent the tornado itself. Null when there is no
// tornado.
engine::Transform* LevelTransitionController::PlayerHolder() {
    engine::GameObject* tornado = tornadoObject.Get();
    if (tornado == nullptr) return nullptr;
    engine::Transform& body = tornado->transform();
    engine::Transform* carrier = body.Parent() != nullptr ? body.Parent() : &body;
    // The player carries the tornado; a holder above the player (what its growth boost scales)
    // carries them both.
    const PlayerController* player =
        _playerController != nullptr ? _playerController.Get() : PlayerController::Existing();
    if (player != nullptr && &player->transform() == carrier && carrier->Parent() != nullptr) return carrier->Parent();
    return carrier;
}

void LevelTransitionController::LoadWithoutTransition(int worldIndex, int targetLevel, bool /*fromSavedData*/) {
    const LevelTranstionConfig* config = FindConfig(targetLevel, worldIndex);
    if (config == nullptr) {
        engine::Log::Error(
            fmt::format("No level record for level {} of world {}; the level stays unplaced", targetLevel, worldIndex));
        return;
    }
    // Kept for FinishedWorldLoading, which runs later and takes no record of its own.
    currLevelConfig = *config;
    engine::MeshRenderer* ground = FindGround(config->worldTextureRenderer);
    // The ground is optional: without a renderer the camera and tornado are still placed.
    if (ground != nullptr) ground->material().SetTextureOffset(kMainTexture, config->levelWorldTextureOffset);
    CameraController* camera = Camera();
    camera->ChangePosition(config->startCamPos);
    camera->SetMaxYPos(config->maxCameraYPos);
    if (ground != nullptr) ground->gameObject().SetActive(true);
    if (engine::Transform* holder = PlayerHolder()) holder->SetPosition(config->tornadoPosition);
    if (engine::GameObject* tornado = tornadoObject.Get()) {
        tornado->transform().localScale = glm::vec3(config->tornadoScale);
    }
    ResetCameraValues();
    if (ResetAll.HasHandlers()) ResetAll.Raise();
}

void LevelTransitionController::ResetCameraValues() {
    // The camera sits below the levels: it is told, as it would hear a notification, only while on.
    if (CameraController* camera = Camera(); camera != nullptr && camera->IsActiveAndEnabled()) camera->ResetValues();
}

// Listeners hear that loading is over only after the set-up has returned. The false tells
// LevelManager apart from the call in ResetStats, which passes true at the end of a transition.
void LevelTransitionController::FinishedWorldLoading() {
    LevelManager::instance()->ResetAll(currLevelConfig, false);
    OnLoadingFinished.Raise();
}

void LevelTransitionController::StartTransition(int currentWorldIndex, int targetWorldIndex, int levelIndex,
                                                int targetLevel) {
    OnTransitionStarted.Raise();
    const LevelTranstionConfig* current = FindConfig(levelIndex, currentWorldIndex);
    const LevelTranstionConfig* target = FindConfig(targetLevel, targetWorldIndex);
    // Both records are needed, one for the start of the path and one for its end. With either
    // missing, this method leaves currLevelConfig and any running routines as they were.
    if (current == nullptr || target == nullptr) {
        engine::Log::Error(
            fmt::format("No level record for the transition from level {} of world {} to level {} "
                        "of world {}",
                        levelIndex, currentWorldIndex, targetLevel, targetWorldIndex));
        return;
    }
    // From here on currLevelConfig describes the next level, although the tornado has yet to
    // travel there.
    currLevelConfig = *target;
    InPlaceObjs::instance()->AllOff();
    // The next level's set-up counts what is left in its district; most of it is counted during
    // the transition instead.
    LevelManager::instance()->PrepareDistrictCount(target->district);

    // The camera follows from behind the direction of travel; levels on one spot give none.
    glm::vec3 dir = target->tornadoPosition - current->tornadoPosition;
    // The length is tested before dividing, because two equal positions would give 0 / 0 and put
    // NaN into the camera's values.
    const float length = glm::length(dir);
    dir = length > 0.00001f ? dir / length : glm::vec3(0.0f);
    // The direction is normalised with its height included, so a climb shortens the horizontal
    // part: travel of (30, 40, 0) gives (0.6, 0.8, 0) and thus (-30, 100, 0). Without any travel
    // the result is (0, 100, 0).
    Camera()->EnableTransition(glm::vec3(dir.x * -50.0f, 100.0f, dir.z * -50.0f), target->maxCameraYPos,
                               target->startCamPos.y);

    // This only reports the bad speed. The routines still start, and Advance ends their loops on
    // the first step. The negated comparison also catches NaN.
    if (!(levelTransitionSpeed > 0.0f) || !std::isfinite(levelTransitionSpeed)) {
        engine::Log::Error(
            fmt::format("levelTransitionSpeed {} can never finish a transition; the level is placed "
                        "at once",
                        levelTransitionSpeed));
    }
    engine::Scheduler& routines = engine::Engine::Current().Routines();
    // Earlier routines are stopped before their handles are overwritten; otherwise two transitions
    // would write to the same tornado and camera, and the older one could no longer be reached.
    routines.Kill(transitionHandle_);
    routines.Kill(cameraTransitionHandle_);
    transitionHandle_ = StartCoroutine(LevelTransition(*current, *target));
    cameraTransitionHandle_ = StartCoroutine(CameraTransition());
}

float LevelTransitionController::Advance(float t, float speed) {
    if (!(speed > 0.0f) || !std::isfinite(speed)) return 1.0f;
    return t + engine::Time::deltaTime() * speed;
}

// The records are taken by value because the routine outlives the call that starts it: references
// into the list could dangle after the first wait.
engine::Routine LevelTransitionController::LevelTransition(LevelTranstionConfig current, LevelTranstionConfig target) {
    engine::Transform* holderTransform = PlayerHolder();
    // References, not pointers: a holder or tornado destroyed meanwhile is left alone.
    const engine::Ref<engine::GameObject> holder =
        holderTransform != nullptr ? &holderTransform->gameObject() : nullptr;
    const engine::Ref<engine::GameObject> tornado = tornadoObject;
    // A tornado that is its own holder must not have its local position drawn to zero, as the same
    // transform is already following the path between the two records.
    const bool tornadoIsHolder = holder.Get() == tornado.Get();
    const glm::vec3 start = current.tornadoPosition;
    const glm::vec3 end = target.tornadoPosition;
    // Scale and local position start from what the tornado has now, not from the current record,
    // so growth during play blends into the target without a jump.
    const glm::vec3 startScale = tornado != nullptr ? tornado->transform().localScale : glm::vec3(1.0f);
    const glm::vec3 startLocal = tornado != nullptr ? tornado->transform().localPosition : glm::vec3(0.0f);
    const glm::vec3 targetScale(target.tornadoScale);
    const engine::Ref<engine::MeshRenderer> surface = FindGround(target.worldTextureRenderer);
    const glm::vec2 surfaceOffset = target.levelWorldTextureOffset;
    // Cleared again at the end of this routine. If a new transition replaces this one midway, the
    // flag stays set until the new one finishes.
    Player()->stopAllBoosts = true;
    float t = 0.0f;
    while (t < 1.0f) {
        // Counting stands outside the advert check, so it goes on while the movement is held.
        if (LevelManager* levels = LevelManager::Existing()) levels->CountAheadStep(kChunksCountedAheadPerFrame);
        // The transition stands still while an advert shows.
        if (GameManager::instance()->gameState != GameState::ShowingAD) {
            t = Advance(t, levelTransitionSpeed);
            // The last step usually overshoots, say from 0.995 to 1.005; clamping makes it land
            // exactly on the target's position and scale.
            const float s = std::clamp(t, 0.0f, 1.0f);
            if (engine::GameObject* moved = tornado.Get()) {
                moved->transform().localScale = glm::mix(startScale, targetScale, s);
                if (!tornadoIsHolder) moved->transform().localPosition = glm::mix(startLocal, glm::vec3(0.0f), s);
            }
            if (engine::GameObject* carrier = holder.Get()) carrier->transform().SetPosition(glm::mix(start, end, s));
            if (engine::MeshRenderer* ground = surface.Get()) {
                ground->material().SetTextureOffset(kMainTexture, surfaceOffset);
            }
        }
        // The wait also follows the final step, so the finished pose stands for one frame before
        // the reset below.
        co_await engine::NextFrame{};
    }
    // The reset comes first, so boosts are allowed again and listeners are told only once the new
    // level's state is in place.
    ResetStats(target);
    Player()->stopAllBoosts = false;
    OnTransitionFinished.Raise();
    GameManager::instance()->LevelSegmentStarted();
}

// Moves nothing itself: it is a timer that gives the camera its offset back at the end. At the
// default 0.5 the speed is 0.75, about 1.33 seconds against the level's 2.
engine::Routine LevelTransitionController::CameraTransition() {
    // Faster than the level transition, so the camera is back at its usual offset before the
    // new level starts; adverts do not hold it.
    const float speed = levelTransitionSpeed * 1.5f;
    float t = 0.0f;
    while (t < 1.0f) {
        t = Advance(t, speed);
        co_await engine::NextFrame{};
    }
    Camera()->ResetCameraOffsetToInit();
}

// The camera and the ResetAll listeners start over before LevelManager sets up the target level.
void LevelTransitionController::ResetStats(const LevelTranstionConfig& target) {
    ResetCameraValues();
    if (ResetAll.HasHandlers()) ResetAll.Raise();
    LevelManager::instance()->ResetAll(target, true);
}

// Stays true while an advert holds the movement, since the routine is then still waiting frame by
// frame.
bool LevelTransitionController::IsTransitionRunning() const {
    return engine::Engine::Current().Routines().IsRunning(transitionHandle_);
}

bool LevelTransitionController::IsCameraTransitionRunning() const {
    return engine::Engine::Current().Routines().IsRunning(cameraTransitionHandle_);
}

}  // namespace vc::game
