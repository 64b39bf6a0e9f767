#include "game/ui/Billboard.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

namespace vc::game {

void Billboard::Start() {
    Cam = engine::Camera::main();
    if (!Cam) engine::Log::Warning(fmt::format("Billboard on \"{}\" found no main camera", gameObject().name));
}

void Billboard::LateUpdate() {
    if (!Cam) return;
    const glm::vec3 away = transform().Position() - Cam->transform().Position();
    const float length = glm::length(away);
    // On top of the camera there is no direction to face; the object keeps its turn.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    const glm::vec3 forward = away / length;
    // Upright where possible; straight above or below the camera, world forward serves as up.
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    if (glm::length(glm::cross(up, forward)) < 1e-6f) up = glm::vec3(0.0f, 0.0f, 1.0f);
    transform().SetRotation(glm::quatLookAtLH(forward, up));
}

}  // namespace vc::game
