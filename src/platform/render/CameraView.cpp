/*
 * Turns a camera into view and projection matrices, and a combined matrix into planes for culling.
 * MakeCameraView starts from defaults, takes over the camera's values and limits them before
 * building the matrices. Given projection times view, MakeFrustum yields planes in world space,
 * which IntersectsSphere tests one by one.
 */
#include "platform/render/CameraView.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Camera.h"

namespace vc::render {
namespace {

glm::mat4 ViewMatrix(const glm::vec3& position, const glm::vec3& right, const glm::vec3& up, const glm::vec3& forward) {
    // Rows right, up and back: GL's eye space looks down -Z with +X on the right, and the engine's
    // forward is +Z, so the view flips handedness here once instead of in every mesh.
    glm::mat4 view(1.0f);
    const glm::vec3 back = -forward;
    for (int column = 0; column < 3; ++column) {
        // glm indexes the column first, so this writes the axes as rows, which inverts the
        // camera's rotation as long as they are perpendicular unit vectors.
        view[column][0] = right[column];
        view[column][1] = up[column];
        view[column][2] = back[column];
    }
    // Moves the camera to the origin of eye space. For a camera at (0, 0, -10) looking along +Z,
    // the world origin lands at z = -10, ten units ahead.
    view[3][0] = -glm::dot(right, position);
    view[3][1] = -glm::dot(up, position);
    view[3][2] = -glm::dot(back, position);
    return view;
}

}  // namespace

CameraView MakeCameraView(const engine::Camera* camera, float aspect) {
    CameraView result;
    float fieldOfView = 60.0f;
    glm::vec3 right{1.0f, 0.0f, 0.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    if (camera != nullptr) {
        const engine::Transform& transform = camera->transform();
        result.position = transform.Position();
        right = transform.Right();
        up = transform.Up();
        forward = transform.Forward();
        fieldOfView = camera->fieldOfView;
        result.nearPlane = camera->nearClipPlane;
        result.farPlane = camera->farClipPlane;
        result.nearFade = std::isfinite(camera->nearFadeDistance) ? std::max(camera->nearFadeDistance, 0.0f) : 0.0f;
    }
    // Unusable camera values would make a singular projection; keep what a camera may sensibly hold.
    fieldOfView = std::clamp(fieldOfView, 1.0f, 179.0f);
    result.nearPlane = std::max(result.nearPlane, 0.001f);
    // Must follow the limit on the near plane, which it builds on: near 0.3 with far 0.1 gives far
    // 0.3003. Equal planes would divide by zero in the projection.
    result.farPlane = std::max(result.farPlane, result.nearPlane * 1.001f);
    result.view = ViewMatrix(result.position, right, up, forward);
    result.projection =
        glm::perspective(glm::radians(fieldOfView), std::max(aspect, 1e-4f), result.nearPlane, result.farPlane);
    return result;
}

Frustum MakeFrustum(const glm::mat4& m) {
    Frustum frustum{};
    const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    // A point is in view when -w <= x <= w in clip space, and likewise for y and z. Written as w +
    // x >= 0 and w - x >= 0, each half is a sum or difference of matrix rows: left, right, bottom,
    // top, near, far.
    const glm::vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) {
        const float length = glm::length(glm::vec3(planes[i]));
        // A normal of unit length makes the plane's value a true distance, which IntersectsSphere
        // needs to compare it with a radius.
        frustum.planes[i] = length > 0.0f ? planes[i] / length : planes[i];
    }
    return frustum;
}

bool Frustum::IntersectsSphere(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& plane : planes) {
        // Rejected only when wholly behind one plane: at distance -3 a radius of 2 is out and 4
        // stays. A sphere just outside a corner may still pass, which costs a needless draw but
        // hides nothing visible.
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
}

}  // namespace vc::render
