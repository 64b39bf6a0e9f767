#include "game/player/CameraController.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <string>

#include "game/core/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SmoothDamp.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace vc::game {
namespace {

// Closer than this, the target and the remembered position give no direction to orbit along.
constexpr float kMinOrbitDistance = 0.00001f;

}  // namespace

// Scene values are set on the component after it is added, so the creation-time copies are
// taken here, before the first frame, rather than when the component wakes.
void CameraController::Start() {
    curOffset = cameraOffset;
    oldCamPos = transform().Position();
    nextYPos = oldCamPos.y;
}

void CameraController::FixedUpdate() {
    if (MovesAfterUpdates() || !target) return;
    // The physics step always follows the offset: the orbit belongs to the after-updates path.
    FollowOffset(engine::Time::fixedDeltaTime());
}

void CameraController::LateUpdate() {
    if (!MovesAfterUpdates() || !target) return;
    const float deltaTime = engine::Time::deltaTime();
    if (radiusMovement) {
        Orbit(deltaTime);
    } else {
        FollowOffset(deltaTime);
    }
}

void CameraController::SmoothTowards(const glm::vec3& goal, float deltaTime) {
    engine::Transform& rig = transform();
    rig.SetPosition(
        engine::SmoothDamp(rig.Position(), goal, followVel, smoothFactor, engine::kNoSpeedLimit, deltaTime));
}

void CameraController::FollowOffset(float deltaTime) {
    const glm::vec3 targetPosition = target->transform().Position();
    SmoothTowards(moveBoundaries.Clamp(targetPosition + curOffset), deltaTime);
    if (lookAtTarget) transform().LookAt(targetPosition);
}

void CameraController::Orbit(float deltaTime) {
    const glm::vec3 rigPosition = transform().Position();
    // The drags move the rig sideways; its height is the remembered one, not where the
    // smoothing happens to have it.
    oldCamPos.x = rigPosition.x;
    oldCamPos.z = rigPosition.z;
    const glm::vec3 targetPosition = target->transform().Position();
    const glm::vec3 away = oldCamPos - targetPosition;
    const float distance = glm::length(away);
    const glm::vec3 dir = distance > kMinOrbitDistance ? away / distance : glm::vec3(0.0f);
    glm::vec3 goal;
    goal.x = targetPosition.x + dir.x * radiusLength;
    goal.z = targetPosition.z + dir.z * radiusLength;
    // Lifted above the street rather than above y 0, so a city standing high is seen as one at
    // the origin would be.
    goal.y = groundLevel + (targetPosition.y - groundLevel + dir.y * radiusLength) * camYPosMultiplier;
    SmoothTowards(moveBoundaries.Clamp(goal), deltaTime);
    transform().LookAt(targetPosition);
}

float CameraController::RadiusAt(float share) const {
    // NaN counts as no growth rather than poisoning the camera's position.
    const float clamped = std::isnan(share) ? 0.0f : std::clamp(share, 0.0f, 1.0f);
    return kBaseRadius + clamped * (maxValueToAdd - kBaseRadius);
}

void CameraController::SetRadiusData(float camYMultiplier, float maxRadius) {
    camYPosMultiplier = camYMultiplier;
    maxValueToAdd = maxRadius;
}

void CameraController::MoveCamOnScale(int currIndex, int maxIndex, bool resetCheck) {
    // Step 0 already counts half a step, so the first level does not start at the bare minimum.
    const float step = currIndex == 0 ? 0.5f : static_cast<float>(currIndex);
    float share = 0.0f;
    if (maxIndex != 0) {
        share = step / static_cast<float>(maxIndex);
    } else {
        // A ladder without steps saturates, as a division by zero would, without dividing.
        share = step > 0.0f ? 1.0f : 0.0f;
    }
    radiusLength = RadiusAt(share);
    oldCamPos = transform().Position();
    if (resetCheck) oldCamPos.y = nextYPos;
}

void CameraController::ChangePosition(const glm::vec3& pos) {
    transform().SetPosition(pos);
    oldCamPos = pos;
    target = targetHolder;
}

