#include "platform/engine/Camera.h"

#include "platform/engine/Engine.h"

namespace vc::engine {
namespace {
// A phone held upright until a window or device says otherwise.
int screenWidth = 1080;
int screenHeight = 1920;
}  // namespace

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return nullptr;
    for (Camera* camera : engine->Scenes().FindObjectsOfType<Camera>()) {
        if (camera->Enabled() && camera->gameObject().tag == "MainCamera") return camera;
    }
    return nullptr;
}

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int width, int height) {
    if (width > 0) screenWidth = width;
    if (height > 0) screenHeight = height;
}

}  // namespace vc::engine
