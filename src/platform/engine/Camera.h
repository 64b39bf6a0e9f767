#pragma once
#include <glm/vec4.hpp>
#include "platform/engine/GameObject.h"

namespace vc::engine {

// A perspective camera. The renderer draws through the main camera: the first enabled
// camera whose object is tagged "MainCamera".
class Camera final : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Particles and small objects closer than this to the lens fade out as they come nearer,
    // instead of filling the picture; 0 draws them however close.
    float nearFadeDistance = 0.0f;

    // Cameras keep a list of themselves while enabled, so this never searches the scene.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The world point screenPosition.z units in front of the camera (along its forward axis)
    // under the screen pixel (x, y) of Screen, origin at the bottom left.
    glm::vec3 ScreenToWorldPoint(glm::vec3 screenPosition) const;
};

// The screen (or window) the game draws to, in pixels.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // Pixels along each edge that a notch, rounded corners or the home bar cover; the platform
    // sets them, the interface keeps its controls out of them. Negative or non-finite values
    // are ignored with an error.
    static void SetSafeInsets(float left, float right, float top, float bottom);
    // Left, right, top, bottom.
    static glm::vec4 safeInsets();
};

}  // namespace vc::engine
