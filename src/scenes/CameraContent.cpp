/*
 * Reads the camera's tuning from content and turns it into a start position, a point to look at
 * and a configured rig. ReadCameraContent gives the CameraContent the other functions take;
 * StartCameraPosition is plain arithmetic on it, while AddCameraTarget and SetUpCamera change
 * scene objects. SetUpCamera needs an existing target, such as the one AddCameraTarget returns.
 */
#include "scenes/CameraContent.h"

#include <glm/geometric.hpp>

#include "game/player/CameraController.h"
#include "game/tornado/FunnelFollowsReach.h"
#include "game/tornado/TornadoController.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace vc::scenes {
namespace {

using content::ContentNode;

// Closer than this to the middle of its area, a tornado gives no side to stand on.
constexpr float kLeastOffCentre = 0.5f;
constexpr float kFar = 100000.0f;

// Each minimum is read first and becomes the floor of its maximum, so a box is never inside out:
// an xMin of -50 lets xMax run from -50 to 100000. Equal ends pass and give a box flat on that
// axis.
game::WorldBoundaries ReadBoundaries(const ContentNode& node) {
    game::WorldBoundaries box;
    box.xMin = node.FloatIn("xMin", -kFar, kFar);
    box.xMax = node.FloatIn("xMax", box.xMin, kFar);
    box.yMin = node.FloatIn("yMin", -kFar, kFar);
    box.yMax = node.FloatIn("yMax", box.yMin, kFar);
    box.zMin = node.FloatIn("zMin", -kFar, kFar);
    box.zMax = node.FloatIn("zMax", box.zMin, kFar);
    return box;
}

}  // namespace

CameraContent ReadCameraContent(const ContentNode& node) {
    CameraContent camera;
    camera.fieldOfView = node.FloatIn("fieldOfView", 10.0f, 150.0f);
    camera.nearClipPlane = node.FloatIn("nearClipPlane", 0.01f, 100.0f);
    // At least one unit beyond the near plane, so 0.3 there needs 1.3 or more here; a perspective
    // projection divides by the distance between the two.
    camera.farClipPlane = node.FloatIn("farClipPlane", camera.nearClipPlane + 1.0f, kFar);
    camera.nearFadeDistance = node.FloatIn("nearFadeDistance", 0.0f, 1000.0f);
    camera.smoothFactor = node.FloatIn("smoothFactor", 0.01f, 60.0f);
    camera.cameraSmoothFactor = node.FloatIn("cameraSmoothFactor", 0.01f, 60.0f);
    camera.initRadiusPerc = node.FloatIn("initRadiusPerc", 0.0f, 1.0f);
    camera.startHeight = node.FloatIn("startHeight", 0.0f, 10000.0f);
    camera.startDistance = node.FloatIn("startDistance", 0.0f, 10000.0f);
    camera.startPitch = node.FloatIn("startPitch", -90.0f, 90.0f);
    // startHeight, read above, is the floor here, so the camera cannot start a level above its own
    // limit.
    camera.heightLimit = node.FloatIn("heightLimit", camera.startHeight, 10000.0f);
    camera.targetHeight = node.FloatIn("targetHeight", 0.0f, 10000.0f);
    camera.cameraOffset = node.Field("cameraOffset").Vec3In(-10000.0f, 10000.0f);
    camera.moveBoundaries = ReadBoundaries(node.Field("moveBoundaries"));
    return camera;
}

glm::vec3 StartCameraPosition(const CameraContent& camera, const glm::vec3& tornadoPosition,
                              const glm::vec2& areaMiddle) {
    glm::vec2 away = glm::vec2(tornadoPosition.x, tornadoPosition.z) - areaMiddle;
    const float length = glm::length(away);
    // Near the middle the direction is too short to divide by, so the camera goes to the -z side.
    // With a distance of 45 and a height of 40, a tornado at (100, 0, 40) and a middle of (64, 40)
    // give the direction (1, 0) and the start (145, 40, 40).
    away = length > kLeastOffCentre ? away / length : glm::vec2(0.0f, -1.0f);
    return tornadoPosition +
           glm::vec3(away.x * camera.startDistance, camera.startHeight, away.y * camera.startDistance);
}

engine::GameObject& AddCameraTarget(const CameraContent& content, game::TornadoController& tornado) {
    engine::GameObject* target = engine::GameObject::Create("Camera Target", &tornado.transform());
    const glm::vec3 place(0.0f, content.targetHeight, 0.0f);
    target->transform().localPosition = place;
    // The target joins the funnel's parts with scale 1 and the same local place as above. A
    // tornado without this component still gets its target, at targetHeight.
    if (auto* sizes = tornado.GetComponent<game::FunnelFollowsReach>()) {
        sizes->parts.push_back({target, glm::vec3(1.0f), place});
    }
    return *target;
}

void SetUpCamera(const CameraContent& content, engine::Camera& lens, game::CameraController& controller,
                 engine::GameObject& target) {
    lens.fieldOfView = content.fieldOfView;
    lens.nearClipPlane = content.nearClipPlane;
    lens.farClipPlane = content.farClipPlane;
    lens.nearFadeDistance = content.nearFadeDistance;
    // The camera circles the tornado after every frame's updates, looking at it.
    controller.target = &target;
    controller.targetHolder = &target;
    controller.onlyOnLate = true;
    controller.lookAtTarget = true;
    controller.hasCountdown = false;
    controller.smoothFactor = content.smoothFactor;
    controller.cameraSmoothFactor = content.cameraSmoothFactor;
    controller.initRadiusPerc = content.initRadiusPerc;
    controller.cameraOffset = content.cameraOffset;
    // The current offset starts equal to the follow offset, not at whatever the controller held
    // before.
    controller.curOffset = content.cameraOffset;
    controller.moveBoundaries = content.moveBoundaries;
}

}  // namespace vc::scenes
