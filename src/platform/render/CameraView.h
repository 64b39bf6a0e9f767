#pragma once
#include <glm/glm.hpp>

namespace vc::engine {
class Camera;
}

namespace vc::render {

// The matrices a frame is drawn with. The engine's axes are forward +Z, right +X, up +Y; the view
// maps them so a point ScreenToWorldPoint gives for pixel (x, y) lands on that pixel.
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    // Cubes and the funnel fade out closer to the lens than this; 0 leaves them whole.
    float nearFade = 0.0f;

    glm::mat4 ViewProjection() const { return projection * view; }
};

// From the camera's transform, field of view and clip planes; a null camera looks along +Z from
// the origin with the camera defaults. Aspect is width over height.
CameraView MakeCameraView(const engine::Camera* camera, float aspect);

// The six planes (a, b, c, d with a*x + b*y + c*z + d >= 0 inside) of a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    bool IntersectsSphere(const glm::vec3& centre, float radius) const;
};
Frustum MakeFrustum(const glm::mat4& viewProjection);

}  // namespace vc::render