void CameraController::SetMaxYPos(float newYPos) { moveBoundaries.yMax = newYPos; }

void CameraController::EnableTransition(const glm::vec3& newOffset, float maxCameraYPos, float camNextYPos) {
    radiusMovement = false;
    lookAtTarget = true;
    curOffset = newOffset;
    moveBoundaries.yMax = maxCameraYPos;
    nextYPos = camNextYPos;
}

void CameraController::ResetCameraOffsetToInit() { curOffset = cameraOffset; }

void CameraController::ResetValues() {
    radiusMovement = true;
    const glm::vec3 rigPosition = transform().Position();
    oldCamPos.x = rigPosition.x;
    oldCamPos.z = rigPosition.z;
    oldCamPos.y = nextYPos;
    radiusLength = RadiusAt(initRadiusPerc);
}

void CameraController::SetTarget(engine::GameObject* t, bool def) { target = def ? targetHolder : engine::Ref(t); }

void CameraController::SetCurrentOffset(const glm::vec3& newOffset, bool isInit) {
    curOffset = newOffset;
    if (isInit) transform().SetPosition(moveBoundaries.Clamp(newOffset));
}

void CameraController::UpdateOffset() {
    curOffset = engine::SmoothDamp(curOffset, cameraOffset, offsetVel, cameraSmoothFactor, engine::kNoSpeedLimit,
                                   engine::Time::deltaTime());
}

void CameraController::StartCountDown() {
    if (countDownStarted_) return;
    // A switched-off rig cannot run the routine; the count-down stays unspent for a later call.
    if (!gameObject().ActiveInHierarchy()) {
        engine::Log::Error("The count-down can't start while the camera rig \"" + gameObject().name +
                           "\" is switched off");
        return;
    }
    countDownStarted_ = true;
    OnCountDownStarted.Raise();
    countDownCor = StartCoroutine(CountDown());
}

void CameraController::ShowLabel(bool visible) {
    engine::TextMesh* label = countDownText.Get();
    if (label == nullptr) return;
    engine::GameObject& labelObject = label->gameObject();
    // Switching the rig's own object (or a parent of it) off would stop the rig and this routine.
    if (transform().IsChildOf(labelObject.transform())) {
        label->SetEnabled(visible);
    } else {
        labelObject.SetActive(visible);
    }
}

void CameraController::SetLabel(const std::string& text) {
    if (engine::TextMesh* label = countDownText.Get()) label->text = text;
}

engine::Routine CameraController::CountDown() {
    if (hasCountdown) {
        int shown = waitTime;
        SetLabel(std::to_string(shown));
        ShowLabel(true);
        // A count-down of no length has nothing to blend; it goes straight to "GO!".
        float t = waitTime > 0 ? 0.0f : 1.0f;
        float sinceLastNumber = 0.0f;
        const float length = static_cast<float>(std::max(waitTime, 1));
        while (t < 1.0f) {
            const float deltaTime = engine::Time::deltaTime();
            t += deltaTime / length;
            const float s = std::clamp(t, 0.0f, 1.0f);
            transform().SetPosition(glm::mix(startInitPos, startEndPos, s));
            transform().SetRotation(engine::EulerToQuat(glm::mix(startInitRot, startEndRot, s)));
            sinceLastNumber += deltaTime;
            // The last full second is announced by "GO!", so rounding between the two sums never
            // flashes a 0 for a frame.
            while (sinceLastNumber >= 1.0f) {
                sinceLastNumber -= 1.0f;
                if (shown > 1) SetLabel(std::to_string(--shown));
            }
            if (t >= 1.0f) break;
            co_await engine::NextFrame{};
        }
        SetLabel("GO!");
    }
    transform().SetPosition(startEndPos);
    transform().SetRotation(engine::EulerToQuat(startEndRot));
    GameManager::instance()->StartGame();
    co_await engine::WaitForSeconds{0.5f};
    ShowLabel(false);
    co_await engine::WaitForSeconds{3.0f};
}

}  // namespace vc::game
