#pragma once
#include <glm/vec3.hpp>
#include <string>

#include "game/core/MonoSingleton.h"
#include "game/player/WorldBoundaries.h"
#include "platform/engine/Notification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/TextMesh.h"

namespace vc::game {

// Moves the camera rig (the object this component sits on). In play the rig orbits the
// tornado at a distance that grows with the radius upgrade, so the player's drags turn it
// about the tornado; during level transitions it follows at a fixed offset, looking at the
// tornado. It also runs the optional start count-down and remembers its last settled
// position, which is saved as the camera position.
class CameraController final : public MonoSingleton<CameraController> {
public:
    // Raised when the start count-down begins: the play screen shows from then on.
    static inline engine::Notification<> OnCountDownStarted;

    // The orbit distance without growth; growth runs from here to maxValueToAdd.
    static constexpr float kBaseRadius = 10.0f;

    // What is followed and looked at; targetHolder is the usual one (the tornado's holder).
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> targetHolder;
    // The follow offset the rig starts with and returns to after a transition.
    glm::vec3 cameraOffset{0.0f};
    // Smoothing time (seconds) of position moves.
    float smoothFactor = 0.5f;
    // Turn towards the target after each offset-follow move.
    bool lookAtTarget = false;
    // Move after every frame's updates instead of every physics step.
    bool onlyOnLate = false;
    // Greatest orbit distance; the level's maxRadius.
    float maxValueToAdd = 5.0f;
    glm::vec3 followVel{0.0f};
    glm::vec3 curOffset{0.0f};
    glm::vec3 offsetVel{0.0f};
    // Smoothing time (seconds) of offset changes.
    float cameraSmoothFactor = 0.5f;
    WorldBoundaries moveBoundaries;
    // Forces the after-updates path.
    bool didFinish = false;

    // Count-down poses (rotations as Euler degrees), its length in seconds and its label. The
    // label is shown and hidden by switching its object on and off, so it belongs on an object
    // of its own; a label on the rig itself is shown and hidden by its enabled flag instead.
    glm::vec3 startInitPos{0.0f};
    glm::vec3 startEndPos{0.0f};
    glm::vec3 startInitRot{0.0f};
    glm::vec3 startEndRot{0.0f};
    int waitTime = 3;
    engine::Ref<engine::TextMesh> countDownText;
    engine::RoutineHandle countDownCor;
    bool hasCountdown = true;

    // Orbit mode and its distance.
    bool radiusMovement = false;
    float radiusLength = kBaseRadius;
    // Multiplies the whole orbit height; the level's camYPosMultiplier.
    float camYPosMultiplier = 1.0f;
    // Share of the growth range used as the orbit distance after a level reset.
    float initRadiusPerc = 0.5f;
    // The last settled position; saved as the camera position.
    glm::vec3 oldCamPos{0.0f};
    // The height of the street the orbit's vertical multiplier lifts the camera above.
    float groundLevel = 0.0f;
    // The height the rig returns to after a reset or a transition.
    float nextYPos = 0.0f;

    void Init() override {
        persistOnSceneLoad = false;
        MonoSingleton::Init();
    }

    void SetRadiusData(float camYMultiplier, float maxRadius);
    // Orbit distance for radius step currIndex of maxIndex; resetCheck puts the remembered
    // height back to nextYPos (level set-up) instead of keeping the rig's own (a purchase).
    void MoveCamOnScale(int currIndex, int maxIndex, bool resetCheck);
    void ChangePosition(const glm::vec3& pos);
    void SetMaxYPos(float newYPos);
    // Offset-follow mode for a level transition, looking at the target.
    void EnableTransition(const glm::vec3& newOffset, float maxCameraYPos, float camNextYPos);
    void ResetCameraOffsetToInit();
    // Back to orbit mode after a level's objects are (re)placed.
    void ResetValues();
    // Runs the count-down once in the component's life; later calls do nothing.
    void StartCountDown();
    void SetTarget(engine::GameObject* t, bool def);
    // isInit also places the rig at the offset itself, kept inside moveBoundaries.
    void SetCurrentOffset(const glm::vec3& newOffset, bool isInit);
    // One smoothing step of curOffset towards cameraOffset.
    void UpdateOffset();

    // The orbit distance at a share of the growth range (clamped to 0..1).
    float RadiusAt(float share) const;
    bool HasCountDownStarted() const { return countDownStarted_; }

protected:
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    bool MovesAfterUpdates() const { return onlyOnLate || didFinish; }
    void FollowOffset(float deltaTime);
    void Orbit(float deltaTime);
    void SmoothTowards(const glm::vec3& goal, float deltaTime);
    void ShowLabel(bool visible);
    void SetLabel(const std::string& text);
    engine::Routine CountDown();

    bool countDownStarted_ = false;
};

}  // namespace vc::game
