#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/player/WorldBoundaries.h"

namespace vc::content {
class ContentNode;
}

namespace vc::engine {
class Camera;
class GameObject;
}  // namespace vc::engine

namespace vc::game {
class CameraController;
class TornadoController;
}  // namespace vc::game

namespace vc::scenes {

// The camera's tuning: its lens, how it follows the tornado, where it starts in a level and
// the box it stays in.
struct CameraContent {
    // Vertical field of view (degrees) and clip planes of the lens.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Cubes and particles closer to the lens than this fade out rather than fill the picture.
    float nearFadeDistance = 8.0f;
    // Smoothing times (seconds) of the rig's moves and of its offset changes.
    float smoothFactor = 0.5f;
    float cameraSmoothFactor = 0.5f;
    // Share of the orbit's growth range the camera uses right after a level is placed.
    float initRadiusPerc = 0.5f;
    // Where the camera starts in a level, from the tornado's foot: this high above the street
    // and this far out along the ground, on the side away from the middle of the level's area,
    // so the tornado stands in front of the part of the city it is about to take.
    float startHeight = 40.0f;
    float startDistance = 45.0f;
    // Degrees the lens looks down before its first look at the tornado.
    float startPitch = 40.0f;
    // How high above the tornado's foot the camera looks, at scale 1 and the trigger's content
    // radius: the point grows with the tornado, so a taller funnel is seen whole.
    float targetHeight = 7.0f;
    // The highest the camera goes above the street in a level.
    float heightLimit = 150.0f;
    // The follow offset the rig returns to at the end of a level transition.
    glm::vec3 cameraOffset{0.0f, 40.0f, -45.0f};
    // The box the rig never leaves; its top is replaced by each level's height limit.
    game::WorldBoundaries moveBoundaries;
};

// Reads the "camera" section of game.json. Throws content::ContentError.
CameraContent ReadCameraContent(const content::ContentNode& node);

// Where the camera starts in a level whose tornado stands at `tornadoPosition`, with the middle
// of the level's area at `areaMiddle` (x and z).
glm::vec3 StartCameraPosition(const CameraContent& camera, const glm::vec3& tornadoPosition,
                              const glm::vec2& areaMiddle);

// The point on the tornado's axis the camera looks at, made under the tornado: it rises as the
// tornado grows, so a taller funnel is seen whole.
engine::GameObject& AddCameraTarget(const CameraContent& content, game::TornadoController& tornado);

// Sets the lens and the rig's controller up to follow and look at `target`.
void SetUpCamera(const CameraContent& content, engine::Camera& lens, game::CameraController& controller,
                 engine::GameObject& target);

}  // namespace vc::scenes
