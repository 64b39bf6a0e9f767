#include "platform/engine/Camera.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

namespace vc::engine {
namespace {
// A phone held upright until a window or device says otherwise.
int screenWidth = 1080;
int screenHeight = 1920;
}  // namespace

namespace {
// Enabled cameras of live objects; few, so a plain list.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

Camera* Camera::main() {
    if (Engine::TryCurrent() == nullptr) return nullptr;
    // The first made of the enabled, active cameras tagged "MainCamera", as a scene walk finds it.
    Camera* found = nullptr;
    for (Camera* camera : EnabledCameras()) {
        if (!camera->IsActiveAndEnabled() || camera->gameObject().tag != "MainCamera") continue;
        if (found == nullptr || camera->GetInstanceID() < found->GetInstanceID()) found = camera;
    }
    return found;
}

void Camera::OnEnable() {
    std::vector<Camera*>& cameras = EnabledCameras();
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

void Camera::OnDestroy() { std::erase(EnabledCameras(), this); }

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screenPosition) const {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    const float distance = screenPosition.z;
    // The view rectangle at that distance: fieldOfView spans the height, the aspect the width.
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * distance;
    const float halfWidth = halfHeight * width / height;
    const float ndcX = 2.0f * screenPosition.x / width - 1.0f;
    const float ndcY = 2.0f * screenPosition.y / height - 1.0f;
    const Transform& view = transform();
    return view.Position() + view.Forward() * distance + view.Right() * (ndcX * halfWidth) +
           view.Up() * (ndcY * halfHeight);
}

namespace {
glm::vec4 safeInsetsNow{0.0f};
}  // namespace

void Screen::SetSafeInsets(float left, float right, float top, float bottom) {
    const glm::vec4 insets(left, right, top, bottom);
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(insets[i]) || insets[i] < 0.0f) {
            Log::Error(fmt::format("Screen: safe insets {}, {}, {}, {} are not usable; keeping the old ones", left,
                                   right, top, bottom));
            return;
        }
    }
    safeInsetsNow = insets;
}

glm::vec4 Screen::safeInsets() { return safeInsetsNow; }

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int width, int height) {
    if (width > 0) screenWidth = width;
    if (height > 0) screenHeight = height;
}

}  // namespace vc::engine
