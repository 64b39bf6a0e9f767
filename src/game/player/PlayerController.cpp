#include "game/player/PlayerController.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "game/core/GameManager.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace vc::game {
namespace {
// The coin of a tap appears this far in front of the camera.
constexpr float kCoinDistance = 20.0f;
// Far enough to see the whole city from any orbit.
constexpr float kCameraFarClip = 10000.0f;
// Below this intensity the player counts as idle for the tap hint.
constexpr float kIdleIntensity = 0.1f;
constexpr float kFirstHintWait = 3.0f;
constexpr float kLongestHintWait = 10.0f;

// A straight step from current towards goal, never past it.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& goal, float maxStep) {
    const glm::vec3 towards = goal - current;
    const float distance = glm::length(towards);
    if (distance <= maxStep || distance == 0.0f) return goal;
    return current + towards / distance * maxStep;
}
}  // namespace

void PlayerController::Start() {
    startScale = transform().localScale.x;
    if (engine::Camera* camera = cam.Get()) {
        camera->farClipPlane = kCameraFarClip;
        engine::Transform* rig = camera->transform().Parent();
        cameraControllerTransform = rig != nullptr ? &rig->gameObject() : &camera->gameObject();
    }
    screenWidth = static_cast<float>(engine::Screen::width());
    screenHeight = static_cast<float>(engine::Screen::height());
    earningsMultiplier = 1.0f;
    speedMultiplier = 1.0f;
    if (engine::Transform* holder = transform().Parent()) parent = &holder->gameObject();
}

void PlayerController::Update() {
    if (engine::GameObject* follower = objectToFollowThis.Get()) {
        follower->transform().SetPosition(transform().Position());
    }
    const GameManager* game = GameManager::instance();
    if (game == nullptr || game->gameState != GameState::Started) return;
    if (!rotateAroundTranform || !cam) return;

    const float deltaTime = engine::Time::deltaTime();
    const float intensity = AdvanceTapIntensity(deltaTime);

    const bool panelOpen = sidePanelOpen && sidePanelOpen();
    if (engine::EventSystem::currentSelectedGameObject() == nullptr && !panelOpen) HandleTouch(deltaTime);

    Grow(intensity, deltaTime);
    AdvanceTapHint(intensity, deltaTime);
}

float PlayerController::AdvanceTapIntensity(float deltaTime) {
    currTime += deltaTime;
    if (currTime > tapTime) {
        currTime = 0.0f;
        tapCount = 0;
    }
    if (tapCount >= 1) {
        fireAchievementTimer += deltaTime;
        if (fireAchievementTimer >= 1.0f) {
            fireAchievementTimer = 0.0f;
            OnAchievementProgress.Raise(kTapAchievementId);
        }
    }
    // A scene with no taps to count has no intensity rather than a division by zero.
    if (maxTapCount <= 0) return 0.0f;
    return static_cast<float>(tapCount) / static_cast<float>(maxTapCount);
}

void PlayerController::HandleTouch(float deltaTime) {
    if (engine::Input::touchCount() <= 0) return;
    const engine::Touch touch = engine::Input::GetTouch(0);
    const glm::vec3 point(touch.position.x, touch.position.y, 0.0f);
    switch (touch.phase) {
        case engine::TouchPhase::Began: initMousePos = point; break;
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary: {
            lastMousePos = point;
            const glm::vec3 drag = (initMousePos - point) / screenWidth;
            // Still a tap in the making: a finger's small wobble must not turn the camera.
            if (!hasDragged && glm::length(drag) <= tapZone) break;
            OrbitCamera(drag, deltaTime);
            initMousePos = point;
            hasDragged = true;
            break;
        }
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled: {
            // A lift while other fingers stay down belongs to a gesture, not a tap.
            if (engine::Input::touchCount() > 1) break;
            if (hasDragged) {
                hasDragged = false;
                break;
            }
            lastMousePos = point;
            if (glm::length((initMousePos - point) / screenWidth) < tapZone) GiveMoneyFromTap(lastMousePos);
            break;
        }
    }
}

void PlayerController::OrbitCamera(const glm::vec3& drag, float deltaTime) {
    engine::GameObject* rig = cameraControllerTransform.Get();
    const engine::GameObject* pivot = rotateAroundTranform.Get();
    if (rig == nullptr || pivot == nullptr) return;
    // Only the sideways part of a drag orbits; a finger to the right swings the view left.
    rig->transform().RotateAround(pivot->transform().Position(), target, -(deltaTime * drag.x * rotationSpeed));
}

void PlayerController::Grow(float intensity, float deltaTime) {
    targetScale = glm::vec3(1.0f) * (startScale + std::clamp(intensity, 0.0f, 1.0f) * (maxScale - startScale));
    engine::Transform& body = transform();
    body.localScale = MoveTowards(body.localScale, targetScale, scaleSpeed * deltaTime);

    isFeverMode = intensity > kFeverIntensity;
    OnTapIntensity.Raise(intensity);
}

void PlayerController::AdvanceTapHint(float intensity, float deltaTime) {
    if (!(intensity < kIdleIntensity) || isShowingTutorial) return;
    notTappingTime += deltaTime;
    if (notTappingTime < tapTutorialTime) return;
    SetTapHintVisible(true);
    // Each hint waits a second longer than the one before, until the waits start over.
    tapTutorialTime = tapTutorialTime + 1.0f > kLongestHintWait ? kFirstHintWait : tapTutorialTime + 1.0f;
}

void PlayerController::SetTapHintVisible(bool visible) {
    isShowingTutorial = visible;
    if (tapTutorialUI != nullptr) tapTutorialUI->SetActive(visible);
}

void PlayerController::GiveMoneyFromTap(glm::vec3 screenPosition) {
    if (!getMoneyFromTap) return;
    if (const engine::Camera* camera = cam.Get()) {
        if (OnTapCoin.HasHandlers()) {
            OnTapCoin.Raise(camera->ScreenToWorldPoint(glm::vec3(screenPosition.x, screenPosition.y, kCoinDistance)));
        }
    }
    OnTapIncome.Raise();
    if (tapCount < maxTapCount) ++tapCount;
    currTime = 0.0f;
    notTappingTime = 0.0f;
    if (isShowingTutorial) SetTapHintVisible(false);
}

glm::vec3 PlayerController::RandomPositionOnScreen() const {
    const float x = engine::Random::Range(0.0f, screenWidth);
    const float y = engine::Random::Range(0.0f, screenHeight);
    return {x, y, 0.0f};
}

}  // namespace vc::game
